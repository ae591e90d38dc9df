/*
 * Gives the bitmap tests their factories and short ways to make, lock, cut, copy, draw and read
 * bitmaps. Pixels go in through a locked accessor or a Quartz context and come out as a flat
 * vector, top row first and without row padding, so that a test can compare whole pictures.
 * Interfaces are reached by query() from the one graphics factory that each fixture owns.
 */
#pragma once

#include "graphics/IBitmapFactory.h"
#include "graphics/IFactory.h"
#include "graphics/IQuartz.h"
#include "tests/platform/imageio/Pictures.h"

#include <cstring>

namespace Korvalune::Testing {

using namespace Graphics;

// The flags are combined with a bitwise or. As kStraight is zero, kWrite alone means writing
// straight pixels.
constexpr uint32 kStraight = 0, kAsStored = IBitmap::kLockPremultiplied, kWrite = IBitmap::kLockWrite;
// Alpha is the highest byte and blue the lowest, which in little-endian memory gives the byte
// order B, G, R, A.
constexpr uint32 kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

// The bitmap stays locked as long as the accessor lives, so a call whose result is dropped locks
// and unlocks within one statement.
inline IPtr<IBitmapPixelAccessor> lock(const IPtr<IBitmap>& bitmap, uint32 flags) {
    return adopt(bitmap->lockPixels(flags));
}

// The reference is valid only while the accessor holds its lock; a temporary accessor lasts to the
// end of the full expression.
inline uint32& firstPixel(const IPtr<IBitmapPixelAccessor>& accessor) {
    return *static_cast<uint32*>(accessor->getAddress(0));
}

/// Empty for a bitmap that is null or cannot be locked.
inline Pixels pixelsOf(const IPtr<IBitmap>& bitmap, uint32 flags = kAsStored) {
    Pixels pixels;
    const auto accessor = bitmap ? lock(bitmap, flags) : nullptr;
    // A null address marks the end of the rows, so a height of 2.5 yields three of them.
    for (uint32 y = 0; accessor && accessor->getAddress(y); ++y) {
        const auto* row = static_cast<const uint32*>(accessor->getAddress(y));
        pixels.insert(pixels.end(), row, row + static_cast<size_t>(bitmap->getSize().width));
    }
    return pixels;
}

// The image is borrowed from the bitmap. A caller that needs it after the bitmap has changed or
// gone takes a reference with share().
inline CGImageRef imageOf(const IPtr<IBitmap>& bitmap) {
    return query<IQuartzBitmap>(bitmap)->getCGImage();
}

inline BitmapUUID idOf(const IPtr<IBitmap>& bitmap) {
    return query<IBitmapUUID>(bitmap)->getUUID();
}

/// The factories, as a host gets them.
class BitmapFixture : public testing::Test {
protected:
    IPtr<IBitmap> blank(double width, double height) { return adopt(factory->createBitmap({width, height})); }

    // Takes premultiplied pixels; the width must not be 0 and should divide their number. Rows are
    // copied one by one because those of the bitmap may be padded.
    IPtr<IBitmap> filled(size_t width, const Pixels& stored) {
        const size_t height = stored.size() / width;
        const auto bitmap = blank(width, height);
        const auto accessor = lock(bitmap, kAsStored | kWrite);
        for (size_t y = 0; y < height; ++y)
            std::memcpy(accessor->getAddress(y), &stored[y * width], width * sizeof(uint32));
        return bitmap;
    }

    IPtr<IBitmap> overImage(CGImageRef image) {
        return adopt(query<IQuartzBitmapFactory>(factory)->createFromCGImage(image));
    }

    IPtr<IBitmap> part(const IPtr<IBitmap>& source, const VRect<double>& rect) {
        return adopt(query<IBitmapFactory2>(factory)->createSubBitmap(source.get(), rect));
    }

    ResultCode copy(const IPtr<IBitmap>& source, const IPtr<IBitmap>& destination) {
        return query<IBitmapFactory4>(factory)->copyPixels(source.get(), destination.get());
    }

    /// What `paint` leaves in a context of the host's, whose y grows upwards.
    template <typename Paint>
    Pixels painted(size_t width, size_t height, Paint paint) {
        // The vector starts as zeros, so whatever is not painted stays transparent.
        Pixels pixels(width * height);
        paint(adopt(CGBitmapContextCreate(pixels.data(), width, height, 8, 4 * width, colorSpace,
                                          kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Little))
                  .get());
        return pixels;
    }

    Pixels drawn(const IPtr<IBitmap>& bitmap, size_t width, size_t height, uint64 cacheOwner = 0) {
        return painted(width, height, [&](CGContextRef context) {
            query<IQuartzBitmapDrawer>(bitmap)->draw(context, {0, 0, double(width), double(height)}, cacheOwner,
                                                     colorSpace);
        });
    }

    /// Paints the top left pixel as an offscreen device would.
    void paintCornerBlue(const IPtr<IBitmap>& bitmap) {
        const auto quartz = query<IQuartzBitmap>(bitmap);
        // A bitmap that holds only an image has no context to offer until it has pixels.
        quartz->ensurePixels();
        const auto context = adopt(quartz->createBitmapContext());
        CGContextSetRGBFillColor(context.get(), 0, 0, 1, 1);
        CGContextFillRect(context.get(), CGRectMake(0, 0, 1, 1));
        // An image made earlier would not show the paint.
        quartz->invalidate();
    }

    // The two members below are initialized from this one, so it has to be declared first; it also
    // keeps the factory behind the raw pointer alive.
    const IPtr<IFactory2> graphics = adopt(createGraphicsFactory("default"));
    IBitmapFactory* const factory = graphics->getBitmapFactory();
    const CGColorSpaceRef colorSpace = query<IQuartzFactory>(graphics)->getColorSpace();
};

} // namespace Korvalune::Testing
