/*
 * Gives tests a device to draw on and a way to read back what was drawn. Canvas holds the factory
 * and the device and makes resources; OffscreenCanvas puts the device on a library bitmap, and
 * HostCanvas on a bitmap context over its own memory. Both return a Picture whose rows follow the
 * device's y, so pictures from either can be compared exactly or with nearlyEqual.
 */
#pragma once

#include "graphics/IBitmapFactory.h"
#include "graphics/IDrawDevice.h"
#include "graphics/IFactory.h"
#include "graphics/IFont.h"
#include "graphics/IGradient.h"
#include "graphics/IGraphicsPath.h"
#include "graphics/IQuartz.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ostream>
#include <vector>

namespace Korvalune::Geometry {

// GoogleTest finds this by the namespace of its argument, so it has to stand in the namespace of
// VRect.
inline void PrintTo(const VRect<double>& rect, std::ostream* out) {
    *out << '(' << rect.x << ", " << rect.y << ", " << rect.width << ", " << rect.height << ')';
}

} // namespace Korvalune::Geometry

namespace Korvalune::Testing {

using namespace Graphics;

constexpr Color kRed = 0xFFFF0000;
constexpr Color kGreen = 0xFF00FF00;
constexpr Color kBlue = 0xFF0000FF;

/// Premultiplied 0xAARRGGBB pixels, top row first.
struct Picture {
    // Only the combined index is checked, so x has to be below the width.
    Color at(int x, int y) const { return pixels.at(y * width + x); }

    /// The bounds of all pixels that are not 0.
    VRect<double> inkedBounds() const {
        // The start values are inside out: the first inked pixel replaces them all, since no row
        // number can exceed the pixel count. A single pixel at (3, 2) gives {3, 2, 1, 1}.
        double left = width, top = static_cast<double>(pixels.size()), right = 0, bottom = 0;
        for (int i = 0; i < std::ssize(pixels); ++i) {
            if (const int x = i % width, y = i / width; pixels[i] != 0) {
                left = std::min<double>(left, x);
                top = std::min<double>(top, y);
                right = std::max<double>(right, x + 1);
                // Needs no maximum, because the pixels are visited row by row and y never falls.
                bottom = y + 1;
            }
        }
        // An inked pixel makes the bottom at least 1, so 0 means that there was none.
        return bottom == 0 ? VRect<double>{} : VRect<double>{left, top, right - left, bottom - top};
    }

    bool operator==(const Picture&) const = default;

    int width;
    std::vector<Color> pixels;
};

/// Fails with the first pixel where the two pictures differ by more than `tolerance` in a channel.
inline testing::AssertionResult nearlyEqual(const Picture& drawn, const Picture& expected, int tolerance = 2) {
    if (drawn.pixels.size() != expected.pixels.size())
        return testing::AssertionFailure() << "the sizes differ";
    int differing = 0;
    testing::Message first;
    for (size_t i = 0; i < drawn.pixels.size(); ++i) {
        for (const int shift : {0, 8, 16, 24}) {
            // Each channel is cut out and made signed before the subtraction, which could
            // otherwise wrap around. With the default tolerance 0x10 and 0x12 count as equal, 0x10
            // and 0x13 do not.
            if (std::abs(int(drawn.pixels[i] >> shift & 0xFF) - int(expected.pixels[i] >> shift & 0xFF)) > tolerance) {
                if (differing++ == 0)
                    first << "at (" << i % drawn.width << ", " << i / drawn.width << ") drawn " << std::hex
                          << drawn.pixels[i] << ", expected " << expected.pixels[i];
                // One channel is enough, so that a pixel is counted once however many of its
                // channels differ.
                break;
            }
        }
    }
    if (differing == 0)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << differing << " pixels differ, first " << first;
}

inline Picture pictureOf(IBitmap& bitmap) {
    const auto width = static_cast<int>(bitmap.getSize().width);
    const auto height = static_cast<uint32>(bitmap.getSize().height);
    Picture picture{width, std::vector<Color>(size_t{height} * width)};
    const auto access = adopt(bitmap.lockPixels(IBitmap::kLockPremultiplied));
    // Copied row by row through the address of each row, so the bitmap's own row spacing doesn't
    // matter.
    for (uint32 y = 0; y < height; ++y)
        std::memcpy(&picture.pixels[y * width], access->getAddress(y), width * sizeof(Color));
    return picture;
}

/// A factory and a device of one kind, with short ways to the things that tests draw.
class Canvas {
public:
    /// On a factory of its own unless one is given.
    explicit Canvas(IPtr<IFactory2> on = {}) : factory(on ? std::move(on) : adopt(createGraphicsFactory("default"))) {}

    IDrawDevice* operator->() const { return device.get(); }

    template <typename Extension>
    IPtr<Extension> as() const {
        return query<Extension>(device);
    }

    void fill(const VRect<double>& rect, Color color) const {
        // The brush keeps this colour after the call.
        device->setBrushColor(color);
        device->drawRect(rect, kFill);
    }

    IPtr<IBitmap> bitmap(const Picture& picture) const {
        // The picture stores no height, so it follows from the pixel count, and the width must not
        // be 0.
        const auto height = static_cast<uint32>(picture.pixels.size() / picture.width);
        auto made = adopt(factory->getBitmapFactory()->createBitmap({double(picture.width), double(height)}));
        const auto access = adopt(made->lockPixels(IBitmap::kLockPremultiplied | IBitmap::kLockWrite));
        for (uint32 y = 0; y < height; ++y)
            std::memcpy(access->getAddress(y), &picture.pixels[y * picture.width], picture.width * sizeof(Color));
        return made;
    }

    /// One closed figure for each rectangle.
    IPtr<IGraphicsPath> path(std::initializer_list<VRect<double>> rects) const {
        auto made = adopt(factory->createGraphicsPath());
        const auto accessor = adopt(made->createAccessor());
        for (const auto& [x, y, width, height] : rects) {
            // The corners run in the same direction for every rectangle, so overlapping ones wind
            // the same way and only the even-odd rule makes a hole where two overlap.
            accessor->beginFigure({x, y}, 1);
            accessor->addLine({x + width, y});
            accessor->addLine({x + width, y + height});
            accessor->addLine({x, y + height});
            accessor->closeFigure(1);
        }
        return made;
    }

    IPtr<IGradient> gradient(Color from, Color to, double fromPosition = 0, double toPosition = 1) const {
        const Color colors[] = {from, to};
        const double positions[] = {fromPosition, toPosition};
        return adopt(factory->createGradient(2, colors, positions));
    }

    IPtr<IFontFace> font(double size, FontStyle style = kRegular) const {
        // The family is used without a check, so DejaVu Sans has to be installed.
        return adopt(factory->getFontCollection()->findFamily(u"DejaVu Sans")->createFont(size, style));
    }

    IPtr<IFactory2> factory;
    // Null in a plain Canvas. The derived classes set it in their constructor bodies, once the
    // surface it draws on exists. It is declared after the factory, so it is released first.
    IPtr<IDrawDevice> device;
};

/// A Quartz device on one of the library's bitmaps.
class OffscreenCanvas : public Canvas {
public:
    // The base is constructed first, so its factory can already make the bitmap. Passing in
    // another canvas's factory lets the two share resources.
    OffscreenCanvas(double width, double height, IPtr<IFactory2> on = {})
        : Canvas(std::move(on)), target(adopt(factory->getBitmapFactory()->createBitmap({width, height}))) {
        device = adopt(factory->createOffscreenDrawDevice(target.get()));
    }

    Picture picture() const { return pictureOf(*target); }

    IPtr<IBitmap> target;
};

/// A Quartz device on a host's context as it was made, so its transform is the identity and y counts from the last row.
class HostCanvas : public Canvas {
public:
    HostCanvas(int width, int height) : width(width), memory(size_t(width) * height) {
        const auto quartz = query<IQuartzFactory>(factory);
        // Assigned in the body because it needs the address of the memory, which is declared after
        // it and initialised later.
        context =
            adopt(CGBitmapContextCreate(memory.data(), width, height, 8, width * sizeof(Color), quartz->getColorSpace(),
                                        kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Little));
        device = adopt(quartz->createDrawDevice(context.get(), 0, nullptr));
    }

    /// With its rows in the order of the device's y.
    Picture picture() const {
        Picture picture{width, {}};
        // The last row in memory is where the device's y is 0, so the rows are copied from the
        // end. With a width of 2 and 3 rows, pixels 4 and 5 come first, then 2 and 3, then 0 and
        // 1.
        for (auto row = memory.end(); row != memory.begin(); row -= width)
            picture.pixels.insert(picture.pixels.end(), row - width, row);
        return picture;
    }

    IPtr<CGContext> context;

private:
    int width;
    // The context writes straight into this vector, so it must keep its size.
    std::vector<Color> memory;
};

} // namespace Korvalune::Testing
