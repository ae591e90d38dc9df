#include "tests/platform/drawing/Surface.h"
#include "tests/support/RandomFigures.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>

namespace Korvalune::Test {
namespace {

/// Sub-rows of each pixel in which the reference is exact in x.
constexpr int kSubRows = 128;
/// Straight pieces of each curve in the reference, far finer than the drawing layer's.
constexpr int kCurvePieces = 128;

using Polygon = std::vector<CGPoint>;

CGPoint operator+(CGPoint a, CGPoint b) {
    return {a.x + b.x, a.y + b.y};
}

CGPoint operator*(CGPoint a, double factor) {
    return {a.x * factor, a.y * factor};
}

/// Figures of lines and cubic curves, each closed, handed to the drawing layer as they are and to the reference
/// flattened finely.
class Shape {
public:
    explicit Shape(CGAffineTransform placement = CGAffineTransformIdentity) : placement(placement) {}

    void moveTo(CGPoint p) {
        CGPathMoveToPoint(path.get(), &placement, p.x, p.y);
        polygons.push_back({placed(p)});
        current = p;
    }

    void lineTo(CGPoint p) {
        CGPathAddLineToPoint(path.get(), &placement, p.x, p.y);
        polygons.back().push_back(placed(p));
        current = p;
    }

    void curveTo(CGPoint a, CGPoint b, CGPoint c) {
        CGPathAddCurveToPoint(path.get(), &placement, a.x, a.y, b.x, b.y, c.x, c.y);
        for (int i = 1; i <= kCurvePieces; ++i) {
            const double t = static_cast<double>(i) / kCurvePieces, u = 1 - t;
            polygons.back().push_back(
                placed(current * (u * u * u) + a * (3 * u * u * t) + b * (3 * u * t * t) + c * (t * t * t)));
        }
        current = c;
    }

    void close() { CGPathCloseSubpath(path.get()); }

    void polygon(std::initializer_list<CGPoint> corners) {
        moveTo(*corners.begin());
        for (const CGPoint& corner : std::span(corners).subspan(1))
            lineTo(corner);
        close();
    }

    void rectangle(double left, double top, double right, double bottom, bool clockwise = true) {
        if (clockwise)
            polygon({{left, top}, {right, top}, {right, bottom}, {left, bottom}});
        else
            polygon({{left, top}, {left, bottom}, {right, bottom}, {right, top}});
    }

    /// Four cubic quarters, as round as they can be.
    void circle(CGPoint center, double radius, bool clockwise = true) {
        constexpr double kHandle = 0.5522847498;
        const double turn = clockwise ? 1 : -1;
        const auto at = [&](double x, double y) {
            return CGPoint{center.x + radius * x, center.y + radius * turn * y};
        };
        moveTo(at(1, 0));
        curveTo(at(1, kHandle), at(kHandle, 1), at(0, 1));
        curveTo(at(-kHandle, 1), at(-1, kHandle), at(-1, 0));
        curveTo(at(-1, -kHandle), at(-kHandle, -1), at(0, -1));
        curveTo(at(kHandle, -1), at(1, -kHandle), at(1, 0));
        close();
    }

    void roundedRectangle(double left, double top, double right, double bottom, double radius) {
        constexpr double kHandle = 0.5522847498 * 1;
        const double r = radius, h = radius * (1 - kHandle);
        moveTo({left + r, top});
        lineTo({right - r, top});
        curveTo({right - h, top}, {right, top + h}, {right, top + r});
        lineTo({right, bottom - r});
        curveTo({right, bottom - h}, {right - h, bottom}, {right - r, bottom});
        lineTo({left + r, bottom});
        curveTo({left + h, bottom}, {left, bottom - h}, {left, bottom - r});
        lineTo({left, top + r});
        curveTo({left, top + h}, {left + h, top}, {left + r, top});
        close();
    }

    /// The same figures once more.
    void repeat() {
        CGPathAddPath(path.get(), nullptr, path.get());
        const size_t count = polygons.size();
        for (size_t i = 0; i < count; ++i)
            polygons.push_back(polygons[i]);
    }

    CGPathRef cgPath() const { return path.get(); }

    /// In device pixels, closed.
    std::vector<Polygon> polygons;

private:
    CGPoint placed(CGPoint p) const { return CGPointApplyAffineTransform(p, placement); }

    CGAffineTransform placement;
    IPtr<CGPath> path = adopt(CGPathCreateMutable());
    CGPoint current{};
};

/// Coverage, from 0 to 1, for each pixel of a picture.
struct Coverages {
    Coverages(int width, int height) : width(width), height(height), values(static_cast<size_t>(width * height)) {}

    /// Adds the part of the sub-row at `row` that lies from `from` to `to`.
    void addSpan(int row, double from, double to) {
        from = std::clamp(from, 0.0, static_cast<double>(width));
        to = std::clamp(to, 0.0, static_cast<double>(width));
        for (int x = static_cast<int>(from); x < width && x < to; ++x)
            values[static_cast<size_t>(row * width + x)] +=
                (std::min(to, x + 1.0) - std::max(from, 1.0 * x)) / kSubRows;
    }

    /// Calls `spans(y)` at the middle of each sub-row, which answers sorted, disjoint (from, to) pairs.
    template <typename Spans>
    void addSubRows(Spans spans) {
        for (int row = 0; row < height; ++row) {
            for (int sub = 0; sub < kSubRows; ++sub) {
                for (const auto& [from, to] : spans(row + (sub + 0.5) / kSubRows))
                    addSpan(row, from, to);
            }
        }
    }

    int width, height;
    std::vector<double> values;
};

/// The area of each pixel where the figures' winding passes the rule.
Coverages referenceFill(const std::vector<Polygon>& figures, bool evenOdd, int width, int height) {
    Coverages coverages(width, height);
    std::vector<std::pair<double, int>> crossings;
    std::vector<std::pair<double, double>> spans;
    coverages.addSubRows([&](double y) -> const auto& {
        crossings.clear();
        spans.clear();
        for (const Polygon& figure : figures) {
            for (size_t i = 0; i < figure.size(); ++i) {
                const CGPoint a = figure[i], b = figure[(i + 1) % figure.size()];
                if ((a.y <= y) != (b.y <= y))
                    crossings.emplace_back(a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x), a.y < b.y ? 1 : -1);
            }
        }
        std::ranges::sort(crossings);
        int winding = 0;
        for (size_t i = 0; i + 1 < crossings.size(); ++i) {
            winding += crossings[i].second;
            if (evenOdd ? winding % 2 != 0 : winding != 0)
                spans.emplace_back(crossings[i].first, crossings[i + 1].first);
        }
        return spans;
    });
    return coverages;
}

/// What a pen of some width paints along an open or closed line, built independently of the drawing layer's stroker:
/// the union of a convex piece for each segment, join and cap, with arcs cut as finely as curves.
class Pen {
public:
    Pen(double width, CGLineCap cap, CGLineJoin join) : radius(width / 2), cap(cap), join(join) {}

    /// Where `smooth` marks a point, it lies within a curve and the pen turns round there, whatever its join. A line of
    /// one point is a dot, which only a round cap shows here.
    void trace(const Polygon& line, bool closed, const std::vector<bool>& smooth = {}) {
        const size_t count = line.size();
        if (count == 1) {
            if (cap == kCGLineCapRound)
                addDisc(line[0]);
            return;
        }
        for (size_t i = 0; i + 1 < count + (closed ? 1 : 0); ++i) {
            const CGPoint a = line[i], b = line[(i + 1) % count], n = normal(a, b);
            pieces.push_back({a + n, b + n, b + n * -1, a + n * -1});
        }
        for (size_t i = closed ? 0 : 1; i < (closed ? count : count - 1); ++i)
            addJoin(line[(i + count - 1) % count], line[i], line[(i + 1) % count],
                    i < smooth.size() && smooth[i] ? kCGLineJoinRound : join);
        if (!closed) {
            addCap(line[1], line[0]);
            addCap(line[count - 2], line[count - 1]);
        }
    }

    /// The stretches of a line that a dash pattern leaves, from its start; a dash of no length is one point.
    static std::vector<Polygon> dashed(const Polygon& line, const std::vector<double>& lengths) {
        std::vector<Polygon> dashes{{line[0]}};
        size_t next = 0;
        double left = lengths[0];
        for (size_t i = 0; i + 1 < line.size(); ++i) {
            CGPoint from = line[i];
            const CGPoint to = line[i + 1];
            for (double rest = std::hypot(to.x - from.x, to.y - from.y); rest > 0;) {
                const double step = std::min(rest, left);
                from = from + (to + from * -1) * (step / rest);
                rest -= step;
                left -= step;
                if (next % 2 == 0 && step > 0)
                    dashes.back().push_back(from);
                if (left <= 0) {
                    next = (next + 1) % lengths.size();
                    left = lengths[next];
                    if (next % 2 == 0)
                        dashes.push_back({from});
                }
            }
        }
        return dashes;
    }

    /// The whole pen round a point. With one at every point of a line, the pen covers all that lies within its
    /// radius of the line.
    void addDisc(CGPoint at) {
        addSector(at, {radius, 0}, std::numbers::pi);
        addSector(at, {-radius, 0}, std::numbers::pi);
    }

    Coverages coverage(int width, int height) const {
        Coverages coverages(width, height);
        std::vector<std::pair<double, double>> spans, heights;
        for (const Polygon& piece : pieces) {
            const auto [low, high] = std::ranges::minmax(piece, {}, &CGPoint::y);
            heights.emplace_back(low.y, high.y);
        }
        coverages.addSubRows([&](double y) -> const auto& {
            spans.clear();
            for (size_t i = 0; i < pieces.size(); ++i) {
                if (heights[i].first <= y && y <= heights[i].second)
                    addSpanOf(pieces[i], y, spans);
            }
            std::ranges::sort(spans);
            size_t kept = 0;
            for (const auto& span : spans) {
                if (kept > 0 && span.first <= spans[kept - 1].second)
                    spans[kept - 1].second = std::max(spans[kept - 1].second, span.second);
                else
                    spans[kept++] = span;
            }
            spans.resize(kept);
            return spans;
        });
        return coverages;
    }

private:
    /// Left of the way from `a` to `b`, as long as the pen's radius.
    CGPoint normal(CGPoint a, CGPoint b) const {
        const double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
        return {-dy / length * radius, dx / length * radius};
    }

    /// The sector of the pen round `at` from `from` through `angle`, which is at most half a turn.
    void addSector(CGPoint at, CGPoint from, double angle) {
        Polygon sector{at};
        for (int i = 0; i <= kCurvePieces; ++i) {
            const double turn = angle * i / kCurvePieces, cosine = std::cos(turn), sine = std::sin(turn);
            sector.push_back(at + CGPoint{from.x * cosine - from.y * sine, from.x * sine + from.y * cosine});
        }
        pieces.push_back(std::move(sector));
    }

    void addJoin(CGPoint before, CGPoint at, CGPoint after, CGLineJoin kind) {
        CGPoint n1 = normal(before, at), n2 = normal(at, after);
        const double turn = (at.x - before.x) * (after.y - at.y) - (at.y - before.y) * (after.x - at.x);
        // A line that turns right back has no outer side: a round join sweeps the half of the pen beyond the turn.
        if (kind == kCGLineJoinRound &&
            std::abs(turn) <=
                1e-12 * std::hypot(at.x - before.x, at.y - before.y) * std::hypot(after.x - at.x, after.y - at.y) &&
            n1.x * n2.x + n1.y * n2.y < 0)
            return addSector(at, n1, -std::numbers::pi);
        if (turn > 0) {
            n1 = n1 * -1;
            n2 = n2 * -1;
        }
        // A round join is the pen's sector between the two sides on the outer side of the turn, and reaches no
        // further round than them, even past a segment shorter than the pen.
        if (kind == kCGLineJoinRound)
            return addSector(at, n1, std::atan2(n1.x * n2.y - n1.y * n2.x, n1.x * n2.x + n1.y * n2.y));
        const CGPoint sum = n1 + n2;
        const double cosine = (n1.x * n2.x + n1.y * n2.y) / (radius * radius);
        // The miter's length in widths is 1 / cos(half the turn), and it is cut back to a bevel beyond the limit.
        if (kind == kCGLineJoinMiter && std::sqrt(2 / (1 + cosine)) <= kMiterLimit)
            pieces.push_back({at, at + n1, at + sum * (1 / (1 + cosine)), at + n2});
        else
            pieces.push_back({at, at + n1, at + n2});
    }

    void addCap(CGPoint inner, CGPoint end) {
        const CGPoint n = normal(inner, end), along{n.y, -n.x};
        // A round cap is the half of the pen beyond the end.
        if (cap == kCGLineCapRound)
            return addSector(end, n, std::copysign(std::numbers::pi, n.x * along.y - n.y * along.x));
        if (cap == kCGLineCapSquare)
            pieces.push_back({end + n, end + n + along, end + n * -1 + along, end + n * -1});
    }

    static void addSpanOf(const Polygon& piece, double y, std::vector<std::pair<double, double>>& spans) {
        double low = INFINITY, high = -INFINITY;
        for (size_t i = 0; i < piece.size(); ++i) {
            const CGPoint a = piece[i], b = piece[(i + 1) % piece.size()];
            if ((a.y <= y) != (b.y <= y)) {
                const double x = a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x);
                low = std::min(low, x);
                high = std::max(high, x);
            }
        }
        if (low < high)
            spans.emplace_back(low, high);
    }

    static constexpr double kMiterLimit = 10;

    double radius;
    CGLineCap cap;
    CGLineJoin join;
    std::vector<Polygon> pieces;
};

/// How far a picture lies from the reference: its worst pixel, in steps, and its ink against the reference's.
struct Difference {
    int worst = 0;
    double inkError = 0;
    size_t worstX = 0, worstY = 0;
};

Difference compare(const Surface& ours, const Coverages& reference) {
    Difference difference;
    double ink = 0, referenceInk = 0;
    for (size_t y = 0; y < static_cast<size_t>(reference.height); ++y) {
        for (size_t x = 0; x < ours.width; ++x) {
            const double expected = std::min(reference.values[y * ours.width + x], 1.0);
            const int off = std::abs(ours.alpha(x, y) - static_cast<int>(std::lround(255 * expected)));
            if (off > difference.worst)
                difference = {off, 0, x, y};
            ink += ours.alpha(x, y) / 255.0;
            referenceInk += expected;
        }
    }
    difference.inkError = std::abs(ink - referenceInk) / std::max(referenceInk, 1.0);
    return difference;
}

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

Surface filled(const Shape& shape, bool evenOdd, int size) {
    Surface surface(static_cast<size_t>(size), static_cast<size_t>(size));
    CGContextAddPath(surface, shape.cgPath());
    CGContextDrawPath(surface, evenOdd ? kCGPathEOFill : kCGPathFill);
    return surface;
}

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

constexpr int kFillWorst = 16, kStrokeWorst = 32;
/// A curve that bends sharply in its first flattened piece reaches each heading a little further on than the piece
/// does, by up to the flatness of a twentieth of a pixel, and the pen's edge moves with it.
constexpr int kTurnWorst = 12;
constexpr double kFillInk = 0.005, kStrokeInk = 0.01;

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

Surface stroked(CGPathRef path, double width, CGLineCap cap, CGLineJoin join, const std::vector<double>& dash,
                int size) {
    Surface surface(static_cast<size_t>(size), static_cast<size_t>(size));
    CGContextAddPath(surface, path);
    CGContextSetLineWidth(surface, width);
    CGContextSetLineCap(surface, cap);
    CGContextSetLineJoin(surface, join);
    if (!dash.empty())
        CGContextSetLineDash(surface, 0, dash.data(), dash.size());
    CGContextDrawPath(surface, kCGPathStroke);
    return surface;
}

Surface stroked(const std::vector<Polygon>& lines, bool closed, double width, CGLineCap cap, CGLineJoin join,
                const std::vector<double>& dash, int size) {
    const auto path = adopt(CGPathCreateMutable());
    for (const Polygon& line : lines) {
        CGPathMoveToPoint(path.get(), nullptr, line[0].x, line[0].y);
        for (const CGPoint& p : std::span(line).subspan(1))
            CGPathAddLineToPoint(path.get(), nullptr, p.x, p.y);
        if (closed)
            CGPathCloseSubpath(path.get());
    }
    return stroked(path.get(), width, cap, join, dash, size);
}

/// A figure of lines and curves: each segment is its points after the one where it starts, one for a line, two for
/// a quadratic curve and three for a cubic one.
struct Figure {
    CGPoint start;
    std::vector<Polygon> segments;
    bool closed = false;

    IPtr<CGPath> path() const {
        auto path = adopt(CGPathCreateMutable());
        CGPathMoveToPoint(path.get(), nullptr, start.x, start.y);
        for (const Polygon& p : segments) {
            if (p.size() == 1)
                CGPathAddLineToPoint(path.get(), nullptr, p[0].x, p[0].y);
            else if (p.size() == 2)
                CGPathAddQuadCurveToPoint(path.get(), nullptr, p[0].x, p[0].y, p[1].x, p[1].y);
            else
                CGPathAddCurveToPoint(path.get(), nullptr, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
        }
        if (closed)
            CGPathCloseSubpath(path.get());
        return path;
    }

    /// The figure in fine straight pieces, without the start again at the end of a closed one, and for each point
    /// whether it lies within a curve. The pieces shorten towards a curve's ends, where curves bend most sharply, so
    /// that the first and the last leave along it.
    std::pair<Polygon, std::vector<bool>> finely() const {
        Polygon line{start};
        std::vector<bool> smooth{false};
        for (const Polygon& p : segments) {
            const CGPoint from = line.back();
            const int pieces = p.size() == 1 ? 1 : kCurvePieces;
            for (int i = 1; i <= pieces; ++i) {
                const double t = (1 - std::cos(std::numbers::pi * i / pieces)) / 2, u = 1 - t;
                line.push_back(i == pieces     ? p.back()
                               : p.size() == 2 ? from * (u * u) + p[0] * (2 * u * t) + p[1] * (t * t)
                                               : from * (u * u * u) + p[0] * (3 * u * u * t) + p[1] * (3 * u * t * t) +
                                                     p[2] * (t * t * t));
                smooth.push_back(i < pieces);
            }
        }
        if (closed && line.back().x == start.x && line.back().y == start.y) {
            line.pop_back();
            smooth.pop_back();
        }
        return {line, smooth};
    }
};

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
    // miter's tip.
    const struct {
        int size;
        Figure figure;
    } cases[] = {
        {36,
         {{23.3136, 19.2151},
          {{{19.2834, 18.0808}, {15.6389, 15.7541}, {12.896, 12.476}},
           {{12.9378, 12.5708}, {12.9798, 12.6655}, {13.0218, 12.7602}}}}},
        {27, {{12.929, 12.0916}, {{{13.925, 12.4223}, {14.6785, 13.2514}, {14.91, 14.28}}, {{14.91, 14.2799}}}}},
    };
    constexpr double kPenWidth = 2;
    for (const auto& [size, figure] : cases) {
        const Surface surface = stroked(figure.path().get(), kPenWidth, kCGLineCapButt, kCGLineJoinMiter, {}, size);
        const auto [line, smooth] = figure.finely();
        Pen pen(kPenWidth, kCGLineCapButt, kCGLineJoinMiter);
        pen.trace(line, false, smooth);
        expectClose(surface, pen.coverage(size, size), kTurnWorst, kStrokeInk, "size " + std::to_string(size));
    }
}

TEST(ExactCoverage, DashesAlongCurvesKeepTheirPlace) {
    // Dashes are measured along the curves, which their flattened lines cut short: on the first path a dash of a
    // twentieth of a pixel begins just before its end, and shows as a dot of the round pen there. The butt ends of
    // dashes that end within a curve lie across the curve, not across the line that stands for it.
    const struct {
        int size;
        Figure figure;
        double width;
        CGLineCap cap;
        std::vector<double> dash;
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
    };
    for (const auto& [size, figure, width, cap, dash] : cases) {
        const Surface surface = stroked(figure.path().get(), width, cap, kCGLineJoinRound, dash, size);
        // With round joins the pen covers all that lies within its radius of each dash, and its caps.
        Pen pen(width, cap, kCGLineJoinRound);
        for (const Polygon& piece : Pen::dashed(figure.finely().first, dash))
            pen.trace(piece, false);
        expectClose(surface, pen.coverage(size, size), kStrokeWorst, kStrokeInk,
                    "cap " + std::to_string(cap) + "\n" + surface.picture());
    }
}

} // namespace
} // namespace Korvalune::Test
