#include "tests/platform/drawing/ExactReference.h"
#include "tests/support/RandomFigures.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <random>
#include <span>
#include <type_traits>

namespace Korvalune::Test {
namespace {

/// Writes the picture, white where it is transparent, each pixel as a square of `zoom`.
void writePng(const Surface& surface, const std::string& name, int zoom = 8) {
    const int width = static_cast<int>(surface.width), height = static_cast<int>(surface.pixels.size() / surface.width);
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width * zoom, height * zoom);
    auto* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(image));
    const auto stride = static_cast<size_t>(cairo_image_surface_get_stride(image)) / 4;
    for (int y = 0; y < height * zoom; ++y) {
        for (int x = 0; x < width * zoom; ++x) {
            const auto level = static_cast<uint32_t>(
                255 - surface.alpha(static_cast<size_t>(x / zoom), static_cast<size_t>(y / zoom)));
            data[static_cast<size_t>(y) * stride + static_cast<size_t>(x)] = level * 0x010101;
        }
    }
    cairo_surface_mark_dirty(image);
    cairo_surface_write_to_png(image, (testing::TempDir() + "korvalune-" + name + ".png").c_str());
    cairo_surface_destroy(image);
}

/// A pixel's level that a case states, from 0 for none to 255 for all.
struct KnownLevel {
    size_t x, y;
    int level;
};

/// The seam where two rectangles of opposite direction meet, in the middle of column 10.
Shape seam() {
    Shape shape;
    shape.rectangle(4, 2, 10.5, 12);
    shape.rectangle(10.5, 2, 17, 12, false);
    return shape;
}

TEST(ExactCoverage, ShapesOfOppositeWindingMeetWithoutASeam) {
    for (bool evenOdd : {false, true}) {
        const Surface surface = filled(seam(), evenOdd, 20);
        if (!evenOdd)
            writePng(surface, "seam");
        for (size_t y = 2; y < 12; ++y) {
            for (size_t x = 4; x < 17; ++x)
                ASSERT_GE(surface.alpha(x, y), 253) << x << ", " << y << (evenOdd ? ", even-odd" : ", non-zero");
        }
        EXPECT_EQ(surface.alpha(10, 1), 0);
    }
}

TEST(ExactCoverage, ClipsWithoutASeam) {
    Surface surface(20, 20);
    CGContextAddPath(surface, seam().cgPath());
    CGContextClip(surface);
    CGContextFillRect(surface, CGRectMake(0, 0, 20, 20));
    for (size_t y = 2; y < 12; ++y)
        EXPECT_GE(surface.alpha(10, y), 253) << y;
}

TEST(ExactCoverage, OverlapsCountOnce) {
    // A pixel-high bar along y = 6, drawn as two figures, as one figure there and back, and two bars 0.4 px apart:
    // black on white, rows 5 and 6 have these levels of grey.
    const auto bar = [](Shape& shape, double top) { shape.rectangle(2, top, 18, top + 1); };
    Shape twice, thereAndBack, apart;
    bar(twice, 5.5);
    bar(twice, 5.5);
    thereAndBack.polygon({{2, 5.5}, {18, 5.5}, {18, 6.5}, {2, 6.5}, {2, 5.5}, {18, 5.5}, {18, 6.5}, {2, 6.5}});
    bar(apart, 5.5);
    bar(apart, 5.9);
    const struct {
        const Shape& shape;
        int above, below;
    } cases[] = {{twice, 127, 127}, {thereAndBack, 127, 127}, {apart, 127, 25}};
    for (const auto& [shape, above, below] : cases) {
        const Surface surface = filled(shape, false, 20);
        for (size_t x = 3; x < 17; ++x) {
            ASSERT_NEAR(255 - surface.alpha(x, 5), above, 2) << x << "\n" << surface.picture();
            ASSERT_NEAR(255 - surface.alpha(x, 6), below, 2) << x << "\n" << surface.picture();
        }
    }
}

/// Twice the signed area of a polygon.
double twiceArea(const Polygon& polygon) {
    double sum = 0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const CGPoint a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        sum += a.x * b.y - a.y * b.x;
    }
    return sum;
}

/// The part of a polygon inside a convex one, cut side by side: exact but for rounding.
Polygon clipped(Polygon subject, const Polygon& window) {
    const double turn = twiceArea(window) > 0 ? 1 : -1;
    for (size_t i = 0; i < window.size() && !subject.empty(); ++i) {
        const CGPoint a = window[i], b = window[(i + 1) % window.size()];
        const auto side = [&](CGPoint p) { return turn * ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)); };
        Polygon kept;
        for (size_t j = 0; j < subject.size(); ++j) {
            const CGPoint p = subject[j], q = subject[(j + 1) % subject.size()];
            const double sp = side(p), sq = side(q);
            if (sp >= 0)
                kept.push_back(p);
            if ((sp < 0) != (sq < 0))
                kept.push_back(p + (q + p * -1) * (sp / (sp - sq)));
        }
        subject = std::move(kept);
    }
    return subject;
}

/// Each pixel's coverage by two convex figures of one orientation: their union under the non-zero rule, and what only
/// one of them covers under even-odd.
Coverages exactPairFill(const Polygon& a, const Polygon& b, bool evenOdd, int size) {
    Coverages coverages(size, size);
    const Polygon both = clipped(a, b);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const Polygon pixel{{1.0 * x, 1.0 * y}, {x + 1.0, 1.0 * y}, {x + 1.0, y + 1.0}, {1.0 * x, y + 1.0}};
            const auto area = [&](const Polygon& figure) { return std::abs(twiceArea(clipped(figure, pixel))) / 2; };
            coverages.values[static_cast<size_t>(y * size + x)] =
                area(a) + area(b) - (evenOdd ? 2 : 1) * (both.empty() ? 0 : area(both));
        }
    }
    return coverages;
}

TEST(ExactCoverage, NearLevelEdgesThatEndNearARowsBorderOrEachOtherKeepTheirArea) {
    // Two quadrilaterals that overlap almost wholly, whose top and bottom edges are nearly level and end a few
    // thousandths of a pixel from a row's border, on either side, and from the other's ends. Where both pass through a
    // pixel its sums are not its coverage, and the row must be cut at every height where an edge ends: a few
    // thousandths of a pixel along a whole pixel are two levels. Each pixel is its area worked out exactly, to the
    // rounding of a level.
    constexpr int kSize = 24;
    std::mt19937 random(7);
    const auto near = [&] { return std::uniform_real_distribution(0.001, 0.009)(random); };
    for (int round = 0; round < 32; ++round) {
        const double top = 3 + round % 5, bottom = top + 9 + round % 3;
        // The first's edges end a few thousandths inside or outside a row's border, the second's a few thousandths
        // further in, or out, than those.
        const double in = round % 2 ? 1 : -1, further = round % 4 < 2 ? 1 : -1;
        const double topLeft = top + in * near(), topRight = top + in * near();
        const double bottomLeft = bottom - in * near(), bottomRight = bottom - in * near();
        const Polygon first{{1, topLeft}, {23, topRight}, {22.5, bottomRight}, {1.5, bottomLeft}};
        const Polygon second{{1.25, topLeft + further * near()},
                             {22.75, topRight + further * near()},
                             {22.25, bottomRight - further * near()},
                             {1.75, bottomLeft - further * near()}};
        Shape shape;
        shape.polygon({first[0], first[1], first[2], first[3]});
        shape.polygon({second[0], second[1], second[2], second[3]});
        for (const bool evenOdd : {false, true}) {
            const Difference difference =
                compare(filled(shape, evenOdd, kSize), exactPairFill(first, second, evenOdd, kSize));
            EXPECT_LE(difference.worst, 1) << "round " << round << (evenOdd ? ", even-odd" : ", non-zero") << " at "
                                           << difference.worstX << ", " << difference.worstY;
        }
    }
}

/// Random figures, as the drawing layer's paths and the reference's polygons.
class RandomShapes : public Testing::RandomFigures<CGPoint> {
public:
    /// Two figures of lines and curves, which overlap and cross themselves.
    Shape figures(double size) {
        Shape shape;
        for (int figure = 0; figure < 2; ++figure)
            addFigure(shape, size, 5, 0);
        return shape;
    }
};

void expectClose(const Surface& ours, const Coverages& reference, int worst, double ink, const std::string& what) {
    const Difference difference = compare(ours, reference);
    EXPECT_LE(difference.worst, worst) << what << " at " << difference.worstX << ", " << difference.worstY;
    EXPECT_LE(difference.inkError, ink) << what;
}

TEST(ExactCoverage, RandomFillsMatchTheReference) {
    constexpr int kSize = 48;
    RandomShapes shapes;
    for (int round = 0; round < 60; ++round) {
        const bool evenOdd = round % 2;
        const Shape shape = shapes.figures(kSize);
        expectClose(filled(shape, evenOdd, kSize), referenceFill(shape.polygons, evenOdd, kSize, kSize), kFillWorst,
                    kFillInk, "round " + std::to_string(round));
    }
}

TEST(ExactCoverage, SingleFiguresMatchTheReference) {
    // A figure alone that does not cross itself needs no mending, so one that does must not be taken for it: figures
    // of random lines and curves within the picture, stars of random radii once round their centre, which are
    // simple, and stars that go round it twice.
    constexpr int kSize = 48;
    RandomShapes shapes;
    for (int round = 0; round < 48; ++round) {
        Shape shape;
        if (round % 3 == 0) {
            shapes.addFigure(shape, kSize, 6, 4);
        } else {
            const int times = round % 3, corners = 5 + 2 * (round % 5);
            const CGPoint centre{shapes.between(20, 28), shapes.between(20, 28)};
            for (int i = 0; i < corners; ++i) {
                const double angle = 2 * std::numbers::pi * times * i / corners + shapes.between(0, 0.3);
                const CGPoint corner = centre + CGPoint{std::cos(angle), std::sin(angle)} * shapes.between(4, 18);
                i == 0 ? shape.moveTo(corner) : shape.lineTo(corner);
            }
            shape.close();
        }
        const bool evenOdd = round % 4 >= 2;
        expectClose(filled(shape, evenOdd, kSize), referenceFill(shape.polygons, evenOdd, kSize, kSize), kFillWorst,
                    kFillInk, "round " + std::to_string(round));
    }
}

TEST(ExactCoverage, AFigureDrawnTwiceLooksAsDrawnOnce) {
    constexpr int kSize = 48;
    RandomShapes shapes;
    for (int round = 0; round < 20; ++round) {
        Shape shape = shapes.figures(kSize);
        const Surface once = filled(shape, false, kSize);
        shape.repeat();
        const Surface twice = filled(shape, false, kSize);
        // Drawn twice, every pixel of the outline is worked out exactly, and drawn once most are summed: they agree
        // to the rounding of a level.
        for (size_t i = 0; i < once.pixels.size(); ++i)
            ASSERT_NEAR(once.pixels[i] >> 24, twice.pixels[i] >> 24, 1) << "round " << round << ", pixel " << i;
    }
}

TEST(ExactCoverage, CopiesOfAFigureMatchTheReference) {
    // Copies of a figure in one place are taken as one edge of their summed winding, which steps by their number: by
    // the non-zero rule they cover as the figure does, and by the even-odd rule as it does or, for an even number of
    // them, not at all.
    constexpr int kSize = 48;
    RandomShapes shapes;
    const Coverages none = referenceFill({}, false, kSize, kSize);
    for (int round = 0; round < 12; ++round) {
        const Shape shape = shapes.figures(kSize);
        const bool evenOdd = round % 2;
        const Coverages once = referenceFill(shape.polygons, evenOdd, kSize, kSize);
        for (const int copies : {2, 3, 1000}) {
            Surface surface(kSize, kSize);
            for (int i = 0; i < copies; ++i)
                CGContextAddPath(surface, shape.cgPath());
            CGContextDrawPath(surface, evenOdd ? kCGPathEOFill : kCGPathFill);
            expectClose(surface, evenOdd && copies % 2 == 0 ? none : once, kFillWorst, kFillInk,
                        "round " + std::to_string(round) + ", " + std::to_string(copies) + " copies");
        }
    }
}

TEST(ExactCoverage, CopiesAmongOtherEdgesMatchTheReference) {
    // Each shape is drawn its number of times in one path, and by the non-zero rule covers as it does once. Copies
    // beyond the most that one edge stands for start on another; an edge that takes copies is a run of its own beside
    // the figures' other edges; copies that cancel add nothing, however many crossings they would add to their row.
    const auto zigzag = [](Shape& shape, std::vector<CGPoint> points, bool andBack) {
        if (andBack)
            points.insert(points.end(), points.rbegin() + 1, points.rend() - 1);
        shape.moveTo(points[0]);
        for (const CGPoint& point : std::span(points).subspan(1))
            shape.lineTo(point);
        shape.close();
    };
    // Between y = 10 and 11: a zigzag that goes right along the row, and one whose every line crosses most others.
    std::vector<CGPoint> along, across;
    for (int i = 0; i < 10; ++i)
        along.push_back({2 + 2.0 * i, i % 2 ? 11.0 : 10.0});
    for (int i = 0; i < 24; ++i)
        across.push_back(i % 2 ? CGPoint{22.5 - 0.9 * i, 11} : CGPoint{1 + 0.9 * i, 10});
    Shape bar, sharedEdge, cancelling;
    bar.rectangle(0.5, 0, 1.25, 4);
    sharedEdge.polygon({{12.75, 18.75}, {17, 9.75}, {3.25, 4}});
    sharedEdge.polygon({{18.75, 8.25}, {17, 9.75}, {3.25, 4}, {24, 19.5}});
    zigzag(cancelling, along, false);
    zigzag(cancelling, across, true);
    const struct {
        const char* what;
        const Shape& shape;
        int copies;
        KnownLevel known;
    } cases[] = {
        {"a bar 40,000 times", bar, 40000, {1, 1, 64}},
        {"an edge shared by two figures", sharedEdge, 1, {16, 9, 117}},
        {"a zigzag beside one drawn there and back", cancelling, 1, {11, 10, 57}},
    };
    constexpr int kSize = 24;
    for (const auto& [what, shape, copies, known] : cases) {
        Surface surface(kSize, kSize);
        for (int i = 0; i < copies; ++i)
            CGContextAddPath(surface, shape.cgPath());
        CGContextDrawPath(surface, kCGPathFill);
        const Coverages reference = referenceFill(shape.polygons, false, kSize, kSize);
        expectClose(surface, reference, kFillWorst, kFillInk, what);
        const auto [x, y, level] = known;
        EXPECT_EQ(std::lround(255 * reference.values[y * kSize + x]), level) << what;
        EXPECT_NEAR(surface.alpha(x, y), level, 1) << what;
    }
}

/// Icon-like shapes, in a square of 24 units.
std::vector<std::pair<std::string, Shape>> icons(CGAffineTransform placement) {
    std::vector<std::pair<std::string, Shape>> all;
    const auto add = [&](const char* name, auto draw) {
        Shape shape(placement);
        draw(shape);
        all.emplace_back(name, std::move(shape));
    };
    add("letter A", [](Shape& s) {
        s.polygon({{3, 21}, {10, 3}, {14, 3}, {21, 21}, {17, 21}, {15.5, 16.5}, {8.5, 16.5}, {7, 21}});
        s.polygon({{9.7, 13}, {14.3, 13}, {12, 6.5}});
    });
    add("letter O", [](Shape& s) {
        s.circle({12, 12}, 9);
        s.circle({12, 12}, 5.5, false);
    });
    add("rounded rectangle with cut-outs", [](Shape& s) {
        s.roundedRectangle(2, 3, 22, 21, 4);
        s.rectangle(5, 6, 11, 12, false);
        s.circle({16, 15}, 3.2, false);
    });
    add("touching squares", [](Shape& s) {
        s.rectangle(3, 3, 12, 12);
        s.rectangle(12, 3, 21, 12, false);
        s.rectangle(3, 12, 12, 21, false);
        s.rectangle(12, 12, 21, 21);
    });
    add("shapes that touch", [](Shape& s) {
        s.circle({8, 8}, 5);
        s.rectangle(13, 3, 21, 13, false);
        s.polygon({{3, 21}, {13, 13}, {21, 21}});
    });
    return all;
}

TEST(ExactCoverage, IconsMatchTheReference) {
    const double turn = std::numbers::pi / 6;
    const struct {
        int size;
        CGAffineTransform placement;
    } sizes[] = {{24, CGAffineTransformIdentity},
                 {96, CGAffineTransformConcat({std::cos(turn), std::sin(turn), -std::sin(turn), std::cos(turn), 0, 0},
                                              {3.2, 0, 0, 3.2, 44, -14})}};
    for (const auto& [size, placement] : sizes) {
        for (const auto& [name, shape] : icons(placement)) {
            for (bool evenOdd : {false, true}) {
                expectClose(filled(shape, evenOdd, size), referenceFill(shape.polygons, evenOdd, size, size),
                            kFillWorst, kFillInk, name + " at " + std::to_string(size) + (evenOdd ? " even-odd" : ""));
            }
        }
    }
}

/// A zigzag round a centre, whose inner corners are sharp.
Polygon star(double size, size_t corners) {
    Polygon points;
    for (size_t i = 0; i < corners; ++i) {
        const double angle = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(corners) + 0.1;
        const double radius = size * (i % 2 ? 0.22 : 0.42);
        points.push_back({size / 2 + radius * std::cos(angle), size / 2 + radius * std::sin(angle)});
    }
    return points;
}

TEST(ExactCoverage, StrokesMatchTheReference) {
    constexpr int kSize = 48;
    RandomShapes shapes;
    for (double width : {0.5, 1.0, 2.0, 4.0}) {
        for (const CGLineCap cap : {kCGLineCapButt, kCGLineCapRound, kCGLineCapSquare}) {
            for (const CGLineJoin join : {kCGLineJoinMiter, kCGLineJoinRound, kCGLineJoinBevel}) {
                const std::string what = "width " + std::to_string(width) + ", cap " + std::to_string(cap) + ", join " +
                                         std::to_string(join);
                const Polygon line = shapes.line(kSize, 7), corners = star(kSize, 18);
                Pen open(width, cap, join), closed(width, cap, join);
                open.trace(line, false);
                closed.trace(corners, true);
                expectClose(stroked({line}, false, width, cap, join, {}, kSize), open.coverage(kSize, kSize),
                            kStrokeWorst, kStrokeInk, what + ", open");
                expectClose(stroked({corners}, true, width, cap, join, {}, kSize), closed.coverage(kSize, kSize),
                            kStrokeWorst, kStrokeInk, what + ", closed");

                const std::vector<double> dash{shapes.between(3, 9), shapes.between(2, 6)};
                Pen dashes(width, cap, join);
                for (const Polygon& piece : Pen::dashed(line, dash))
                    dashes.trace(piece, false);
                expectClose(stroked({line}, false, width, cap, join, dash, kSize), dashes.coverage(kSize, kSize),
                            kStrokeWorst, kStrokeInk, what + ", dashed");
            }
        }
    }
}

TEST(ExactCoverage, DenseWaveformsMatchTheReference) {
    // Many pieces meet in each pixel of a noisy trace, where coverage comes from sub-rows and, inside the stroke, from
    // the sums once the winding provably never reaches nothing.
    constexpr int kSize = 48, kPoints = 400;
    constexpr double kNoise = 12;
    std::mt19937 random(23);
    std::uniform_real_distribution<double> noise(-kNoise, kNoise);
    Polygon trace;
    for (int i = 0; i < kPoints; ++i)
        trace.push_back({4 + 40.0 * i / kPoints, kSize / 2.0 + noise(random)});
    for (const double width : {1.0, 2.5}) {
        Pen pen(width, kCGLineCapButt, kCGLineJoinMiter);
        pen.trace(trace, false);
        expectClose(stroked({trace}, false, width, kCGLineCapButt, kCGLineJoinMiter, {}, kSize),
                    pen.coverage(kSize, kSize), kStrokeWorst, kStrokeInk, "stroked " + std::to_string(width));
    }
    Shape closed;
    closed.moveTo(trace[0]);
    for (const CGPoint& point : std::span(trace).subspan(1))
        closed.lineTo(point);
    closed.close();
    for (const bool evenOdd : {false, true}) {
        expectClose(filled(closed, evenOdd, kSize), referenceFill(closed.polygons, evenOdd, kSize, kSize), kFillWorst,
                    kFillInk, evenOdd ? "filled even-odd" : "filled non-zero");
    }
}

TEST(ExactCoverage, OverlappingStrokesCountOnce) {
    // A thin line that crosses itself and turns sharply, and one stroked twice along the same way.
    const Polygon line{{4, 20}, {28, 4}, {28, 28}, {8, 6}, {30, 14}};
    Pen pen(1, kCGLineCapButt, kCGLineJoinMiter);
    pen.trace(line, false);
    const Surface surface = stroked({line, line}, false, 1, kCGLineCapButt, kCGLineJoinMiter, {}, 32);
    writePng(surface, "overlapping-strokes");
    expectClose(surface, pen.coverage(32, 32), kStrokeWorst, kStrokeInk, "overlapping strokes");
}

TEST(ExactCoverage, CurvesThatTurnSharplyAtAnEndKeepTheirCapsAndStroke) {
    // Each curve sets off from an end, or arrives at one, along a tangent that its first or last flattened piece
    // leaves sharply: most turn right back within that piece. The pen covers what lies within its radius of the curve
    // and the round caps; with other caps it still covers all that it sweeps round the turn, on the way out and on
    // the way back. Three points make a quadratic curve, four a cubic one. A closed figure may go out and back within
    // a pixel, so that its flattened lines come to nothing: the pen still turns round the far end of the curve.
    const struct {
        const char* what;
        std::vector<CGPoint> points;
        CGLineCap cap;
        bool closed = false;
        double width = 2;
        CGLineJoin join = kCGLineJoinRound;
    } cases[] = {
        {"quadratic, start turns back", {{2, 3}, {2, 2.5}, {2, 9}}, kCGLineCapRound},
        {"quadratic along a row, start turns back", {{9.75, 2}, {10, 2}, {2, 2}}, kCGLineCapRound},
        {"quadratic, end turns back", {{2, 9}, {2, 2.5}, {2, 3}}, kCGLineCapRound},
        {"cubic, start turns back", {{12, 4}, {12, 3.5}, {12, 9}, {12, 13}}, kCGLineCapRound},
        {"cubic, end turns back", {{3, 13}, {9, 13}, {13.5, 13}, {13, 13}}, kCGLineCapRound},
        {"bent quadratic, start turns back", {{2, 3}, {2, 2.5}, {3, 9}}, kCGLineCapButt},
        {"bent quadratic, start turns back", {{2, 3}, {2, 2.5}, {3, 9}}, kCGLineCapSquare},
        {"bent quadratic, end turns back", {{3, 9}, {2, 2.5}, {2, 3}}, kCGLineCapButt},
        {"bent quadratic, end turns back", {{3, 9}, {2, 2.5}, {2, 3}}, kCGLineCapSquare},
        {"bent cubic, both ends turn back", {{12, 4}, {12.5, 3.5}, {3.5, 13}, {4, 12.5}}, kCGLineCapButt},
        {"cubic, start bends a quarter turn", {{4, 12}, {4.2, 12}, {4, 3}, {4, 2}}, kCGLineCapButt},
        {"cubic, start bends a quarter turn", {{4, 12}, {4.2, 12}, {4, 3}, {4, 2}}, kCGLineCapSquare},
        {"cubic, end bends a quarter turn", {{4, 2}, {4, 3}, {4.2, 12}, {4, 12}}, kCGLineCapButt},
        {"cubic, end bends a quarter turn", {{4, 2}, {4, 3}, {4.2, 12}, {4, 12}}, kCGLineCapSquare},
        {"closed quadratic, out and back within a pixel",
         {{2, 2.47135}, {2, 2.5}, {2, 2.47135}},
         kCGLineCapButt,
         true,
         1,
         kCGLineJoinBevel},
    };
    constexpr int kSize = 16;
    for (const auto& [what, points, cap, closed, width, join] : cases) {
        const Figure figure{points[0], {Polygon(points.begin() + 1, points.end())}, closed};
        const Surface surface = stroked(figure.path().get(), width, cap, join, {}, kSize);
        // Round joins between the fine pieces are the pen swept along the curve. Where a curve lies on one straight
        // line, its turn has no outer side to choose, so round caps are checked against discs all along it.
        const auto [line, smooth] = figure.finely();
        Pen pen(width, cap, join);
        pen.trace(line, closed, smooth);
        if (cap == kCGLineCapRound) {
            for (const CGPoint& point : line)
                pen.addDisc(point);
        }
        expectClose(surface, pen.coverage(kSize, kSize), kTurnWorst, kStrokeInk,
                    std::string(what) + ", cap " + std::to_string(cap) + "\n" + surface.picture());
    }
}

TEST(ExactCoverage, MitersBesideCurvesReachTheirCorners) {
    // Where a curve meets a corner, its flattened line leaves the corner a little apart from its tangent, along
    // which the miter runs: the pen turns from the one to the other, whose edges meet far from the corner at the
    // miter's tip. On the last figure the curve turns from its line by a hair, which still moves that tip.
    const struct {
        int size;
        Figure figure;
        double width = 2;
        std::optional<KnownLevel> known = {};
    } cases[] = {
        {36,
         {{23.3136, 19.2151},
          {{{19.2834, 18.0808}, {15.6389, 15.7541}, {12.896, 12.476}},
           {{12.9378, 12.5708}, {12.9798, 12.6655}, {13.0218, 12.7602}}}}},
        {27, {{12.929, 12.0916}, {{{13.925, 12.4223}, {14.6785, 13.2514}, {14.91, 14.28}}, {{14.91, 14.2799}}}}},
        {20, {{2, 16}, {{{6, 16.11}, {10, 16.11}, {14, 16}}, {{2, 13.8}}}}, 4, {{14, 17, 252}}},
    };
    for (const auto& [size, figure, width, known] : cases) {
        const Surface surface = stroked(figure.path().get(), width, kCGLineCapButt, kCGLineJoinMiter, {}, size);
        const auto [line, smooth] = figure.finely();
        Pen pen(width, kCGLineCapButt, kCGLineJoinMiter);
        pen.trace(line, false, smooth);
        const std::string what = "size " + std::to_string(size) + "\n" + surface.picture();
        const Coverages reference = pen.coverage(size, size);
        expectClose(surface, reference, kTurnWorst, kStrokeInk, what);
        if (known) {
            const auto [x, y, level] = *known;
            EXPECT_EQ(std::lround(255 * reference.values[y * static_cast<size_t>(size) + x]), level) << x << ", " << y;
            EXPECT_NEAR(surface.alpha(x, y), level, 1) << x << ", " << y << ", " << what;
        }
    }
}

TEST(ExactCoverage, DashesAlongCurvesKeepTheirPlace) {
    // Dashes are measured along the curves, which their flattened lines cut short: on the first path a dash of a
    // twentieth of a pixel begins just before its end, and shows as a dot of the round pen there. The butt and square
    // ends of dashes that end within a curve lie across the curve at their place along it, not across the line that
    // stands for it: on the sixth path dashes of no length square the curve between dashes that end within it. A closed
    // figure's closing curve is measured too, and a curve so long that it is halved before it is flattened is measured
    // along each half from where that half begins. A dash's end lies on the curve, not on the line that cuts it short:
    // the short piece from a cut on the line to the line's end would run askew to the curve, and on the third and
    // fourth paths the wide pen's edge would reach past a butt end by up to 53 levels.
    const struct {
        int size;
        Figure figure;
        double width;
        CGLineCap cap;
        std::vector<double> dash;
        std::optional<KnownLevel> known = {};
        /// Enough for the reference's lines to follow the curves within a hair, and to measure them.
        int curvePieces = kCurvePieces;
        int worst = kStrokeWorst;
        CGLineJoin join = kCGLineJoinRound;
        double phase = 0;
    } cases[] = {
        {24,
         {{10.75, 18},
          {{{10.75, 22.5}, {10, 22.5}},
           {{15.875, 25.5}, {6.5, 17}},
           {{6.5, 13.5}, {4.5, 10}, {2.5, 10}},
           {{2.5, 2.5}}}},
         2,
         kCGLineCapRound,
         {0, 1.31329, 4.24211, 0, 4.28903, 5.41931}},
        {32,
         {{11.5, 17.5},
          {{{27.5, 16}, {3.5, 28.5}, {3, 9}}, {{8, 21}, {12.5, 29.5}, {10, 11.5}}, {{5, 5}, {30.5, 17.5}}}},
         3,
         kCGLineCapButt,
         {2.63339, 1.34757}},
        {32, {{4, 16}, {{{28, 16}}, {{28, 2}, {4, 2}, {4, 16}}}, true}, 6, kCGLineCapButt, {2.6, 1.35}, {{1, 15, 144}}},
        {32, {{4, 16}, {{{28, 16}}, {{28, 2}, {4, 2}, {4, 16}}}}, 6, kCGLineCapButt, {2.6, 1.35}},
        {32,
         {{-300, 20}, {{{-100, -150}, {100, 190}, {300, 12}}}},
         2,
         kCGLineCapButt,
         {3.3, 2.1},
         {{2, 20, 0}},
         32 * kCurvePieces},
        {32,
         {{27.48, 12.10},
          {{{3.03, 16.83}, {4.83, 11.30}, {28.12, 23.01}},
           {{12.36, 4.08}, {27.09, 4.35}, {17.11, 11.37}},
           {{17.23, 27.83}}}},
         2,
         kCGLineCapButt,
         {8.1681, 1.7411}},
        {16,
         {{2, 2.5}, {{{2, 5.5}, {5, 6}}}},
         2,
         kCGLineCapSquare,
         {0, 0.836893, 0.338344, 0, 0},
         {},
         kCurvePieces,
         kStrokeWorst,
         kCGLineJoinBevel,
         -4.64588},
        {16,
         {{2.5, 3},
          {{{2, 2}, {10, 14}, {4.5, 10}}, {{10.5, 10}}, {{8, 10}, {8, 14.5}, {11.5, 10}}, {{11, 10}, {11, 10.5}}}},
         2,
         kCGLineCapButt,
         {0, 5.22657, 4.62},
         {},
         kCurvePieces,
         kStrokeWorst,
         kCGLineJoinRound,
         1.06409},
    };
    for (const auto& [size, figure, width, cap, dash, known, curvePieces, worst, join, phase] : cases) {
        const Surface surface =
            stroked(figure.path().get(), width, cap, join, dash, size, CGAffineTransformIdentity, phase);
        // The pen covers all that lies within its radius of each dash, and its caps; between the fine pieces of a
        // curve, bevels fall short of that by far less than a level. A closed figure's last dash runs on into its
        // first where the pattern is in a dash at its start. Only the dashes that come near the picture are traced.
        Polygon line = figure.finely(curvePieces).first;
        if (figure.closed)
            line.push_back(line[0]);
        std::vector<Polygon> pieces = Pen::dashed(line, dash, phase);
        if (figure.closed && pieces.size() > 1 && pieces.back().back().x == line[0].x &&
            pieces.back().back().y == line[0].y) {
            pieces.back().insert(pieces.back().end(), pieces[0].begin() + 1, pieces[0].end());
            pieces.erase(pieces.begin());
        }
        Pen pen(width, cap, join);
        for (const Polygon& piece : pieces) {
            if (std::ranges::any_of(piece, [&](CGPoint p) {
                    return p.x > -width && p.y > -width && p.x < size + width && p.y < size + width;
                }))
                pen.trace(piece, false);
        }
        const std::string what = "cap " + std::to_string(cap) + "\n" + surface.picture();
        const Coverages reference = pen.coverage(size, size);
        expectClose(surface, reference, worst, kStrokeInk, what);
        if (known) {
            const auto [x, y, level] = *known;
            EXPECT_EQ(std::lround(255 * reference.values[y * static_cast<size_t>(size) + x]), level) << x << ", " << y;
            EXPECT_NEAR(surface.alpha(x, y), level, 1) << x << ", " << y << ", " << what;
        }
    }
}

TEST(ExactCoverage, FiguresFarSmallerThanThePenMatchTheReference) {
    // Each line of these figures is far shorter than the pen is wide, so that the pen's sides cross and each join's
    // corner lies beyond the lines round it.
    const struct {
        Figure figure;
        double width;
        CGLineCap cap;
        CGLineJoin join;
    } cases[] = {
        {{{2.16542, 2.87369}, {{{2.25, 2.89595}, {2.16882, 2.84536}, {2.19377, 2.88266}}, {{2, 2.8719}}}, true},
         2,
         kCGLineCapRound,
         kCGLineJoinBevel},
    };
    constexpr int kSize = 16;
    for (const auto& [figure, width, cap, join] : cases) {
        const Surface surface = stroked(figure.path().get(), width, cap, join, {}, kSize);
        const auto [line, smooth] = figure.finely();
        Pen pen(width, cap, join);
        pen.trace(line, figure.closed, smooth);
        expectClose(surface, pen.coverage(kSize, kSize), kStrokeWorst, kStrokeInk, surface.picture());
    }
}

TEST(ExactCoverage, AliasedRoundEndsPaintTheCentresWithinThePen) {
    // Without antialiasing a pixel is painted when its centre lies inside the outline. A round pen covers what lies
    // within its radius of the line: each such centre is painted, and none further than the flatness beyond it. The
    // first line's end is 1.9455 pixels from the centre of pixel 10, 0, within the cap's radius of 1.9765.
    constexpr int kSize = 16;
    // How far the lines that stand for arcs may stray from them, and how near the pen's edge a centre may lie and be
    // painted or not as rounding errors have it.
    constexpr double kFlatness = 0.05, kRounding = 1e-9;
    const struct {
        Polygon line;
        double width;
        bool closed = false;
    } fixed[] = {
        {{{10.180637923342658, 2.4189882138178191}, {2, 2}}, 3.9529348387644494},
    };
    std::vector<std::remove_cvref_t<decltype(fixed[0])>> cases(std::begin(fixed), std::end(fixed));
    std::mt19937 random(28);
    std::uniform_real_distribution<double> coordinate(1, kSize - 1), width(1, 6);
    for (int i = 0; i < 300; ++i) {
        Polygon line;
        for (size_t points = 2 + i % 3; points > 0; --points)
            line.push_back({coordinate(random), coordinate(random)});
        cases.push_back({line, width(random), i % 4 == 3});
    }
    for (const auto& [line, width, closed] : cases) {
        const Surface surface = stroked({line}, closed, width, kCGLineCapRound, kCGLineJoinRound, {}, kSize,
                                        CGAffineTransformIdentity, false);
        int missed = 0, added = 0;
        for (size_t y = 0; y < kSize; ++y) {
            for (size_t x = 0; x < kSize; ++x) {
                const double distance = distanceTo(line, closed, {x + 0.5, y + 0.5});
                missed += distance < width / 2 - kRounding && surface.alpha(x, y) != 255;
                added += distance > width / 2 + kFlatness && surface.alpha(x, y) != 0;
            }
        }
        EXPECT_EQ(missed, 0) << "width " << width << " from " << line[0].x << ", " << line[0].y << "\n"
                             << surface.picture();
        EXPECT_EQ(added, 0) << "width " << width << " from " << line[0].x << ", " << line[0].y << "\n"
                            << surface.picture();
    }
}

} // namespace
} // namespace Korvalune::Test
