#pragma once

#include "bench/support/Comparison.h"

#include <cairo.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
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
    /// How many times as fast as Cairo it should be painted.
    double target;
    Shape shape;
    double size;
    Tint tint = kOpaque;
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

class CairoPainter {
public:
    explicit CairoPainter(const Scene& scene) : scene(scene) {
        cairo_set_source_rgb(cairo, 1, 1, 1);
        cairo_paint(cairo);
        cairo_set_source_rgba(cairo, scene.tint.red, scene.tint.green, scene.tint.blue, scene.tint.alpha);
        cairo_set_line_width(cairo, scene.shape == Shape::line ? 1 : kStarPenWidth);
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

/// Compares each scene with Cairo. A `Painter` is made from a scene, over a white target, and has `draw(place)`.
template <typename Painter>
void compareScenes() {
    const auto body = []<typename P>(const Scene& scene) {
        return [&scene](benchmark::State& state) {
            P painter(scene);
            atEachPlace(state, [&](const Place& place) { painter.draw(place); });
        };
    };
    for (const Scene& scene : kScenes)
        compare(scene.name, timesAsFast(scene.target), body.template operator()<Painter>(scene),
                body.template operator()<CairoPainter>(scene));
}

} // namespace Korvalune::Bench::Scenes
