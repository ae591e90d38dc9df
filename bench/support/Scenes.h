#pragma once

#include "bench/support/Comparison.h"

#include <cairo.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <optional>
#include <random>
#include <span>
#include <vector>

/// The shapes that the drawing benchmarks paint, and Cairo painting them. One iteration paints one shape, whose top
/// left corner is the next of `places`; y grows downwards, and antialiasing is on.
namespace Korvalune::Bench::Scenes {

constexpr int kWidth = 1920, kHeight = 1080;

struct Position {
    double x, y;
};

/// Not premultiplied.
struct Tint {
    double red, green, blue, alpha;
};

constexpr Tint kOpaque{0.2, 0.4, 0.8, 1}, kTranslucent{0.8, 0.4, 0.2, 0.6};

constexpr double kLineLength = 100, kEllipseSize = 32, kStarSize = 128, kStarPenWidth = 2;
constexpr int kImageSize = 64;

struct Place {
    /// On whole pixels, with room for any shape on every side.
    double x, y;
    /// Where a line from here ends.
    Position lineEnd;
};

inline const std::array<Place, 1024> places = [] {
    constexpr uint32_t kMargin = 136;
    std::array<Place, 1024> all{};
    std::mt19937 random(1);
    for (Place& place : all) {
        place.x = static_cast<double>(kMargin + random() % (kWidth - 2 * kMargin));
        place.y = static_cast<double>(kMargin + random() % (kHeight - 2 * kMargin));
        const double angle = static_cast<double>(random() % 3600) * std::numbers::pi / 1800;
        place.lineEnd = {place.x + kLineLength * std::cos(angle), place.y + kLineLength * std::sin(angle)};
    }
    return all;
}();

/// The corners of a closed star within (0, 0, kStarSize, kStarSize).
inline const std::array<Position, 40> star = [] {
    std::array<Position, 40> corners{};
    for (size_t i = 0; i < corners.size(); ++i) {
        const double angle = 2 * std::numbers::pi * static_cast<double>(i) / corners.size();
        const double radius = kStarSize / (i % 2 ? 4 : 2);
        corners[i] = {kStarSize / 2 + radius * std::cos(angle), kStarSize / 2 + radius * std::sin(angle)};
    }
    return corners;
}();

/// A translucent square of `kImageSize`, in premultiplied BGRA.
inline std::vector<uint32_t> imagePixels() {
    std::vector<uint32_t> pixels;
    for (uint32_t y = 0; y < kImageSize; ++y) {
        for (uint32_t x = 0; x < kImageSize; ++x)
            pixels.push_back((128 + x + y) << 24 | 2 * x << 16 | 2 * y << 8 | (x ^ y));
    }
    return pixels;
}

/// Runs the benchmark's loop, calling `draw(place)`.
template <typename Draw>
void atEachPlace(benchmark::State& state, Draw draw) {
    size_t next = 0;
    for ([[maybe_unused]] auto iteration : state)
        draw(places[next++ % places.size()]);
}

enum class Shape {
    /// A filled square.
    rectangle,
    /// One pixel wide, with butt caps.
    line,
    ellipse,
    filledStar,
    /// With miter joins.
    strokedStar,
    /// The star as a clip, under a gradient from `kOpaque` at its top left to `kTranslucent` at its bottom right.
    gradientStar,
    /// The image, stretched to a square.
    image,
};

struct Scene {
    const char* name;
    /// How many times as fast as Cairo it should be painted; none where the ratio is only shown.
    std::optional<double> target;
    Shape shape;
    double size;
    Tint tint = kOpaque;
    /// The stroked star's pen. The devices' benchmarks draw the scenes of `kScenes` only, all at `kStarPenWidth`.
    double penWidth = kStarPenWidth;
};

constexpr Scene kScenes[] = {
    {"rectangle, 32 px, opaque", 2.5, Shape::rectangle, 32},
    {"rectangle, 32 px, translucent", 2.5, Shape::rectangle, 32, kTranslucent},
    {"rectangle, 128 px, opaque", 2.5, Shape::rectangle, 128},
    {"rectangle, 128 px, translucent", 2.5, Shape::rectangle, 128, kTranslucent},
    {"line, 1 px by 100 px", 3, Shape::line, kLineLength},
    {"ellipse, 32 px", 6, Shape::ellipse, kEllipseSize},
    {"star, 128 px, filled", 6, Shape::filledStar, kStarSize},
    {"star, 128 px, stroked", 9, Shape::strokedStar, kStarSize},
    {"star, 128 px, as a clip with a gradient", 9, Shape::gradientStar, kStarSize},
    {"image, 64 px, translucent", 3, Shape::image, kImageSize},
    {"image, 64 px, scaled to 128 px", 3, Shape::image, 2 * kImageSize},
};

/// The stroked star at a thinner and a wider pen than in `kScenes`, for the drawing layer alone.
constexpr Scene kOtherStarPens[] = {
    {"star, 128 px, stroked 1 px", {}, Shape::strokedStar, kStarSize, kOpaque, 1},
    {"star, 128 px, stroked 4 px", {}, Shape::strokedStar, kStarSize, kOpaque, 4},
};

class CairoPainter {
public:
    explicit CairoPainter(const Scene& scene) : scene(scene) {
        cairo_set_source_rgb(cairo, 1, 1, 1);
        cairo_paint(cairo);
        cairo_set_source_rgba(cairo, scene.tint.red, scene.tint.green, scene.tint.blue, scene.tint.alpha);
        cairo_set_line_width(cairo, scene.shape == Shape::line ? 1 : scene.penWidth);
        for (const auto& [location, tint] : {std::pair(0.0, kOpaque), std::pair(1.0, kTranslucent)})
            cairo_pattern_add_color_stop_rgba(gradient, location, tint.red, tint.green, tint.blue, tint.alpha);
        cairo_pattern_set_filter(image, CAIRO_FILTER_BILINEAR);
        cairo_pattern_set_extend(image, CAIRO_EXTEND_PAD);
    }

    CairoPainter(const CairoPainter&) = delete;

    ~CairoPainter() {
        cairo_pattern_destroy(image);
        cairo_pattern_destroy(gradient);
        cairo_destroy(cairo);
        cairo_surface_destroy(imageSurface);
        cairo_surface_destroy(surface);
    }

    void draw(const Place& place) {
        const double radius = scene.size / 2;
        switch (scene.shape) {
        case Shape::rectangle:
            cairo_rectangle(cairo, place.x, place.y, scene.size, scene.size);
            return cairo_fill(cairo);
        case Shape::line:
            cairo_move_to(cairo, place.x, place.y);
            cairo_line_to(cairo, place.lineEnd.x, place.lineEnd.y);
            return cairo_stroke(cairo);
        case Shape::ellipse:
            cairo_arc(cairo, place.x + radius, place.y + radius, radius, 0, 2 * std::numbers::pi);
            return cairo_fill(cairo);
        case Shape::filledStar:
            addStar(place);
            return cairo_fill(cairo);
        case Shape::strokedStar:
            addStar(place);
            return cairo_stroke(cairo);
        case Shape::gradientStar:
            cairo_save(cairo);
            addStar(place);
            cairo_clip(cairo);
            cairo_translate(cairo, place.x, place.y);
            cairo_set_source(cairo, gradient);
            cairo_paint(cairo);
            return cairo_restore(cairo);
        case Shape::image:
            const double scale = kImageSize / scene.size;
            const cairo_matrix_t toImage{scale, 0, 0, scale, -place.x * scale, -place.y * scale};
            cairo_pattern_set_matrix(image, &toImage);
            cairo_set_source(cairo, image);
            cairo_rectangle(cairo, place.x, place.y, scene.size, scene.size);
            return cairo_fill(cairo);
        }
    }

private:
    void addStar(const Place& place) {
        for (const Position& corner : star)
            cairo_line_to(cairo, place.x + corner.x, place.y + corner.y);
        cairo_close_path(cairo);
    }

    const Scene scene;
    std::vector<uint32_t> pixels = imagePixels();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_surface_t* imageSurface = cairo_image_surface_create_for_data(
        reinterpret_cast<uint8_t*>(pixels.data()), CAIRO_FORMAT_ARGB32, kImageSize, kImageSize, 4 * kImageSize);
    cairo_t* cairo = cairo_create(surface);
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, kStarSize, kStarSize);
    cairo_pattern_t* image = cairo_pattern_create_for_surface(imageSurface);
};

/// Compares each scene with Cairo. A `Painter` is made from a scene, over a white target, and has `draw(place)`. Each
/// of `variants` comes right after the last scene of `kScenes` that has its shape.
template <typename Painter>
void compareScenes(std::span<const Scene> variants = {}) {
    const auto compareScene = [](const Scene& scene) {
        const auto body = []<typename P>(const Scene& scene) {
            return [&scene](benchmark::State& state) {
                P painter(scene);
                atEachPlace(state, [&](const Place& place) { painter.draw(place); });
            };
        };
        compare(scene.name, timesAsFast(scene.target), body.template operator()<Painter>(scene),
                body.template operator()<CairoPainter>(scene));
    };
    for (auto scene = std::begin(kScenes); scene != std::end(kScenes); ++scene) {
        compareScene(*scene);
        if (scene + 1 != std::end(kScenes) && scene[1].shape == scene->shape)
            continue;
        for (const Scene& variant : variants) {
            if (variant.shape == scene->shape)
                compareScene(variant);
        }
    }
}

constexpr Position kDenseOrigin{200, 200};
constexpr int kWaveformPoints = 10'000;
constexpr double kWaveformWidth = 500, kWaveformNoise = 30, kWaveformPenWidth = 1;
constexpr double kCopiedRectangleSize = 32;
constexpr double kDashedPenWidth = 2.5;
constexpr double kDashes[] = {5, 2, 1};
constexpr double kFanRadius = 256;
constexpr double kInnerRing = 64, kRingsWidth = 80;
constexpr double kFarLeft = -1e7, kFarPolygonSize = 400;
constexpr double kSliverLength = 4000, kSliverRise = 0.5, kSliversHeight = 0.5;
constexpr int kScribblePoints = 2000, kScribbleWidth = 16, kScribbleHeight = 8000;
constexpr double kColumnScribbleHeight = 400, kCrowdedBoxSize = 4;

/// `points` evenly spread across `kWaveformWidth`, each at a height drawn at random from 0 to `kWaveformNoise`, from
/// a fixed seed.
inline std::vector<Position> waveformOf(int points) {
    constexpr double kRandomRange = 0x1p32;
    std::vector<Position> all;
    std::mt19937 random(1);
    for (int i = 0; i < points; ++i)
        all.push_back({kWaveformWidth * i / (points - 1), kWaveformNoise * random() / kRandomRange});
    return all;
}

/// A cubic within (0, 0, kStarSize, kStarSize) that bends one way and then the other: its start, its two control
/// points and its end.
constexpr Position kCubic[] = {{0, 96}, {32, -32}, {96, 160}, {kStarSize, 32}};

/// Shapes of thousands of edges that meet in the same rows of pixels, each built once before the first iteration. One
/// iteration draws one whole, in `kOpaque`: its edges, not where it falls, set its cost. A scene's `count` says how
/// many parts or points it has.
enum class Dense {
    /// The waveform of `count` points, open, stroked.
    strokedWaveform,
    /// The waveform of `count` points, closed, filled.
    filledWaveform,
    /// Copies of one rectangle, a square of `kCopiedRectangleSize` on half pixels so that each edge runs inside
    /// pixels, in one path, filled.
    rectangles,
    /// Copies of `kCubic`, each a figure of its own in one path, stroked with `kDashes`.
    dashedCubics,
    /// Triangles that share the centre of a disc of `kFanRadius` and part it evenly, each a figure, filled: all their
    /// edges meet at one point.
    fan,
    /// Circles about one centre whose radii part the `kRingsWidth` beyond `kInnerRing` evenly, filled: at 100 and
    /// more they lie less than a pixel apart.
    rings,
    /// One closed figure of `count` points evenly apart in height across `kFarPolygonSize`, every other one at
    /// `kFarLeft` and the others at random up to `kFarPolygonSize` right of the origin: beyond the bitmap's left border
    /// its edges are laid on one column.
    farPolygon,
    /// Parallel slivers `kSliverLength` long that rise `kSliverRise` along it, stacked within `kSliversHeight`, each
    /// twice their spacing thick so that it overlaps the next, filled: every one runs across the same long rows.
    slivers,
    /// `kScribblePoints` at random on a bitmap of `kScribbleWidth` by `kScribbleHeight`, open, stroked: nearly every
    /// line crosses thousands of rows.
    strokedScribble,
    /// The scribble closed and filled.
    filledScribble,
    /// `count` points at random within one pixel's column, `kColumnScribbleHeight` tall, closed, filled: hundreds of
    /// edges cross every pixel of the column.
    columnScribble,
    /// `count` points at random within a square of `kCrowdedBoxSize`, closed, filled: thousands of edges meet in each
    /// of its pixels.
    crowdedBox,
};

constexpr bool isFilled(Dense shape) {
    return shape != Dense::strokedWaveform && shape != Dense::dashedCubics && shape != Dense::strokedScribble;
}

constexpr bool isScribble(Dense shape) {
    return shape == Dense::strokedScribble || shape == Dense::filledScribble;
}

/// The bitmap that a dense scene is drawn on, and where the scene's own origin lies on it.
struct Ground {
    int width, height;
    Position origin;
};

constexpr Ground groundOf(Dense shape) {
    if (isScribble(shape))
        return {kScribbleWidth, kScribbleHeight, {0, 0}};
    if (shape == Dense::slivers)
        return {static_cast<int>(kSliverLength) + 2 * static_cast<int>(kDenseOrigin.x), kHeight, kDenseOrigin};
    return {kWidth, kHeight, kDenseOrigin};
}

/// What a dense scene is measured against.
enum class Against {
    cairo,
    /// Our own drawing of the shape `referenceCount` times.
    fewer,
    /// Our own drawing of the same by the non-zero rule.
    nonZero,
};

struct DenseScene {
    const char* name;
    /// How many times as fast as Cairo it should be drawn, or how many times as long as its reference it may take;
    /// none where the ratio is only shown.
    std::optional<double> bound;
    Dense shape;
    /// Of the rectangle, the cubic, the triangles, the rings or the slivers; of the points of the waveform or the
    /// polygon.
    int count = 1;
    Against reference = Against::cairo;
    /// The count that `Against::fewer` draws.
    int referenceCount = 0;
    /// Of a stroked shape.
    double penWidth = kWaveformPenWidth;
    /// Filled by the even-odd rule, else by the non-zero one.
    bool evenOdd = false;
};

/// How much longer twice the copies may take: a cost that grows with the edges times a logarithm stays below it.
constexpr double kDoubledCopiesCost = 2.5;
/// How much longer four times the edges may take, by the same measure.
constexpr double kFourfoldCost = 4.6;

/// Where the exact coverage is mended over most of a shape, it should cost no more than a scan of sixteen sub-rows:
/// Cairo scans fifteen.
constexpr double kMendedStrokeSpeedUp = 2, kMendedFillSpeedUp = 5, kCrowdedSpeedUp = 1;

constexpr DenseScene kDenseScenes[] = {
    {"waveform, 10,000 points across 500 px, stroked 1 px", kMendedStrokeSpeedUp, Dense::strokedWaveform,
     kWaveformPoints},
    {"waveform, 10,000 points across 500 px, stroked 3 px", kMendedStrokeSpeedUp, Dense::strokedWaveform,
     kWaveformPoints, Against::cairo, 0, 3},
    {"waveform, 10,000 points across 500 px, closed and filled", kMendedFillSpeedUp, Dense::filledWaveform,
     kWaveformPoints},
    {"1,000 copies of a 32 px rectangle in one path, filled", {}, Dense::rectangles, 1000},
    {"2,000 copies of a 32 px rectangle, against 1,000", kDoubledCopiesCost, Dense::rectangles, 2000, Against::fewer,
     1000},
    {"100 copies of a cubic, dashed 5, 2, 1 at 2.5 px", kCrowdedSpeedUp, Dense::dashedCubics, 100, Against::cairo, 0,
     kDashedPenWidth},
    {"200 copies of a cubic, dashed 5, 2, 1 at 2.5 px", kCrowdedSpeedUp, Dense::dashedCubics, 200, Against::cairo, 0,
     kDashedPenWidth},
    {"200 copies of a cubic, dashed 5, 2, 1 at 2.5 px, against 100", kDoubledCopiesCost, Dense::dashedCubics, 200,
     Against::fewer, 100, kDashedPenWidth},
    {"waveform, 40,000 points, stroked 3 px, against 10,000", kFourfoldCost, Dense::strokedWaveform, 40'000,
     Against::fewer, 10'000, 3},
    {"fan of 4,000 triangles about one vertex, against 1,000", kFourfoldCost, Dense::fan, 4000, Against::fewer, 1000},
    {"200 rings 0.4 px apart by the even-odd rule, against 100", kDoubledCopiesCost, Dense::rings, 200, Against::fewer,
     100, kWaveformPenWidth, true},
    {"polygon of 2,000 points, half at x = -10^7, against 1,000", kDoubledCopiesCost, Dense::farPolygon, 2000,
     Against::fewer, 1000},
    {"100 slivers across 4,000 px, even-odd against non-zero", 1.5, Dense::slivers, 100, Against::nonZero, 0,
     kWaveformPenWidth, true},
    {"scribble of 500 points in one column 400 px tall, filled", kCrowdedSpeedUp, Dense::columnScribble, 500},
    {"2,000 points in a 4 px box, filled", kCrowdedSpeedUp, Dense::crowdedBox, 2000},
    {"200 rings 0.4 px apart by the even-odd rule", kCrowdedSpeedUp, Dense::rings, 200, Against::cairo, 0,
     kWaveformPenWidth, true},
};

/// Shapes whose drawing should add at most `bound` megabytes to the process's peak memory: far less than their edges
/// times their rows.
constexpr DenseScene kMemoryScenes[] = {
    {"scribble of 2,000 points on 16 x 8,000 px, filled: added peak", 16, Dense::filledScribble},
    {"scribble of 2,000 points on 16 x 8,000 px, stroked: added peak", 16, Dense::strokedScribble},
};

/// Calls `outline.move(point)`, `outline.line(point)`, `outline.curve(control1, control2, point)` and
/// `outline.close()` along the scene's path, at its ground's origin.
template <typename Outline>
void trace(const DenseScene& scene, Outline& outline) {
    const Position origin = groundOf(scene.shape).origin;
    const auto at = [&](double x, double y) { return Position{origin.x + x, origin.y + y}; };
    const int count = scene.count;
    constexpr double kRandomRange = 0x1p32;
    std::mt19937 random(1);
    // Points at random within a box of the ground.
    const auto scribble = [&](int points, double width, double height) {
        for (int i = 0; i < points; ++i) {
            const double x = width * random() / kRandomRange;
            const Position point = at(x, height * random() / kRandomRange);
            if (i == 0)
                outline.move(point);
            else
                outline.line(point);
        }
    };
    switch (scene.shape) {
    case Dense::strokedWaveform:
    case Dense::filledWaveform: {
        const std::vector<Position> points = waveformOf(count);
        outline.move(at(points[0].x, points[0].y));
        for (size_t i = 1; i < points.size(); ++i)
            outline.line(at(points[i].x, points[i].y));
        if (scene.shape == Dense::filledWaveform)
            outline.close();
        return;
    }
    case Dense::rectangles:
        for (int copy = 0; copy < count; ++copy) {
            constexpr double kNear = 0.5, kFar = kNear + kCopiedRectangleSize;
            outline.move(at(kNear, kNear));
            outline.line(at(kFar, kNear));
            outline.line(at(kFar, kFar));
            outline.line(at(kNear, kFar));
            outline.close();
        }
        return;
    case Dense::dashedCubics:
        for (int copy = 0; copy < count; ++copy) {
            outline.move(at(kCubic[0].x, kCubic[0].y));
            outline.curve(at(kCubic[1].x, kCubic[1].y), at(kCubic[2].x, kCubic[2].y), at(kCubic[3].x, kCubic[3].y));
        }
        return;
    case Dense::fan: {
        const auto rim = [&](int i) {
            const double angle = 2 * std::numbers::pi * i / count;
            return at(kFanRadius + kFanRadius * std::cos(angle), kFanRadius + kFanRadius * std::sin(angle));
        };
        for (int i = 0; i < count; ++i) {
            outline.move(at(kFanRadius, kFanRadius));
            outline.line(rim(i));
            outline.line(rim(i + 1));
            outline.close();
        }
        return;
    }
    case Dense::rings: {
        // Four quarters, each the cubic that meets the circle at its ends and its middle.
        const double kappa = 4 * (std::numbers::sqrt2 - 1) / 3, centre = kInnerRing + kRingsWidth;
        for (int ring = 0; ring < count; ++ring) {
            const double radius = kInnerRing + kRingsWidth * (ring + 0.5) / count, handle = kappa * radius;
            const auto point = [&](double x, double y) { return at(centre + x, centre + y); };
            outline.move(point(radius, 0));
            outline.curve(point(radius, handle), point(handle, radius), point(0, radius));
            outline.curve(point(-handle, radius), point(-radius, handle), point(-radius, 0));
            outline.curve(point(-radius, -handle), point(-handle, -radius), point(0, -radius));
            outline.curve(point(handle, -radius), point(radius, -handle), point(radius, 0));
            outline.close();
        }
        return;
    }
    case Dense::farPolygon:
        for (int i = 0; i < count; ++i) {
            const double y = kFarPolygonSize * i / count;
            const Position point = i % 2 ? at(kFarPolygonSize * random() / kRandomRange, y) : at(kFarLeft, y);
            if (i == 0)
                outline.move(point);
            else
                outline.line(point);
        }
        outline.close();
        return;
    case Dense::slivers:
        for (int i = 0; i < count; ++i) {
            const double spacing = kSliversHeight / count, bottom = spacing * i, top = bottom + 2 * spacing;
            outline.move(at(0, bottom));
            outline.line(at(kSliverLength, bottom + kSliverRise));
            outline.line(at(kSliverLength, top + kSliverRise));
            outline.line(at(0, top));
            outline.close();
        }
        return;
    case Dense::strokedScribble:
    case Dense::filledScribble:
        scribble(kScribblePoints, kScribbleWidth, kScribbleHeight);
        if (scene.shape == Dense::filledScribble)
            outline.close();
        return;
    case Dense::columnScribble:
    case Dense::crowdedBox: {
        const bool column = scene.shape == Dense::columnScribble;
        scribble(count, column ? 1 : kCrowdedBoxSize, column ? kColumnScribbleHeight : kCrowdedBoxSize);
        outline.close();
        return;
    }
    }
}

/// Cairo drawing a dense scene: its path is built once and appended for each drawing, as ours is.
class CairoDensePainter {
public:
    explicit CairoDensePainter(const DenseScene& scene) : filled(isFilled(scene.shape)), ground(groundOf(scene.shape)) {
        cairo_set_source_rgb(cairo, 1, 1, 1);
        cairo_paint(cairo);
        cairo_set_source_rgba(cairo, kOpaque.red, kOpaque.green, kOpaque.blue, kOpaque.alpha);
        cairo_set_line_width(cairo, scene.penWidth);
        cairo_set_fill_rule(cairo, scene.evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        if (scene.shape == Dense::dashedCubics)
            cairo_set_dash(cairo, kDashes, std::size(kDashes), 0);
        struct {
            cairo_t* cairo;
            void move(Position point) { cairo_move_to(cairo, point.x, point.y); }
            void line(Position point) { cairo_line_to(cairo, point.x, point.y); }
            void curve(Position control1, Position control2, Position point) {
                cairo_curve_to(cairo, control1.x, control1.y, control2.x, control2.y, point.x, point.y);
            }
            void close() { cairo_close_path(cairo); }
        } outline{cairo};
        trace(scene, outline);
        path = cairo_copy_path(cairo);
        cairo_new_path(cairo);
    }

    CairoDensePainter(const CairoDensePainter&) = delete;

    ~CairoDensePainter() {
        cairo_path_destroy(path);
        cairo_destroy(cairo);
        cairo_surface_destroy(surface);
    }

    void draw() {
        cairo_append_path(cairo, path);
        if (filled)
            cairo_fill(cairo);
        else
            cairo_stroke(cairo);
    }

private:
    const bool filled;
    const Ground ground;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, ground.width, ground.height);
    cairo_t* cairo = cairo_create(surface);
    cairo_path_t* path = nullptr;
};

/// Compares each dense scene with its reference, and measures the added peak memory of each of `kMemoryScenes`. A
/// `Painter` is made from a dense scene, over a white target of its ground, and has `draw()`.
template <typename Painter>
void compareDenseScenes() {
    const auto body = []<typename P>(const DenseScene& scene) {
        return [scene](benchmark::State& state) {
            P painter(scene);
            for ([[maybe_unused]] auto iteration : state)
                painter.draw();
        };
    };
    for (const DenseScene& scene : kDenseScenes) {
        if (scene.reference == Against::cairo) {
            compare(scene.name, timesAsFast(scene.bound), body.template operator()<Painter>(scene),
                    body.template operator()<CairoDensePainter>(scene));
            continue;
        }
        DenseScene reference = scene;
        if (scene.reference == Against::fewer)
            reference.count = scene.referenceCount;
        else
            reference.evenOdd = false;
        compare(scene.name, timesAsLong(scene.bound), body.template operator()<Painter>(scene),
                body.template operator()<Painter>(reference));
    }
    for (const DenseScene& scene : kMemoryScenes) {
        measureAddedPeak(scene.name, megabytesAtMost(*scene.bound), [scene] {
            auto painter = std::make_shared<Painter>(scene);
            return [painter] { painter->draw(); };
        });
    }
}

} // namespace Korvalune::Bench::Scenes
