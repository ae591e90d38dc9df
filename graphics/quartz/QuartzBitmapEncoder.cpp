#include "graphics/quartz/QuartzBitmapEncoder.h"

#include "graphics/IQuartz.h"
#include "graphics/quartz/StreamAdapters.h"
#include "platform/foundation/Guarded.h"
#include "platform/imageio/CGImageDestination.h"

namespace Korvalune::Graphics {

ResultCode QuartzBitmapEncoder::addImage(IBitmap* bitmap, FUnknown* options) {
    return guarded([&] {
        pages.push_back({share(bitmap), share(options)});
        return resultOk;
    });
}

ResultCode QuartzBitmapEncoder::encode(IBStream* stream) {
    if (pages.empty() || !stream)
        return resultFalse;
    const std::vector<Page> pending = std::exchange(pages, {});
    const auto destination = adopt(CGImageDestinationCreateWithDataConsumer(
        createStreamConsumer(*stream).get(), typeIdentifier.get(), pending.size(), nullptr));
    if (!destination)
        return resultFalse;
    for (const Page& page : pending) {
        const auto bitmap = query<IQuartzBitmap>(page.bitmap);
        if (const CGImageRef image = bitmap ? bitmap->getCGImage() : nullptr)
            CGImageDestinationAddImage(destination.get(), image, nullptr);
    }
    return CGImageDestinationFinalize(destination.get()) ? resultOk : resultFalse;
}

} // namespace Korvalune::Graphics
