// A first host: it paints a disc on a bitmap and reads back the pixel at its centre.
#include "graphics/IBitmapFactory.h"
#include "graphics/IDrawDevice.h"
#include "graphics/IFactory.h"

#include <cstdio>
#include <cstring>

using namespace Korvalune;
using namespace Korvalune::Graphics;

int main() {
    // Every create and make hands out a reference; `adopt` releases it at the end of the scope.
    const IPtr<IFactory2> factory = adopt(createGraphicsFactory("default"));
    const IPtr<IBitmap> bitmap = adopt(factory->getBitmapFactory()->createBitmap({64, 64}));
    const Color blue = 0xFF2080FF;
    {
        const IPtr<IDrawDevice> device = adopt(factory->createOffscreenDrawDevice(bitmap.get()));
        device->setBrushColor(blue);
        device->drawEllipse({8, 8, 48, 48}, kFill);
    } // The bitmap holds the drawing once its device is gone.

    const IPtr<IBitmapPixelAccessor> pixels = adopt(bitmap->lockPixels(0));
    if (pixels->getPixelFormat() != kBGRA)
        return 1;
    Color centre = 0; // BGRA bytes, read as one little-endian word, are 0xAARRGGBB.
    std::memcpy(&centre, static_cast<const uint8*>(pixels->getAddress(32)) + 4 * 32, sizeof centre);
    std::printf("The disc's centre is %08X.\n", centre);
    return centre == blue ? 0 : 1;
}
