/*
 * Collects bitmaps as pages and writes them through an ImageIO destination into a stream, as one
 * file.
 */
#include "graphics/quartz/QuartzBitmapEncoder.h"

#include "graphics/IQuartz.h"
#include "graphics/quartz/BitmapImage.h"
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
    // Taking the pages out first leaves the encoder empty even if writing fails. The early return
    // above keeps them, so a call with a null stream loses nothing.
    std::vector<Page> pending = std::exchange(pages, {});
    auto destination = adopt(CGImageDestinationCreateWithDataConsumer(createStreamConsumer(*stream).get(),
                                                                      typeIdentifier.get(), pending.size(), nullptr));
    ResultCode result = resultFalse;
    if (destination) {
        for (const Page& page : pending) {
            // A page that yields no image is passed over.
            if (const auto image = copyImageOf(page.bitmap.get()))
                CGImageDestinationAddImage(destination.get(), image.get(), nullptr);
        }
        // Finalizing completes the file, so its answer decides the result.
        result = CGImageDestinationFinalize(destination.get()) ? resultOk : resultFalse;
    }
    // The pages go from the last to the first, then the destination, which lets go of the stream.
    while (!pending.empty())
        pending.pop_back();
    destination.reset();
    return result;
}

} // namespace Korvalune::Graphics
