/*
 * Makes one fixed set of resources from a factory and plays one fixed sequence of drawing calls
 * with them on whatever device it is given. The constructor does all the making; draw is const and
 * changes only the device, so one scene can be drawn more than once and give pictures or
 * recordings to compare. State set along the way, such as colours, line style and clips, carries
 * over to later calls unless it is reset or restored, so the order of the calls matters.
 */
#pragma once

#include "graphics/IBitmap.h"
#include "graphics/IBitmapFactory.h"
#include "graphics/IDrawDevice.h"
#include "graphics/IFactory.h"
#include "graphics/IFastBatches.h"
#include "graphics/IFont.h"
#include "graphics/IGradient.h"
#include "graphics/IGraphicsPath.h"

#include <cstring>
#include <tuple>
#include <vector>

/// A scene that makes every drawing call of a device, with every kind of resource, null ones too. Its numbers have
/// short decimal forms and its bitmaps are opaque or clear, so that a recording written as text keeps them exactly.
namespace Korvalune::Testing {

using namespace Graphics;

class EveryCommandScene {
public:
    static constexpr VSize<double> kSize{96, 96};

    explicit EveryCommandScene(IFactory& factory) {
        // Red grows with x and blue with y in steps of 60, so the 16 pixels all differ and a
        // flipped or shifted tile shows. The pixel at (3, 1) is 0xFFB4003C.
        tile = makeBitmap(factory, 4, 4, [](uint32 x, uint32 y) { return 0xFF000000 | (x * 60) << 16 | y * 60; });
        // Clear where x + y is a multiple of 3, which gives diagonal stripes: (0, 0) is clear, (1,
        // 0) and (2, 0) are opaque.
        mask = makeBitmap(factory, 8, 8, [](uint32 x, uint32 y) { return (x + y) % 3 ? 0xFFFFFFFF : 0u; });
        font = adopt(factory.getFontCollection()->findFamily(u"DejaVu Sans")->createFont(11, kBold));
        shape = adopt(factory.createGraphicsPath());
        const auto accessor = adopt(shape->createAccessor());
        // One figure with a line, a quadratic and a cubic curve. It ends at (4, 30), so closing it
        // adds the left side back to (4, 18).
        accessor->beginFigure({4, 18}, 1);
        accessor->addLine({20, 18});
        accessor->addQuadBezier({28, 22}, {20, 30});
        accessor->addBezier({14, 34}, {8, 26}, {4, 30});
        accessor->closeFigure(1);
        window = adopt(factory.createGraphicsPath());
        const auto windowAccessor = adopt(window->createAccessor());
        windowAccessor->beginFigure({60, 72}, 1);
        windowAccessor->addLine({90, 76});
        windowAccessor->addLine({74, 92});
        windowAccessor->closeFigure(1);
        // Two squares wound the same way: the inner one is a hole only by the even-odd rule.
        ring = adopt(factory.createGraphicsPath());
        const auto ringAccessor = adopt(ring->createAccessor());
        for (const auto& [x, y, side] : {std::tuple{2.0, 76.0, 16.0}, std::tuple{6.0, 80.0, 8.0}}) {
            ringAccessor->beginFigure({x, y}, 1);
            ringAccessor->addLine({x + side, y});
            ringAccessor->addLine({x + side, y + side});
            ringAccessor->addLine({x, y + side});
            ringAccessor->closeFigure(1);
        }
        // A path without figures, which is a different case from a null path.
        empty = adopt(factory.createGraphicsPath());
        // The middle stop is half transparent, so the gradient varies in alpha as well as in
        // colour.
        const Color colors[] = {0xFFFF0000, 0x80008000, 0xFF0000FF};
        const double positions[] = {0, 0.5, 1};
        gradient = adopt(factory.createGradient(3, colors, positions));
    }

    /// Draws on any device; extensions that the device lacks are left out.
    void draw(IDrawDevice& device) const {
        device.setClip({0, 0, kSize.width, kSize.height});
        device.setDrawAntialiased(true);
        device.setBrushColor(kWhite);
        device.drawRect({0, 0, kSize.width, kSize.height}, kFill);
        // Comes after the white background, as on an untouched bitmap clearing would change
        // nothing.
        device.clearRect({88, 0, 8, 8});
        device.setPenColor(0xFF2040C0);
        device.setPenWidth(1.5);
        device.drawLine({2, 2}, {30, 10.5});
        device.setLineStyle({.cap = LineStyle::kCapRound, .dashOffset = 0.5, .dashCount = 2, .dashLengths = {3, 1.5}});
        device.setBrushColor(0xC0F0A000);
        device.drawEllipse({34, 2, 20, 12.5}, kFillAndFrame);
        // Back to the default style, or the outlines of the paths below would be dashed too.
        device.setLineStyle({});
        // The offset by fractions of a pixel applies only up to the matching restore; everything
        // after it is placed in plain scene coordinates.
        device.saveGlobalState();
        device.concatTransformMatrix({1, 0, 0, 1, 0.5, 0.25});
        device.drawPath(shape.get(), kFillAndFrame, nullptr);
        // Halves the shape and moves it aside: its first point (4, 18) goes to (62, 17), before
        // the offset set above.
        const VTransform<double> half{0.5, 0, 0, 0.5, 60, 8};
        device.drawPath(shape.get(), kFill | kEvenOdd, &half);
        device.restoreGlobalState();
        // Each alignment puts the text in another place within its rectangle.
        device.drawString(u"Rec\u00e9", {2, 36, 50, 14}, font.get(), 0xFFA01010, kLeft | kTop);
        device.drawString(u"Ab", {60, 20, 34, 16}, font.get(), 0xFF1010A0, kRight | kBottom);
        device.drawString(u"g", {56, 0, 30, 16}, font.get(), 0xFF108010, kCenter);
        device.drawBitmap(tile.get(), {0, 0, 4, 4}, {58, 38}, 1);
        device.drawBitmapStretched(tile.get(), {66, 38, 16, 8}, 0.5);
        // A device may return null here, and then the batch is skipped, as with the extensions
        // below.
        if (const IPtr<IFastLines> lines = adopt(device.createFastLines(8))) {
            lines->addLine({2, 52}, {40, 52});
            lines->addLine({2, 55}, {40, 58});
            device.drawFastLines(lines.get());
        }
        if (const IPtr<IFastRects> rects = adopt(device.createFastRects(8))) {
            rects->addRect({44, 50, 6, 6});
            rects->addRect({52, 50, 6, 4});
            device.drawFastRects(rects.get(), kFill);
        }
        if (const IPtr<IDrawDeviceGradient> painter = query<IDrawDeviceGradient>(&device)) {
            painter->drawLinearGradient(window.get(), gradient.get(), {60, 72}, {90, 92}, nullptr, kFill, 1);
            // Stretches x by half around the gradient's centre, which stays in place: 1.5 * 14 - 7
            // = 14.
            const VTransform<double> wide{1.5, 0, 0, 1, -7, 0};
            painter->drawRadialGradient(shape.get(), gradient.get(), {14, 24}, {12, 22}, &wide, kFill, 10, 0.75);
        }
        if (const IPtr<IDrawDeviceExt2> ext2 = query<IDrawDeviceExt2>(&device))
            ext2->drawBitmapExt2(tile.get(), {0, 0, 2, 2}, {84, 38}, 2, 1);
        if (const IPtr<IDrawDeviceMesh> mesh = query<IDrawDeviceMesh>(&device)) {
            // Six x, y pairs, three for each of two triangles. The count passed below is that of
            // the floats, 12, and not of the points.
            const float triangles[] = {60, 52, 70, 52, 65, 60, 72, 52, 82, 60, 72, 60};
            mesh->fillMesh(triangles, std::size(triangles));
        }
        if (const IPtr<IDrawDeviceExt1> ext1 = query<IDrawDeviceExt1>(&device)) {
            // The rectangle is larger than the 4 by 4 tile in both directions, and neither side is
            // the same multiple of it.
            ext1->fillRectWithBitmap({2, 62, 14, 10}, tile.get(), 1);
            // A mask of a path alone, then of a bitmap alone: each names a null resource of the other kind.
            device.setBrushColor(0x60008060);
            // The mask becomes part of the saved state, so the restore is what removes it. Without
            // the pair each later mask would be limited by this one.
            device.saveGlobalState();
            ext1->setClippingMask(nullptr, {}, window.get(), false);
            device.drawRect({56, 64, 40, 20}, kFill);
            device.restoreGlobalState();
            device.setBrushColor(0xFF008060);
            device.saveGlobalState();
            // The 8 by 8 mask is stretched over 24 by 24, so each of its pixels covers a square of
            // 3. The rectangle filled next reaches past the mask on all four sides, which shows
            // what happens outside it.
            ext1->setClippingMask(mask.get(), {20, 64, 24, 24}, nullptr, false);
            device.drawRect({18, 62, 30, 30}, kFill);
            device.restoreGlobalState();
            device.saveGlobalState();
            // With the even-odd rule the inner square, from (6, 80) to (14, 88), has to stay
            // untouched by the fill.
            ext1->setClippingMask(nullptr, {}, ring.get(), true);
            device.drawRect({0, 74, 20, 22}, kFill);
            device.restoreGlobalState();
            // An empty path clips everything away.
            device.saveGlobalState();
            ext1->setClippingMask(nullptr, {}, empty.get(), false);
            // Covers the whole scene, so if the empty path failed to clip, nothing drawn before
            // would remain visible.
            device.drawRect({0, 0, kSize.width, kSize.height}, kFill);
            device.restoreGlobalState();
        }
    }

    IPtr<IBitmap> tile;
    IPtr<IBitmap> mask;
    IPtr<IFontFace> font;
    IPtr<IGraphicsPath> shape;
    IPtr<IGraphicsPath> window;
    IPtr<IGraphicsPath> ring;
    IPtr<IGraphicsPath> empty;
    IPtr<IGradient> gradient;

private:
    template <typename Pixel>
    static IPtr<IBitmap> makeBitmap(IFactory& factory, uint32 width, uint32 height, Pixel pixel) {
        // The pixel function gets x and y from the top left and returns premultiplied 0xAARRGGBB.
        // For opaque and clear pixels that equals the plain form.
        auto made = adopt(factory.getBitmapFactory()->createBitmap({double(width), double(height)}));
        const auto access = adopt(made->lockPixels(IBitmap::kLockPremultiplied | IBitmap::kLockWrite));
        for (uint32 y = 0; y < height; ++y) {
            auto* row = static_cast<uint32*>(access->getAddress(y));
            for (uint32 x = 0; x < width; ++x)
                row[x] = pixel(x, y);
        }
        return made;
    }
};

} // namespace Korvalune::Testing
