#pragma once

#include "bench/support/Scenes.h"
#include "platform/drawing/CGContext.h"

/// The drawing layer painting the scenes on a bitmap context of its own, with y turned to grow downwards.
namespace Korvalune::Bench::Scenes {

constexpr CGBitmapInfo kBGRA = kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Little;

class ContextPainter {
public:
    explicit ContextPainter(const Scene& scene) : scene(scene) {
        CGContextTranslateCTM(context, 0, kHeight);
        CGContextScaleCTM(context, 1, -1);
        CGContextSetRGBFillColor(context, 1, 1, 1, 1);
        CGContextFillRect(context, CGRectMake(0, 0, kWidth, kHeight));
        CGContextSetFillColorWithColor(context, colorOf(scene.tint).get());
        CGContextSetStrokeColorWithColor(context, colorOf(scene.tint).get());
        CGContextSetLineWidth(context, scene.shape == Shape::line ? 1 : kStarPenWidth);

        for (const Position& corner : star)
            CGPathAddLineToPoint(starPath.get(), nullptr, corner.x, corner.y);
        CGPathCloseSubpath(starPath.get());

        const auto first = colorOf(kOpaque), last = colorOf(kTranslucent);
        const CFTypeRef colors[] = {first.get(), last.get()};
        gradient = adopt(CGGradientCreateWithColors(
            space.get(), adopt(CFArrayCreate(kCFAllocatorDefault, colors, 2)).get(), nullptr));

        const auto provider = adopt(CGDataProviderCreateWithData(nullptr, pixels.data(), 4 * pixels.size(), nullptr));
        image = adopt(CGImageCreate(kImageSize, kImageSize, 8, 32, 4 * kImageSize, space.get(), kBGRA, provider.get(),
                                    nullptr, false, kCGRenderingIntentDefault));
    }

    void draw(const Place& place) {
        const CGRect square = CGRectMake(place.x, place.y, scene.size, scene.size);
        switch (scene.shape) {
        case Shape::rectangle:
            return CGContextFillRect(context, square);
        case Shape::line:
            CGContextMoveToPoint(context, place.x, place.y);
            CGContextAddLineToPoint(context, place.lineEnd.x, place.lineEnd.y);
            return CGContextDrawPath(context, kCGPathStroke);
        case Shape::ellipse:
            CGContextAddEllipseInRect(context, square);
            return CGContextFillPath(context);
        case Shape::image:
            CGContextScaleCTM(context, 1, -1);
            CGContextDrawImage(context, CGRectMake(place.x, -place.y - scene.size, scene.size, scene.size),
                               image.get());
            return CGContextScaleCTM(context, 1, -1);
        default:
            return drawStar(place);
        }
    }

private:
    IPtr<CGColor> colorOf(const Tint& tint) const {
        const CGFloat components[] = {tint.red, tint.green, tint.blue, tint.alpha};
        return adopt(CGColorCreate(space.get(), components));
    }

    void drawStar(const Place& place) {
        CGContextSaveGState(context);
        CGContextTranslateCTM(context, place.x, place.y);
        CGContextAddPath(context, starPath.get());
        if (scene.shape == Shape::gradientStar) {
            CGContextClip(context);
            CGContextDrawLinearGradient(context, gradient.get(), {0, 0}, {kStarSize, kStarSize},
                                        kCGGradientDrawsBeforeStartLocation | kCGGradientDrawsAfterEndLocation);
        } else {
            CGContextDrawPath(context, scene.shape == Shape::filledStar ? kCGPathFill : kCGPathStroke);
        }
        CGContextRestoreGState(context);
    }

    const Scene scene;
    const std::vector<uint32_t> pixels = imagePixels();
    const IPtr<CGColorSpace> space = adopt(CGColorSpaceCreateDeviceRGB());
    const IPtr<CGContext> owner = adopt(CGBitmapContextCreate(nullptr, kWidth, kHeight, 8, 0, space.get(), kBGRA));
    const CGContextRef context = owner.get();
    const IPtr<CGPath> starPath = adopt(CGPathCreateMutable());
    IPtr<CGGradient> gradient;
    IPtr<CGImage> image;
};

} // namespace Korvalune::Bench::Scenes
