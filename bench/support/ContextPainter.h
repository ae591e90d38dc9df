/*
 * Sets up bitmap contexts and paints benchmark scenes on them, one painter to a scene. The
 * constructors do the work needed once, such as paths, gradient, image, line width and dashes, so
 * that `draw` has only drawing calls to make. A painter's context keeps its state from one `draw`
 * to the next, so a drawing must leave the transform and clip as it found them.
 */
#pragma once

#include "bench/support/Scenes.h"
#include "platform/drawing/CGContext.h"

/// The drawing layer painting the scenes on a bitmap context of its own, with y turned to grow downwards.
namespace Korvalune::Bench::Scenes {

// Each pixel is a 32-bit word with alpha in its top byte, stored low byte first: 0xFF102030 lies
// in memory as 30 20 10 FF.
constexpr CGBitmapInfo kBGRA = kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Little;

inline IPtr<CGColor> colorOf(CGColorSpaceRef space, const Tint& tint) {
    const CGFloat components[] = {tint.red, tint.green, tint.blue, tint.alpha};
    return adopt(CGColorCreate(space, components));
}

/// A white bitmap context, of the scenes' size unless another is given, with y turned to grow downwards, that fills
/// and strokes in `tint`.
inline IPtr<CGContext> createSceneContext(CGColorSpaceRef space, const Tint& tint, int width = kWidth,
                                          int height = kHeight) {
    auto context = adopt(CGBitmapContextCreate(nullptr, width, height, 8, 0, space, kBGRA));
    // The scale acts on a point first and the translation after it, so y becomes height - y: in a
    // context 100 high, y = 10 lands at 90, ten below the top.
    CGContextTranslateCTM(context.get(), 0, height);
    CGContextScaleCTM(context.get(), 1, -1);
    // White must be painted before the tint is set, as both use the fill colour.
    CGContextSetRGBFillColor(context.get(), 1, 1, 1, 1);
    CGContextFillRect(context.get(), CGRectMake(0, 0, width, height));
    CGContextSetFillColorWithColor(context.get(), colorOf(space, tint).get());
    CGContextSetStrokeColorWithColor(context.get(), colorOf(space, tint).get());
    return context;
}

class ContextPainter {
public:
    explicit ContextPainter(const Scene& scene) : scene(scene) {
        CGContextSetLineWidth(context, scene.shape == Shape::line ? 1 : scene.penWidth);

        for (const Position& corner : star)
            CGPathAddLineToPoint(starPath.get(), nullptr, corner.x, corner.y);
        CGPathCloseSubpath(starPath.get());

        const auto first = colorOf(space.get(), kOpaque), last = colorOf(space.get(), kTranslucent);
        const CFTypeRef colors[] = {first.get(), last.get()};
        gradient = adopt(CGGradientCreateWithColors(
            space.get(), adopt(CFArrayCreate(kCFAllocatorDefault, colors, 2)).get(), nullptr));

        // The null callback leaves the pixels to this object: `pixels` is declared before `image`
        // and so outlives it. The image spans kImageSize rows of 4 * kImageSize bytes.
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
            // Images are drawn upright for y growing upwards, so y is turned back for this call
            // and the rectangle mirrored: y = 10 and size 32 give -42 to -10, which lands on 10 to
            // 42. The second scale undoes the first exactly.
            CGContextScaleCTM(context, 1, -1);
            CGContextDrawImage(context, CGRectMake(place.x, -place.y - scene.size, scene.size, scene.size),
                               image.get());
            return CGContextScaleCTM(context, 1, -1);
        default:
            return drawStar(place);
        }
    }

private:
    void drawStar(const Place& place) {
        // Without the saved state, each translation would add to the last and each clip would cut
        // down the next star.
        CGContextSaveGState(context);
        CGContextTranslateCTM(context, place.x, place.y);
        CGContextAddPath(context, starPath.get());
        if (scene.shape == Shape::gradientStar) {
            CGContextClip(context);
            // The clip has used up the path and confines the gradient to the star. The gradient's
            // ends are in the star's own coordinates, and the two flags carry the end colours on
            // past them.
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
    // Members are initialised in the order of their declaration: `scene` and `space` must come
    // before this, and `context`, which borrows its pointer, after it.
    const IPtr<CGContext> owner = createSceneContext(space.get(), scene.tint);
    const CGContextRef context = owner.get();
    const IPtr<CGPath> starPath = adopt(CGPathCreateMutable());
    IPtr<CGGradient> gradient;
    IPtr<CGImage> image;
};

/// The drawing layer painting a dense scene, whose path it builds once and adds to its context for each drawing.
class DenseContextPainter {
public:
    // `evenOdd` matters only for filled shapes; the others are stroked whatever it says.
    explicit DenseContextPainter(const DenseScene& scene)
        : mode(!isFilled(scene.shape) ? kCGPathStroke
               : scene.evenOdd        ? kCGPathEOFill
                                      : kCGPathFill),
          ground(groundOf(scene.shape)) {
        CGContextSetLineWidth(context, scene.penWidth);
        if (scene.shape == Dense::dashedCubics)
            CGContextSetLineDash(context, 0, kDashes, std::size(kDashes));
        struct {
            CGMutablePathRef path;
            void move(Position point) { CGPathMoveToPoint(path, nullptr, point.x, point.y); }
            void line(Position point) { CGPathAddLineToPoint(path, nullptr, point.x, point.y); }
            void curve(Position control1, Position control2, Position point) {
                CGPathAddCurveToPoint(path, nullptr, control1.x, control1.y, control2.x, control2.y, point.x, point.y);
            }
            void close() { CGPathCloseSubpath(path); }
        } outline{path.get()};
        trace(scene, outline);
    }

    void draw() {
        // Painting empties the context's current path but not `path`, so it is added anew for each
        // drawing.
        CGContextAddPath(context, path.get());
        CGContextDrawPath(context, mode);
    }

private:
    const CGPathDrawingMode mode;
    // Must stay before `owner`, whose context takes its size from it.
    const Ground ground;
    const IPtr<CGColorSpace> space = adopt(CGColorSpaceCreateDeviceRGB());
    const IPtr<CGContext> owner = createSceneContext(space.get(), kOpaque, ground.width, ground.height);
    const CGContextRef context = owner.get();
    const IPtr<CGPath> path = adopt(CGPathCreateMutable());
};

} // namespace Korvalune::Bench::Scenes
