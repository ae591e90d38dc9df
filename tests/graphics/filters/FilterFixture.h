#pragma once

#include "base/FVariant.h"
#include "graphics/IBitmapFactory.h"
#include "graphics/IBitmapFilter.h"
#include "graphics/IFactory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace Korvalune::Testing {

using namespace Graphics;

/// 0xAARRGGBB, top row first.
using Pixels = std::vector<uint32>;

/// The registry of a graphics factory, and bitmaps to filter.
class FilterFixture : public testing::Test {
protected:
    IPtr<IBitmapFilter> filter(const char8* name) { return adopt(registry->createFilter(name)); }

    /// A bitmap of `width` columns whose pixels are written with the lock flags: straight unless premultiplied.
    IPtr<IBitmap> bitmap(uint32 width, const Pixels& pixels, bool premultiplied = true) {
        const uint32 height = static_cast<uint32>(pixels.size() / width);
        auto made = adopt(bitmaps->createBitmap({double(width), double(height)}));
        const auto accessor =
            adopt(made->lockPixels(IBitmap::kLockWrite | (premultiplied ? uint32{IBitmap::kLockPremultiplied} : 0u)));
        for (uint32 y = 0; y < height; ++y)
            std::memcpy(accessor->getAddress(y), &pixels[size_t{y} * width], size_t{width} * 4);
        return made;
    }

    static Pixels pixelsOf(IBitmap* bitmap, bool premultiplied = true) {
        Pixels pixels;
        if (!bitmap)
            return pixels;
        const auto width = static_cast<uint32>(bitmap->getSize().width);
        const auto accessor = adopt(bitmap->lockPixels(premultiplied ? uint32{IBitmap::kLockPremultiplied} : 0u));
        for (uint32 y = 0; accessor && accessor->getAddress(y); ++y) {
            const auto* row = static_cast<const uint32*>(accessor->getAddress(y));
            pixels.insert(pixels.end(), row, row + width);
        }
        return pixels;
    }

    /// The filter's output, which it keeps; null when there is none.
    static IBitmap* output(const IPtr<IBitmapFilter>& filter) {
        FVariant value;
        if (filter->getParameter("Bitmap", value, IBitmapFilter::kOutput) != resultOk)
            return nullptr;
        return query<IBitmap>(value.getObject()).get();
    }

    static ResultCode set(const IPtr<IBitmapFilter>& filter, const char8* name, const FVariant& value) {
        return filter->setParameter(name, value);
    }

    static ResultCode setBitmap(const IPtr<IBitmapFilter>& filter, const IPtr<IBitmap>& bitmap) {
        return filter->setParameter("Bitmap", FVariant(static_cast<FUnknown*>(bitmap.get())));
    }

    /// Runs a filter over one bitmap; its pixels read back as stored.
    Pixels filtered(const IPtr<IBitmapFilter>& filter, const IPtr<IBitmap>& input, bool premultiplied = true) {
        EXPECT_EQ(setBitmap(filter, input), resultOk);
        return pixelsOf(output(filter), premultiplied);
    }

    const IPtr<IFactory2> graphics = adopt(createGraphicsFactory("default"));
    IBitmapFactory* const bitmaps = graphics->getBitmapFactory();
    IBitmapFilterFactory* const registry = graphics->getBitmapFilterFactory();
};

} // namespace Korvalune::Testing
