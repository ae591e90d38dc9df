/*
 * Makes the same random drawings with our CGContext functions and with Cairo, and compares the
 * pixels within a tolerance. For each seed a fresh pair of pictures gets the same ground, colour
 * and perhaps a transform; the test then draws on both, taking its numbers from the pair's one
 * generator. Each step must reach both sides with equal values, since the comparison goes pixel by
 * pixel at the end. The tests cover fills, strokes, dashes, clips, gradients and images.
 */
#include "tests/platform/drawing/Surface.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <random>

namespace Korvalune::Test {
namespace {

constexpr int kSize = 96;
constexpr unsigned kSeeds = 150;

/// How far two pictures may differ, in steps of a channel.
struct Tolerance {
    /// Over all pixels, beyond the one step that rounding may cost.
    double mean;
    /// All but `outliers` pixels are this close.
    int close;
    // How many pixels may be further off than that: for shapes, 40 of the 9216.
    int outliers;
};

/// Cairo samples 15 rows of each pixel, which costs up to 17 steps, and curves are flattened differently. Where edges
/// cross within a pixel, we add their areas up and Cairo does not.
constexpr Tolerance kShapes{0.6, 32, 40};
/// Colours are quantised differently, and a hard border may fall on either side of a pixel's centre.
constexpr Tolerance kColors{1, 4, 6};

/// The same random drawing, made by us and by Cairo.
class Twins {
public:
    explicit Twins(unsigned seed) : random(seed) {
        cairo_set_tolerance(cairo, 0.01);
        CGContextSetRGBFillColor(ours, 0.2, 0.4, 0.2, 0.6);
        // The ground is painted before any transform, so that it covers the whole picture on both
        // sides.
        CGContextFillRect(ours, CGRectMake(0, 0, kSize, kSize));
        cairo_set_source_rgba(cairo, 0.2, 0.4, 0.2, 0.6);
        cairo_paint(cairo);
        const auto color = makeColor(1, 0.6, 0, seed % 2 ? 1 : 0.8);
        CGContextSetFillColorWithColor(ours, color.get());
        CGContextSetStrokeColorWithColor(ours, color.get());
        cairo_set_source_rgba(cairo, 1, 0.6, 0, seed % 2 ? 1 : 0.8);
        // Seeds divisible by 3 stay untransformed, the next ones scale and move, and the rest also
        // shear. The shear can be inverted for any numbers drawn: its determinant is at least 0.7
        // * 0.7 - 0.5 * 0.5 = 0.24.
        if (seed % 3 == 1)
            transform({between(0.7, 1.6), 0, 0, between(0.7, 1.6), between(-9, 9), between(-9, 9)});
        if (seed % 3 == 2)
            transform({between(0.7, 1.3), between(-0.5, 0.5), between(-0.5, 0.5), between(0.7, 1.3), 3, -4});
    }

    ~Twins() {
        cairo_destroy(cairo);
        cairo_surface_destroy(surface);
    }

    // Moves in 10000 steps from low and does not reach high: between(0, 1) gives at most 0.9999.
    double between(double low, double high) { return low + (high - low) * static_cast<double>(random() % 10000) / 1e4; }
    unsigned below(unsigned end) { return static_cast<unsigned>(random() % end); }
    // Up to 20 pixels outside the picture on each side, so that figures also cross its edges.
    CGPoint point() { return {between(-20, kSize + 20), between(-20, kSize + 20)}; }

    void addFigure(bool curves) {
        const auto path = adopt(CGPathCreateMutable());
        const CGPoint start = point();
        CGPathMoveToPoint(path.get(), nullptr, start.x, start.y);
        cairo_move_to(cairo, start.x, start.y);
        // Two to four segments. Three points are drawn for each, even for a line, which uses only
        // the first.
        for (unsigned count = 2 + below(3); count > 0; --count) {
            const CGPoint a = point(), b = point(), c = point();
            if (curves && below(2)) {
                CGPathAddCurveToPoint(path.get(), nullptr, a.x, a.y, b.x, b.y, c.x, c.y);
                cairo_curve_to(cairo, a.x, a.y, b.x, b.y, c.x, c.y);
            } else {
                CGPathAddLineToPoint(path.get(), nullptr, a.x, a.y);
                cairo_line_to(cairo, a.x, a.y);
            }
        }
        if (below(2)) {
            CGPathCloseSubpath(path.get());
            cairo_close_path(cairo);
        }
        // Adds to the current path on both sides, so several figures can be gathered before one
        // fill. The transform must be in place by now.
        CGContextAddPath(ours, path.get());
    }

    void setPen() {
        const double width = between(0.5, 9);
        // Cairo applies the miter limit after the transform, and we before it.
        const unsigned cap = below(3), join = isTransformed ? 1 + below(2) : below(3);
        CGContextSetLineWidth(ours, width);
        // The casts rely on both libraries numbering alike: butt, round, square for caps and
        // miter, round, bevel for joins. Under a transform the join is 1 or 2, so no miter occurs.
        CGContextSetLineCap(ours, static_cast<CGLineCap>(cap));
        CGContextSetLineJoin(ours, static_cast<CGLineJoin>(join));
        cairo_set_line_width(cairo, width);
        cairo_set_line_cap(cairo, static_cast<cairo_line_cap_t>(cap));
        cairo_set_line_join(cairo, static_cast<cairo_line_join_t>(join));
    }

    void stroke() {
        CGContextDrawPath(ours, kCGPathStroke);
        cairo_stroke(cairo);
    }

    /// Paints all that the clip shows with the pattern, which it takes over.
    void paintTheirs(cairo_pattern_t* pattern, double alpha) {
        // The context takes a reference of its own, so the destroy below only gives up the
        // caller's. The pattern is also fixed to the transform in force here; later changes to it
        // would not move the pattern.
        cairo_set_source(cairo, pattern);
        cairo_paint_with_alpha(cairo, alpha);
        cairo_pattern_destroy(pattern);
    }

    testing::AssertionResult agree(const Tolerance& tolerance) {
        // Cairo may hold back drawing, so its surface must be flushed before its bytes are read.
        cairo_surface_flush(surface);
        const uint8_t *theirs = cairo_image_surface_get_data(surface),
                      *mine = reinterpret_cast<uint8_t*>(ours.pixels.data());
        double sum = 0;
        int outliers = 0;
        for (int pixel = 0; pixel < kSize * kSize; ++pixel) {
            // A pixel counts by its worst channel. Under kShapes, one that is off by 33 adds 32 to
            // the sum and is an outlier; one that is off by 1 adds nothing.
            int worst = 0;
            for (int i = 4 * pixel; i < 4 * pixel + 4; ++i)
                worst = std::max(worst, std::abs(theirs[i] - mine[i]));
            sum += std::max(worst - 1, 0);
            outliers += worst > tolerance.close;
        }
        const double mean = sum / (kSize * kSize);
        return testing::AssertionResult(mean <= tolerance.mean && outliers <= tolerance.outliers)
               << "mean " << mean << ", outliers " << outliers;
    }

    Surface ours{kSize, kSize};
    // Must stay before the context, which is created on it. At 96 pixels of 4 bytes a row has no
    // padding, so one index serves both pictures.
    cairo_surface_t* const surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize);
    cairo_t* const cairo = cairo_create(surface);

private:
    void transform(const CGAffineTransform& t) {
        // Both matrices hold their six numbers in the same order, and both calls apply the new
        // matrix before the one already set.
        const cairo_matrix_t matrix{t.a, t.b, t.c, t.d, t.tx, t.ty};
        CGContextConcatCTM(ours, t);
        cairo_transform(cairo, &matrix);
        isTransformed = true;
    }

    std::mt19937 random;
    bool isTransformed = false;
};

template <typename Draw>
void expectAgreement(const Tolerance& tolerance, Draw draw) {
    // A new pair for each seed, so that no clip, pen or transform carries over. A mismatch does
    // not stop the loop, and the other seeds are still tried.
    for (unsigned seed = 0; seed < kSeeds; ++seed) {
        Twins twins(seed);
        draw(twins);
        EXPECT_TRUE(twins.agree(tolerance)) << "seed " << seed;
    }
}

TEST(CairoAgreement, Fills) {
    expectAgreement(kShapes, [](Twins& t) {
        t.addFigure(true);
        t.addFigure(true);
        // Two figures that may overlap or cross themselves are filled at once, which is where the
        // two rules differ.
        const bool evenOdd = t.below(2);
        CGContextDrawPath(t.ours, evenOdd ? kCGPathEOFill : kCGPathFill);
        cairo_set_fill_rule(t.cairo, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        cairo_fill(t.cairo);
    });
}

TEST(CairoAgreement, Strokes) {
    expectAgreement(kShapes, [](Twins& t) {
        t.setPen();
        t.addFigure(t.below(2));
        t.stroke();
    });
}

TEST(CairoAgreement, Dashes) {
    expectAgreement(kShapes, [](Twins& t) {
        const double lengths[] = {t.between(10, 20), t.between(10, 20), t.between(10, 30)}, phase = t.between(0, 90);
        // One to three lengths. With an odd count, dashes and gaps swap roles at each repeat: 10,
        // 12, 25 gives 10 on, 12 off, 25 on, then 10 off, 12 on, 25 off.
        const unsigned count = 1 + t.below(3);
        CGContextSetLineDash(t.ours, phase, lengths, count);
        cairo_set_dash(t.cairo, lengths, static_cast<int>(count), phase);
        t.setPen();
        t.addFigure(false);
        t.stroke();
    });
}

TEST(CairoAgreement, NestedClips) {
    expectAgreement(kShapes, [](Twins& t) {
        const CGRect rect = CGRectMake(t.between(0, 20), t.between(0, 20), t.between(40, 70), t.between(40, 70));
        CGContextClipToRect(t.ours, rect);
        cairo_rectangle(t.cairo, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
        cairo_clip(t.cairo);
        // Up to two more clips, each cutting down what the last one left. Clipping uses up the
        // current path on both sides, so the next figure starts afresh.
        for (unsigned clips = t.below(3); clips > 0; --clips) {
            t.addFigure(true);
            CGContextClip(t.ours);
            cairo_clip(t.cairo);
        }
        t.addFigure(true);
        CGContextFillPath(t.ours);
        cairo_fill(t.cairo);
    });
}

TEST(CairoAgreement, Gradients) {
    expectAgreement(kColors, [](Twins& t) {
        // Deliberately out of order: the stops are handed over as end, start, middle, and both
        // sides must sort them.
        const CGFloat locations[] = {1, 0, t.between(0.3, 0.7)};
        const CGPoint start = t.point(), end = t.point();
        const double startRadius = t.below(2) * t.between(0, 40), endRadius = t.between(5, 90),
                     alpha = t.below(2) ? 1 : 0.6;
        // Two in three are radial. Half of those start from a radius of 0, and either circle may
        // lie outside the other.
        const bool radial = t.below(3), extended = t.below(2);
        cairo_pattern_t* pattern =
            radial ? cairo_pattern_create_radial(start.x, start.y, startRadius, end.x, end.y, endRadius)
                   : cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
        // Extended gradients go on in their end colours; the others leave what lies beyond their
        // ends untouched.
        cairo_pattern_set_extend(pattern, extended ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
        std::vector<IPtr<CGColor>> colors;
        for (double location : locations) {
            const double red = t.between(0, 1), green = t.between(0, 1), blue = t.between(0, 1),
                         opacity = t.between(0.3, 1);
            colors.push_back(makeColor(red, green, blue, opacity));
            cairo_pattern_add_color_stop_rgba(pattern, location, red, green, blue, opacity);
        }
        const auto gradient = makeGradient(colors, locations);
        CGContextSetAlpha(t.ours, alpha);
        if (radial)
            CGContextDrawRadialGradient(t.ours, gradient.get(), start, startRadius, end, endRadius,
                                        extended ? kBothEnds : 0);
        else
            CGContextDrawLinearGradient(t.ours, gradient.get(), start, end, extended ? kBothEnds : 0);
        t.paintTheirs(pattern, alpha);
    });
}

void drawImage(Twins& t, bool tiled) {
    const unsigned width = 1 + t.below(40), height = 1 + t.below(40);
    // The pixels are premultiplied: alpha is 128 to 255 and each colour 0 to 127, so no colour
    // exceeds its alpha.
    std::vector<uint32_t> pixels(width * height);
    for (uint32_t& pixel : pixels)
        pixel = (128 + t.below(128)) << 24 | t.below(128) << 16 | t.below(128) << 8 | t.below(128);
    const double scaleX = t.between(1, 3), scaleY = t.between(1, 3), alpha = t.below(2) ? 1 : 0.6;
    const CGRect rect = CGRectMake(t.between(-9, 40), t.between(-9, 40), width * scaleX, height * scaleY);
    CGContextSetAlpha(t.ours, alpha);
    (tiled ? CGContextDrawTiledImage : CGContextDrawImage)(t.ours, rect, makeImage(pixels, width).get());

    // Cairo draws straight from the vector's memory and does not copy it.
    cairo_surface_t* image = cairo_image_surface_create_for_data(reinterpret_cast<uint8_t*>(pixels.data()),
                                                                 CAIRO_FORMAT_ARGB32, static_cast<int>(width),
                                                                 static_cast<int>(height), static_cast<int>(4 * width));
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(image);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
    // For a single image, padding repeats the border pixels, so that the bilinear filter does not
    // fade them into transparency; the clip below then cuts at the edge.
    cairo_pattern_set_extend(pattern, tiled ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
    // Our call puts the first row at the rectangle's greatest y, so Cairo starts there and goes
    // upwards. From here on a unit is one image pixel, and this must precede setting the pattern.
    cairo_translate(t.cairo, rect.origin.x, CGRectGetMaxY(rect));
    cairo_scale(t.cairo, scaleX, -scaleY);
    if (!tiled) {
        cairo_rectangle(t.cairo, 0, 0, width, height);
        cairo_clip(t.cairo);
    }
    t.paintTheirs(pattern, alpha);
    // The context still holds the pattern, and through it the image, after this function returns.
    // Finishing the surface detaches it from the vector, which is about to be destroyed.
    cairo_surface_finish(image);
    cairo_surface_destroy(image);
}

TEST(CairoAgreement, Images) {
    expectAgreement({1.5, 16, 4}, [](Twins& t) { drawImage(t, false); });
    // Tiles cover the whole picture and need no clip; here not a single pixel may be more than 4
    // steps off.
    expectAgreement({1.5, 4, 0}, [](Twins& t) { drawImage(t, true); });
}

} // namespace
} // namespace Korvalune::Test
