// Decodes any bytes as an image file, through the bitmap factory as a host would: every codec that the content
// selects, the size probe over a stream that hands out a few bytes at a time, straight-alpha access to the pixels,
// and drawing the result.

#include "graphics/IBitmapFactory.h"
#include "graphics/IDrawDevice.h"
#include "graphics/IFactory.h"
#include "tests/support/Streams.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

using namespace Korvalune;
using namespace Korvalune::Graphics;
using Korvalune::Testing::HostStream;

namespace {

constexpr size_t kSlowTransfer = 3;
constexpr double kCanvasSize = 16;
/// A few bytes of runs may describe a large image, which is decoded in full; only smaller ones are also drawn, so
/// that the time goes to finding new inputs.
constexpr double kLargestDrawnArea = 1 << 20;

IFactory2& factory() {
    static IFactory2* const made = createGraphicsFactory("default");
    return *made;
}

/// Reads every byte of every row, so that a row shorter than it claims is caught.
uint32_t touchPixels(IBitmap& bitmap) {
    const auto access = adopt(bitmap.lockPixels(0));
    if (!access)
        return 0;
    uint32_t sum = 0;
    const auto rowBytes = static_cast<size_t>(bitmap.getSize().width) * 4;
    for (uint32 row = 0; const auto* address = static_cast<const uint8_t*>(access->getAddress(row)); ++row) {
        for (size_t i = 0; i < rowBytes; ++i)
            sum += address[i];
    }
    return sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    IBitmapFactory& bitmaps = *factory().getBitmapFactory();
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    HostStream slow(bytes);
    slow.largestTransfer = kSlowTransfer;
    int32 imageSize[2] = {};
    query<IBitmapFactory4>(&bitmaps)->getImageInfo(&slow, imageSize);

    const auto bitmap = adopt(bitmaps.loadFromStream(makeOwned<HostStream>(bytes).get()));
    if (!bitmap)
        return 0;
    const VSize<double> decoded = bitmap->getSize();
    if (decoded.width * decoded.height > kLargestDrawnArea)
        return 0;
    volatile uint32_t sink = touchPixels(*bitmap);
    (void)sink;

    const auto canvas = adopt(bitmaps.createBitmap({kCanvasSize, kCanvasSize}));
    const auto device = adopt(factory().createOffscreenDrawDevice(canvas.get()));
    device->drawBitmapStretched(bitmap.get(), {0, 0, kCanvasSize, kCanvasSize}, 1);
    return 0;
}
