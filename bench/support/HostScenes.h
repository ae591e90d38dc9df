#pragma once

#include "bench/support/ContextPainter.h"
#include "bench/support/DrawingCalls.h"

#include <cstdio>
#include <cstdlib>
#include <string>

/// Shapes as a host draws them, through the drawing layer's path calls, for a comparison between two builds of the
/// library: each is drawn by both through `DrawingCalls`, so that the same calls in the same order measure each.
namespace Korvalune::Bench::Scenes {

enum class Host {
    /// `kLineLength` long, 1 px wide, with butt caps, at each place.
    line,
    /// Filled, `kEllipseSize` across, at each place.
    ellipse,
    /// The star, filled, at each place.
    filledStar,
    /// The star, stroked with miter joins, at each place.
    strokedStar,
    /// `kRoundedSize` with corners of `kCornerRadius`, on half pixels so that its sides run along pixel centres, at
    /// each place.
    roundedRectangle,
    /// The rounded rectangle dashed with `kFocusDashes`.
    dashedRoundedRectangle,
    /// A circle `kCircleSize` across, stroked, at each place.
    circle,
    /// `kSmoothLinePoints` points of a sum of two slow waves across `kSmoothLineWidth`, with round joins, in one path.
    smoothLine,
    /// `kLetterColumns` by `kLetterRows` letters at fractional advances, filled in one path: each letter an outer
    /// contour and a counter traced the other way, so that the counter is a hole by either rule.
    letters,
    /// `kTileColumns` by `kTileRows` squares of `kTileSize`, traced the same way, in one path, filled: each inner side
    /// is the side of two tiles, traced once each way.
    tiles,
};

constexpr double kRoundedWidth = 120, kRoundedHeight = 36, kCornerRadius = 8, kCircleSize = 48;
constexpr double kFocusDashes[] = {3, 2};
constexpr int kSmoothLinePoints = 1000;
constexpr double kSmoothLineWidth = 1000, kSmoothLineSwing = 120;
constexpr int kLetterColumns = 120, kLetterRows = 50;
constexpr double kLetterAdvance = 15.3, kLineAdvance = 20.7, kLetterWidth = 9, kLetterHeight = 12;
constexpr int kTileColumns = 50, kTileRows = 50;
constexpr double kTileSize = 12.7;
/// Where the shapes drawn once per iteration lie: on no whole pixel.
constexpr Position kHostOrigin{40.35, 20.6};

struct HostScene {
    const char* name;
    /// How many times as long as the reference it may take.
    double bound;
    Host shape;
    double penWidth = 1;
};

constexpr bool isDrawnAtPlaces(Host shape) {
    return shape != Host::smoothLine && shape != Host::letters && shape != Host::tiles;
}

/// Within a tenth of the tree before for the shapes that the drawing benchmarks have long had; both this and the
/// bound for strokes hold for the stroked star, and this is the tighter.
constexpr double kLongStandingCost = 1.10;
/// Strokes, and shapes whose figures can be proved apart, nested or sharing sides.
constexpr double kStrokeCost = 1.15, kLettersCost = 1.20, kTilesCost = 1.30;

constexpr HostScene kHostScenes[] = {
    {"line, 1 px by 100 px", kLongStandingCost, Host::line},
    {"ellipse, 32 px", kLongStandingCost, Host::ellipse},
    {"star, 128 px, filled", kLongStandingCost, Host::filledStar},
    {"star, 128 px, stroked 1 px", kLongStandingCost, Host::strokedStar, 1},
    {"star, 128 px, stroked 2 px", kLongStandingCost, Host::strokedStar, 2},
    {"star, 128 px, stroked 4 px", kLongStandingCost, Host::strokedStar, 4},
    {"rounded rectangle, 120 x 36 px, stroked 1 px", kStrokeCost, Host::roundedRectangle, 1},
    {"circle, 48 px, stroked 2 px", kStrokeCost, Host::circle, 2},
    {"smooth line, 1,000 points across 1,000 px, stroked 1.5 px, round joins", kStrokeCost, Host::smoothLine, 1.5},
    {"rounded rectangle, 120 x 36 px, dashed 3, 2 at 1 px", kStrokeCost, Host::dashedRoundedRectangle, 1},
    {"page of 6,000 letters with counters, filled", kLettersCost, Host::letters},
    {"map of 2,500 tiles sharing sides, filled", kTilesCost, Host::tiles},
};

/// Appends to `path` an ellipse in (x, y, width, height) of four cubics, clockwise on the screen if `clockwise`.
inline void addOval(const DrawingCalls& calls, CGMutablePathRef path, double x, double y, double width, double height,
                    bool clockwise) {
    const double kappa = 4 * (std::numbers::sqrt2 - 1) / 3, rx = width / 2, ry = height / 2;
    const double cx = x + rx, cy = y + ry, turn = clockwise ? 1 : -1;
    calls.CGPathMoveToPoint(path, nullptr, cx + rx, cy);
    for (int quarter = 0; quarter < 4; ++quarter) {
        // From the angle a quarter turn before to this one, y growing downwards.
        const double from = turn * quarter * std::numbers::pi / 2, to = turn * (quarter + 1) * std::numbers::pi / 2;
        const double fromX = std::cos(from), fromY = std::sin(from), toX = std::cos(to), toY = std::sin(to);
        calls.CGPathAddCurveToPoint(path, nullptr, cx + rx * (fromX - turn * kappa * fromY),
                                    cy + ry * (fromY + turn * kappa * fromX), cx + rx * (toX + turn * kappa * toY),
                                    cy + ry * (toY - turn * kappa * toX), cx + rx * toX, cy + ry * toY);
    }
    calls.CGPathCloseSubpath(path);
}

/// Appends a rectangle with corners of `radius`, clockwise on the screen.
inline void addRoundedRectangle(const DrawingCalls& calls, CGMutablePathRef path, double x, double y, double width,
                                double height, double radius) {
    const double handle = radius * (1 - 4 * (std::numbers::sqrt2 - 1) / 3), right = x + width, bottom = y + height;
    calls.CGPathMoveToPoint(path, nullptr, x + radius, y);
    calls.CGPathAddLineToPoint(path, nullptr, right - radius, y);
    calls.CGPathAddCurveToPoint(path, nullptr, right - handle, y, right, y + handle, right, y + radius);
    calls.CGPathAddLineToPoint(path, nullptr, right, bottom - radius);
    calls.CGPathAddCurveToPoint(path, nullptr, right, bottom - handle, right - handle, bottom, right - radius, bottom);
    calls.CGPathAddLineToPoint(path, nullptr, x + radius, bottom);
    calls.CGPathAddCurveToPoint(path, nullptr, x + handle, bottom, x, bottom - handle, x, bottom - radius);
    calls.CGPathAddLineToPoint(path, nullptr, x, y + radius);
    calls.CGPathAddCurveToPoint(path, nullptr, x, y + handle, x + handle, y, x + radius, y);
    calls.CGPathCloseSubpath(path);
}

/// Appends a polygon of `corners` about (x, y), in their order or against it.
inline void addPolygon(const DrawingCalls& calls, CGMutablePathRef path, double x, double y,
                       std::span<const Position> corners, bool reversed) {
    for (size_t i = 0; i < corners.size(); ++i) {
        const Position& corner = corners[reversed ? corners.size() - 1 - i : i];
        if (i == 0)
            calls.CGPathMoveToPoint(path, nullptr, x + corner.x, y + corner.y);
        else
            calls.CGPathAddLineToPoint(path, nullptr, x + corner.x, y + corner.y);
    }
    calls.CGPathCloseSubpath(path);
}

/// Appends one of three letters with a counter in (x, y, kLetterWidth, kLetterHeight): a lower-case o, a capital D
/// and a square frame, the outer contour clockwise and the counter against it.
inline void addLetter(const DrawingCalls& calls, CGMutablePathRef path, double x, double y, int which) {
    constexpr double kStem = 1.6, kXHeight = 0.7 * kLetterHeight;
    switch (which % 3) {
    case 0: {
        const double top = y + kLetterHeight - kXHeight;
        addOval(calls, path, x, top, kLetterWidth, kXHeight, true);
        return addOval(calls, path, x + kStem, top + kStem, kLetterWidth - 2 * kStem, kXHeight - 2 * kStem, false);
    }
    case 1: {
        constexpr double kBowl = kLetterWidth / 2, kInnerBowl = kBowl - kStem;
        const Position outer[] = {{0, 0},
                                  {kBowl, 0},
                                  {kLetterWidth, kBowl},
                                  {kLetterWidth, kLetterHeight - kBowl},
                                  {kBowl, kLetterHeight},
                                  {0, kLetterHeight}};
        const Position inner[] = {{kStem, kStem},
                                  {kStem + kInnerBowl, kStem},
                                  {kLetterWidth - kStem, kStem + kInnerBowl},
                                  {kLetterWidth - kStem, kLetterHeight - kStem - kInnerBowl},
                                  {kStem + kInnerBowl, kLetterHeight - kStem},
                                  {kStem, kLetterHeight - kStem}};
        addPolygon(calls, path, x, y, outer, false);
        return addPolygon(calls, path, x, y, inner, true);
    }
    default: {
        const Position outer[] = {{0, 0}, {kLetterWidth, 0}, {kLetterWidth, kLetterHeight}, {0, kLetterHeight}};
        const Position inner[] = {{kStem, kStem},
                                  {kLetterWidth - kStem, kStem},
                                  {kLetterWidth - kStem, kLetterHeight - kStem},
                                  {kStem, kLetterHeight - kStem}};
        addPolygon(calls, path, x, y, outer, false);
        return addPolygon(calls, path, x, y, inner, true);
    }
    }
}

/// The path of a shape drawn at each place, about its top left corner, or of a shape drawn once, where it lies.
inline void addHostShape(const DrawingCalls& calls, CGMutablePathRef path, Host shape) {
    switch (shape) {
    case Host::filledStar:
    case Host::strokedStar:
        return addPolygon(calls, path, 0, 0, star, false);
    case Host::roundedRectangle:
    case Host::dashedRoundedRectangle:
        return addRoundedRectangle(calls, path, 0.5, 0.5, kRoundedWidth, kRoundedHeight, kCornerRadius);
    case Host::smoothLine:
        for (int i = 0; i < kSmoothLinePoints; ++i) {
            const double x = kSmoothLineWidth * i / (kSmoothLinePoints - 1);
            const double y = kSmoothLineSwing * (1 + 0.75 * std::sin(x / 64) + 0.25 * std::sin(x / 15));
            if (i == 0)
                calls.CGPathMoveToPoint(path, nullptr, kHostOrigin.x + x, kHostOrigin.y + y);
            else
                calls.CGPathAddLineToPoint(path, nullptr, kHostOrigin.x + x, kHostOrigin.y + y);
        }
        return;
    case Host::letters:
        for (int row = 0; row < kLetterRows; ++row) {
            for (int column = 0; column < kLetterColumns; ++column)
                addLetter(calls, path, kHostOrigin.x + column * kLetterAdvance, kHostOrigin.y + row * kLineAdvance,
                          row + column);
        }
        return;
    case Host::tiles: {
        // Each corner is worked out once, so that the two tiles of a side trace it between the same two points.
        const auto side = [](double origin, int i) { return origin + i * kTileSize; };
        for (int row = 0; row < kTileRows; ++row) {
            for (int column = 0; column < kTileColumns; ++column) {
                const double left = side(kHostOrigin.x, column), right = side(kHostOrigin.x, column + 1);
                const double top = side(kHostOrigin.y, row), bottom = side(kHostOrigin.y, row + 1);
                calls.CGPathMoveToPoint(path, nullptr, left, top);
                calls.CGPathAddLineToPoint(path, nullptr, right, top);
                calls.CGPathAddLineToPoint(path, nullptr, right, bottom);
                calls.CGPathAddLineToPoint(path, nullptr, left, bottom);
                calls.CGPathCloseSubpath(path);
            }
        }
        return;
    }
    case Host::line:
    case Host::ellipse:
    case Host::circle:
        return;
    }
}

/// A white bitmap drawn through `calls`, with y growing downwards, that fills and strokes in `kOpaque`, and an empty
/// path. Everything it makes is made and released through `calls`, by the library that draws on it.
class HostCanvas {
public:
    HostCanvas(const DrawingCalls& calls, int width, int height) : calls(calls) {
        const CGFloat components[] = {kOpaque.red, kOpaque.green, kOpaque.blue, kOpaque.alpha};
        space = calls.CGColorSpaceCreateDeviceRGB();
        color = calls.CGColorCreate(space, components);
        context = calls.CGBitmapContextCreate(nullptr, width, height, 8, 0, space, kBGRA);
        path = calls.CGPathCreateMutable();
        calls.CGContextTranslateCTM(context, 0, height);
        calls.CGContextScaleCTM(context, 1, -1);
        calls.CGContextSetRGBFillColor(context, 1, 1, 1, 1);
        calls.CGContextFillRect(context, CGRectMake(0, 0, width, height));
        calls.CGContextSetFillColorWithColor(context, color);
        calls.CGContextSetStrokeColorWithColor(context, color);
    }

    HostCanvas(const HostCanvas&) = delete;

    ~HostCanvas() {
        for (CFTypeRef object : {static_cast<CFTypeRef>(path), static_cast<CFTypeRef>(color),
                                 static_cast<CFTypeRef>(context), static_cast<CFTypeRef>(space)})
            calls.CFRelease(object);
    }

    const DrawingCalls& calls;
    CGColorSpaceRef space;
    CGColorRef color;
    CGContextRef context;
    CGMutablePathRef path;
};

/// A host scene drawn through `calls` on a canvas of the scenes' size.
class HostPainter {
public:
    HostPainter(const DrawingCalls& calls, const HostScene& scene) : canvas(calls, kWidth, kHeight), scene(scene) {
        calls.CGContextSetLineWidth(context, scene.penWidth);
        if (scene.shape == Host::smoothLine)
            calls.CGContextSetLineJoin(context, kCGLineJoinRound);
        if (scene.shape == Host::dashedRoundedRectangle)
            calls.CGContextSetLineDash(context, 0, kFocusDashes, std::size(kFocusDashes));
        addHostShape(calls, path, scene.shape);
    }

    /// Draws the shape at `place`, or where it lies if it is drawn once per iteration.
    void draw(const Place& place) {
        switch (scene.shape) {
        case Host::line:
            calls.CGContextMoveToPoint(context, place.x, place.y);
            calls.CGContextAddLineToPoint(context, place.lineEnd.x, place.lineEnd.y);
            return calls.CGContextDrawPath(context, kCGPathStroke);
        case Host::ellipse:
            calls.CGContextAddEllipseInRect(context, CGRectMake(place.x, place.y, kEllipseSize, kEllipseSize));
            return calls.CGContextDrawPath(context, kCGPathFill);
        case Host::circle:
            calls.CGContextAddEllipseInRect(context, CGRectMake(place.x, place.y, kCircleSize, kCircleSize));
            return calls.CGContextDrawPath(context, kCGPathStroke);
        case Host::smoothLine:
            calls.CGContextAddPath(context, path);
            return calls.CGContextDrawPath(context, kCGPathStroke);
        case Host::letters:
        case Host::tiles:
            calls.CGContextAddPath(context, path);
            return calls.CGContextDrawPath(context, kCGPathFill);
        default:
            calls.CGContextSaveGState(context);
            calls.CGContextTranslateCTM(context, place.x, place.y);
            calls.CGContextAddPath(context, path);
            calls.CGContextDrawPath(context, scene.shape == Host::filledStar ? kCGPathFill : kCGPathStroke);
            return calls.CGContextRestoreGState(context);
        }
    }

    /// The bitmap drawn so far, top row first.
    CGContextRef bitmap() const { return context; }

private:
    const HostCanvas canvas;
    const HostScene scene;
    const DrawingCalls& calls = canvas.calls;
    const CGContextRef context = canvas.context;
    const CGMutablePathRef path = canvas.path;
};

/// A dense scene drawn through `calls` on a canvas of its ground, as `DenseContextPainter` draws it.
class DenseHostPainter {
public:
    DenseHostPainter(const DrawingCalls& calls, const DenseScene& scene)
        : canvas(calls, groundOf(scene.shape).width, groundOf(scene.shape).height),
          mode(!isFilled(scene.shape) ? kCGPathStroke
               : scene.evenOdd        ? kCGPathEOFill
                                      : kCGPathFill) {
        calls.CGContextSetLineWidth(canvas.context, scene.penWidth);
        if (scene.shape == Dense::dashedCubics)
            calls.CGContextSetLineDash(canvas.context, 0, kDashes, std::size(kDashes));
        struct {
            const DrawingCalls& calls;
            CGMutablePathRef path;
            void move(Position point) { calls.CGPathMoveToPoint(path, nullptr, point.x, point.y); }
            void line(Position point) { calls.CGPathAddLineToPoint(path, nullptr, point.x, point.y); }
            void curve(Position control1, Position control2, Position point) {
                calls.CGPathAddCurveToPoint(path, nullptr, control1.x, control1.y, control2.x, control2.y, point.x,
                                            point.y);
            }
            void close() { calls.CGPathCloseSubpath(path); }
        } outline{calls, canvas.path};
        trace(scene, outline);
    }

    void draw() {
        canvas.calls.CGContextAddPath(canvas.context, canvas.path);
        canvas.calls.CGContextDrawPath(canvas.context, mode);
    }

private:
    const HostCanvas canvas;
    const CGPathDrawingMode mode;
};

/// Compares each host scene, and each dense scene measured against Cairo, drawn by this program's library with the
/// same drawn by the platform library that `kReferenceLibraryVariable` names, another build of it. Without one, or
/// where it cannot be loaded, each row says that it was not compared: no other reference stands for an earlier build.
inline void compareHostScenes() {
    static constexpr const char* kAgainstReference = ", against the reference library";
    static std::string failure;
    static std::optional<DrawingCalls> reference;
    if (const char* path = std::getenv(kReferenceLibraryVariable)) {
        reference = loadCalls(path, failure);
        std::printf("reference library: %s\n", path);
    } else {
        failure = std::string(kReferenceLibraryVariable) + " names no other build's platform library";
    }
    const auto body = [](const DrawingCalls& calls, const HostScene& scene) {
        return [&calls, &scene](benchmark::State& state) {
            HostPainter painter(calls, scene);
            atEachPlace(state, [&](const Place& place) { painter.draw(place); });
        };
    };
    for (const HostScene& scene : kHostScenes) {
        const std::string name = std::string(scene.name) + kAgainstReference;
        if (reference)
            compare(name, timesAsLong(scene.bound), body(linkedCalls(), scene), body(*reference, scene));
        else
            notCompared(name, failure);
    }
    // The dense scenes' bounds are against Cairo; beside another build their ratios are only shown.
    const auto denseBody = [](const DrawingCalls& calls, const DenseScene& scene) {
        return [&calls, &scene](benchmark::State& state) {
            DenseHostPainter painter(calls, scene);
            for ([[maybe_unused]] auto iteration : state)
                painter.draw();
        };
    };
    for (const DenseScene& scene : kDenseScenes) {
        if (scene.reference != Against::cairo)
            continue;
        const std::string name = std::string(scene.name) + kAgainstReference;
        if (reference)
            compare(name, timesAsLong(), denseBody(linkedCalls(), scene), denseBody(*reference, scene));
        else
            notCompared(name, failure);
    }
}

} // namespace Korvalune::Bench::Scenes
