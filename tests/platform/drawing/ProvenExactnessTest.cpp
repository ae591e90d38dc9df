// Shapes at the border of what the rasteriser proves from its figures alone: where the winding can take only two
// neighbouring values in a pixel, it sums areas and looks at no row; just past that border, a pixel summed alone would
// be wrong, so each of these fails unless the proof stops there.

#include "tests/platform/drawing/ExactReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

namespace Korvalune::Test {
namespace {

constexpr int kSize = 20;
/// Less than any coverage step, more than the rounding of a coordinate.
constexpr double kHair = 1e-9;

void expectExact(const Shape& shape, const char* name) {
    for (const bool evenOdd : {false, true}) {
        const Surface ours = filled(shape, evenOdd, kSize);
        const Difference off = compare(ours, referenceFill(shape.polygons, evenOdd, kSize, kSize), kSize);
        EXPECT_LE(off.worst, kFillWorst) << name << (evenOdd ? ", even-odd" : ", non-zero") << ": pixel " << off.worstX
                                         << ", " << off.worstY;
    }
}

TEST(ProvenExactness, FiguresThatMeetInAPixelAreLookedAt) {
    const struct {
        const char* name;
        std::function<void(Shape&)> draw;
    } cases[] = {
        // Opposite ways cancel in a pixel that both hold, whether they touch or not.
        {"opposite squares touching at a point",
         [](Shape& s) {
             s.rectangle(3, 3, 10.5, 10.5);
             s.rectangle(10.5, 10.5, 17, 17, false);
         }},
        {"opposite squares a hair apart",
         [](Shape& s) {
             s.rectangle(3, 3, 10.5, 10.5);
             s.rectangle(10.5 + kHair, 10.5 + kHair, 17, 17, false);
         }},
        // One way adds up where two overlap.
        {"squares of one way overlapping at a corner",
         [](Shape& s) {
             s.rectangle(3, 3, 10.75, 10.75);
             s.rectangle(10.25, 10.25, 17, 17);
         }},
        {"nested squares of one way",
         [](Shape& s) {
             s.rectangle(2.5, 2.5, 17.5, 17.5);
             s.rectangle(2.75, 2.75, 17.25, 17.25);
         }},
        // Two edges over the same heights that cross inside a pixel.
        {"a bow tie of two edges",
         [](Shape& s) {
             s.polygon({{3.5, 3}, {16.5, 3}, {3.5, 17}, {12.5, 17}});
         }},
        // It goes round its middle once but for a step back whose loop holds winding that the sums would count.
        {"a side that steps back across itself",
         [](Shape& s) {
             s.polygon({{3, 4}, {13, 6}, {10, 6}, {17, 4}, {17, 16}, {3, 16}});
         }},
        // Of opposite ways and inside the other's box, yet crossing it where it turns in.
        {"a square across a star's notch",
         [](Shape& s) {
             s.polygon({{17, 10}, {12.5, 12.5}, {10, 17}, {7.5, 12.5}, {3, 10}, {7.5, 7.5}, {10, 3}, {12.5, 7.5}});
             s.rectangle(11.5, 11.5, 15.5, 15.5, false);
         }},
        {"a counter whose corners cross the circle round it",
         [](Shape& s) {
             s.circle({10, 10}, 7);
             s.rectangle(4.5, 4.5, 15.5, 15.5, false);
         }},
        {"a circle's counter crossing it",
         [](Shape& s) {
             s.circle({10, 10}, 7);
             s.circle({13.5, 10.5}, 4.25, false);
         }},
    };
    for (const auto& [name, draw] : cases) {
        Shape shape;
        draw(shape);
        expectExact(shape, name);
    }
}

TEST(ProvenExactness, FiguresProvenApartOrNestedStayExact) {
    const struct {
        const char* name;
        std::function<void(Shape&)> draw;
    } cases[] = {
        {"tiles sharing sides at fractional places",
         [](Shape& s) {
             for (double y = 2.3; y < 16; y += 3.7) {
                 for (double x = 1.6; x < 16; x += 3.7)
                     s.rectangle(x, y, x + 3.7, y + 3.7);
             }
         }},
        {"a ring a quarter pixel wide",
         [](Shape& s) {
             s.rectangle(2.5, 2.5, 17.5, 17.5);
             s.rectangle(2.75, 2.75, 17.25, 17.25, false);
         }},
        {"a round letter with its counter",
         [](Shape& s) {
             s.circle({10, 10}, 7.3);
             s.circle({10.4, 9.8}, 5.1, false);
         }},
    };
    for (const auto& [name, draw] : cases) {
        Shape shape;
        draw(shape);
        expectExact(shape, name);
    }
}

/// A star of `points` tips round the middle of the picture, as a closed line.
Polygon star(int points, double outer, double inner) {
    Polygon line;
    for (int i = 0; i < 2 * points; ++i) {
        const double angle = std::numbers::pi * i / points, radius = i % 2 == 0 ? outer : inner;
        line.push_back({kSize / 2.0 + radius * std::cos(angle), kSize / 2.0 + radius * std::sin(angle)});
    }
    return line;
}

// The two outlines of a closed stroke are nested with opposite ways, which is proven where each goes round the middle
// once, the inner nearer; where the inner one goes through the corners and turns back, it is not.
TEST(ProvenExactness, ClosedStrokesStayExactWhetherOrNotTheirOutlinesAreProven) {
    const struct {
        const char* name;
        Polygon line;
        double penWidth;
    } cases[] = {
        // Both outlines go round the middle once, the inner one nearer.
        {"a star", star(7, 8.6, 4.3), 1},
        {"a square", {{3.5, 3.5}, {16.5, 3.5}, {16.5, 16.5}, {3.5, 16.5}}, 2},
        // Its short sides are shorter than the pen, so that the inner outline goes through the corners and turns back
        // round the middle.
        {"a thin triangle", {{3, 9}, {17, 9.5}, {17, 11.2}}, 3},
        {"a square with a corner cut a hair short",
         {{3.5, 3.5}, {16.5, 3.5}, {16.5, 15.5}, {15.5, 16.5}, {3.5, 16.5}},
         3},
    };
    for (const auto& [name, line, penWidth] : cases) {
        for (const CGLineJoin join : {kCGLineJoinMiter, kCGLineJoinRound, kCGLineJoinBevel}) {
            const Surface ours = stroked({line}, true, penWidth, kCGLineCapButt, join, {}, kSize);
            Pen pen(penWidth, kCGLineCapButt, join);
            pen.trace(line, true);
            const Difference off = compare(ours, pen.coverage(kSize, kSize), kSize);
            EXPECT_LE(off.worst, kStrokeWorst)
                << name << ", join " << join << ": pixel " << off.worstX << ", " << off.worstY;
        }
    }
}

/// Lines along an arc of `radius` round the middle of the picture, through `turn` in `count` steps.
Polygon arc(double radius, double turn, int count) {
    Polygon line;
    for (int i = 0; i <= count; ++i) {
        const double angle = turn * i / count;
        line.push_back({kSize / 2.0 + radius * std::cos(angle), kSize / 2.0 + radius * std::sin(angle)});
    }
    return line;
}

/// Two lines of `length` from the left of the picture that meet at a corner of 30 degrees.
Polygon corner(double length) {
    const double along = length * std::cos(std::numbers::pi / 12), across = length * std::sin(std::numbers::pi / 12);
    return {{3 + along, 10 - across}, {3, 10}, {3 + along, 10 + across}};
}

// The stroker tells which rows its outline may cover twice: round the corners whose inner side it could not cut where
// the offsets cross within half of each line, and where lines that are not neighbours come within the pen's reach.
TEST(ProvenExactness, OpenStrokesThatComeBackOnThemselvesAreLookedAt) {
    Polygon tight;
    for (int i = 0; i <= 24; ++i) {
        const double angle = 1.6 * std::numbers::pi * i / 24;
        tight.push_back({10 + 1.4 * std::cos(angle), 10 + 1.4 * std::sin(angle)});
    }
    // At a corner of 30 degrees the offsets of a pen 3 wide cross 1.5 / sin 15 degrees from it, which half of each
    // line must reach.
    const double cutFrom = 2 * 1.5 / std::sin(std::numbers::pi / 12);
    // Along an arc, half of each line exceeds the offsets' ends' distance once its radius is the pen's width.
    constexpr double kArcPen = 3;
    const struct {
        const char* name;
        Polygon line;
        double penWidth;
        std::vector<double> dash;
    } cases[] = {
        // One dash bends round the corner and ends across the line beside it.
        {"a dash ending across another", {{3, 4.5}, {10.25, 12.5}, {17, 4.5}, {17, 12}, {3, 12}}, 1, {5.3, 1.1}},
        // Its inner outline passes the centre of its turns.
        {"a turn tighter than the pen", tight, 3.2, {}},
        {"a zigzag of lines shorter than the pen", {{3, 10}, {4, 8}, {5, 12}, {6, 8}, {7, 12}, {8, 10}}, 2.5, {}},
        {"a corner a hair short of being cut", corner(cutFrom - 1e-6), 3, {}},
        {"a corner a hair past being cut", corner(cutFrom + 1e-6), 3, {}},
        {"an arc just tighter than the pen", arc(kArcPen * (1 - 1e-3), 1.5 * std::numbers::pi, 40), kArcPen, {}},
        {"an arc just looser than the pen", arc(kArcPen * (1 + 1e-3), 1.5 * std::numbers::pi, 40), kArcPen, {}},
        // Its last line ends across its first, far along and round three corners.
        {"a line coming back onto its start", {{3, 3.3}, {17, 3.3}, {17, 17}, {8.5, 17}, {8.5, 4}}, 2, {}},
        // Once round a circle and on, its last dash lies across its first.
        {"a dash ending on the first round a circle", arc(6, 2.1 * std::numbers::pi, 60), 1.5, {7.3, 0.6}},
    };
    for (const auto& [name, line, penWidth, dash] : cases) {
        for (const CGLineJoin join : {kCGLineJoinMiter, kCGLineJoinRound}) {
            const Surface ours = stroked({line}, false, penWidth, kCGLineCapButt, join, dash, kSize);
            Pen pen(penWidth, kCGLineCapButt, join);
            for (const Polygon& piece : dash.empty() ? std::vector<Polygon>{line} : Pen::dashed(line, dash))
                pen.trace(piece, false);
            const Difference off = compare(ours, pen.coverage(kSize, kSize), kSize);
            EXPECT_LE(off.worst, kStrokeWorst)
                << name << ", join " << join << ": pixel " << off.worstX << ", " << off.worstY;
        }
    }
}

} // namespace
} // namespace Korvalune::Test
