#include "tests/support/Canvas.h"
#include "tests/support/RandomFigures.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <numeric>
#include <sstream>
#include <string>

namespace Korvalune::Testing {
namespace {

using Point = VPoint<double>;

/// Figures of lines and curves kept as their points, so that the same figures can be built with their points moved.
class Outline {
public:
    Outline& moveTo(Point p) { return add(kMove, {p}); }
    Outline& lineTo(Point p) { return add(kLine, {p}); }
    Outline& quadTo(Point control, Point to) { return add(kQuad, {control, to}); }
    Outline& curveTo(Point a, Point b, Point to) { return add(kCubic, {a, b, to}); }
    Outline& close() { return add(kClose, {}); }
    /// Ends the figure without a line back to its start.
    Outline& end() { return add(kEnd, {}); }

    /// All figures once more, as a path that holds a shape twice has them.
    void repeat() {
        const std::vector<Kind> kinds = elements;
        const std::vector<Point> all = points;
        elements.insert(elements.end(), kinds.begin(), kinds.end());
        points.insert(points.end(), all.begin(), all.end());
    }

    /// Whether a point of a figure repeats the one before it, or a closed figure ends where it starts: there a pen's
    /// way is a piece of no length, which takes a direction of its own when a point moves however little.
    bool hasRepeatedPoints() const {
        size_t next = 0, start = 0;
        for (const Kind kind : elements) {
            const size_t count = kind == kQuad ? 2 : kind == kCubic ? 3 : kind == kClose || kind == kEnd ? 0 : 1;
            if (kind == kMove)
                start = next;
            for (size_t i = next; i < next + count; ++i) {
                if (kind != kMove && points[i] == points[i - 1])
                    return true;
            }
            if (kind == kClose && points[next - 1] == points[start])
                return true;
            next += count;
        }
        return false;
    }

    /// A path of the figures, with point `i` moved to `moved(i, point)`.
    template <typename Move>
    IPtr<IGraphicsPath> path(IFactory& factory, Move moved) const {
        auto made = adopt(factory.createGraphicsPath());
        const auto accessor = adopt(made->createAccessor());
        size_t next = 0;
        const auto take = [&] {
            const size_t i = next++;
            return moved(i, points[i]);
        };
        for (const Kind kind : elements) {
            switch (kind) {
            case kMove:
                accessor->beginFigure(take(), 1);
                break;
            case kLine:
                accessor->addLine(take());
                break;
            case kQuad: {
                const Point control = take();
                accessor->addQuadBezier(control, take());
                break;
            }
            case kCubic: {
                const Point a = take(), b = take();
                accessor->addBezier(a, b, take());
                break;
            }
            case kClose:
            case kEnd:
                accessor->closeFigure(kind == kClose);
                break;
            }
        }
        return made;
    }

    IPtr<IGraphicsPath> path(IFactory& factory) const {
        return path(factory, [](size_t, Point p) { return p; });
    }

private:
    enum Kind { kMove, kLine, kQuad, kCubic, kClose, kEnd };

    Outline& add(Kind kind, std::initializer_list<Point> more) {
        elements.push_back(kind);
        points.insert(points.end(), more);
        return *this;
    }

    std::vector<Kind> elements;
    std::vector<Point> points;
};

/// How a shape is drawn: filled by either rule, or stroked with a pen of some width and style.
struct Paint {
    DrawMode mode = kFill;
    double penWidth = 1;
    LineStyle style{};
    /// Applied before the device's own.
    VTransform<double> transform{};
};

/// A white picture of `size` on which shapes are drawn in black, antialiased, so that each pixel's level is 255 less
/// its coverage.
class WhitePicture {
public:
    explicit WhitePicture(int size) : size(size), canvas(size, size) {
        canvas->setDrawAntialiased(true);
        canvas->setPenColor(kBlack);
    }

    /// Draws the path, in black, on a white picture, and answers it.
    Picture draw(IGraphicsPath& path, const Paint& paint) const {
        canvas.fill({0, 0, double(size), double(size)}, kWhite);
        canvas->saveGlobalState();
        canvas->concatTransformMatrix(paint.transform);
        canvas->setPenWidth(paint.penWidth);
        canvas->setLineStyle(paint.style);
        canvas->setBrushColor(kBlack);
        canvas->drawPath(&path, paint.mode, nullptr);
        canvas->restoreGlobalState();
        return canvas.picture();
    }

    /// Clips to the path by the paint's rule, then fills the whole picture in black.
    Picture fillThroughClip(IGraphicsPath& path, const Paint& paint) const {
        canvas.fill({0, 0, double(size), double(size)}, kWhite);
        canvas->saveGlobalState();
        canvas->concatTransformMatrix(paint.transform);
        canvas.as<IDrawDeviceExt1>()->setClippingMask(nullptr, {}, &path, (paint.mode & kEvenOdd) != 0);
        canvas.fill({-1e3, -1e3, 2e3, 2e3}, kBlack);
        canvas->restoreGlobalState();
        return canvas.picture();
    }

    const int size;
    OffscreenCanvas canvas;
};

/// The grey of a pixel drawn black on white.
int levelAt(const Picture& picture, int x, int y) {
    return static_cast<int>(picture.at(x, y) & 0xFF);
}

/// The levels of a row, for messages.
std::string rowOf(const Picture& picture, int y) {
    std::string text;
    for (int x = 0; x < picture.width; ++x)
        text += (x ? " " : "") + std::to_string(levelAt(picture, x, y));
    return text;
}

constexpr int kLevelTolerance = 2;

/// A run of a row, from and to x inclusive, whose pixels all have one level.
struct LevelRun {
    int y, from, to;
    double level;
};

/// Fails at the first pixel of the runs that is more than the tolerance off, with its row.
testing::AssertionResult hasRuns(const Picture& picture, const std::vector<LevelRun>& runs) {
    for (const auto& [y, from, to, level] : runs) {
        for (int x = from; x <= to; ++x) {
            if (std::abs(levelAt(picture, x, y) - level) > kLevelTolerance) {
                return testing::AssertionFailure()
                       << "at " << x << ", " << y << " the level is " << levelAt(picture, x, y) << " where " << level
                       << " is right; row " << y << ": " << rowOf(picture, y);
            }
        }
    }
    return testing::AssertionSuccess();
}

LineStyle pen(uint32 cap, uint32 join) {
    return {.cap = cap, .join = join};
}

TEST(QuartzCoverage, LevelEdgesThatOverlapInARowLeaveNoStreak) {
    // Each shape has edges that are level, or level to 1e-16, and overlap or retrace each other inside a pixel row.
    // Every expected level is 255 times the part of the pixel left uncovered, worked out from the shape:
    //  - a pen of width w along y = c covers [c - w/2, c + w/2] of the rows it meets, at every x along its body;
    //  - a round cap of radius r at an end of a line along a row puts a quarter of its disc, pi r^2 / 4, in the pixel
    //    beyond the end on each side of the line;
    //  - a straight edge through a pixel leaves it the area on one side, the width of the covered part at the middle of
    //    the pixel's height, or the height at the middle of its width.
    // The exact reference of the drawing layer's tests, 128 sub-rows exact in x, gives the same levels within half a
    // level.
    const struct {
        const char* what;
        int size;
        Paint paint;
        Outline outline;
        std::vector<LevelRun> runs;
    } cases[] = {
        // The second figure's line along y = 24 covers [23.5, 24.5], half of row 24, from x = 15 to 51; its round cap
        // puts pi / 16 = 0.196 of pixel 51 under the pen, 205 left; beyond it row 24 is white. The closed figure along
        // y = 6, far above, retraces itself and covers half of row 6.
        {"a pen along a row, with a line there and back above it",
         96,
         {kFrame, 1, pen(LineStyle::kCapRound, LineStyle::kJoinRound)},
         Outline()
             .moveTo({96, 6})
             .lineTo({0, 6})
             .close()
             .moveTo({12, 21})
             .quadTo({12, 24}, {15, 24})
             .lineTo({51, 24})
             .end(),
         {{24, 16, 50, 127.5}, {24, 51, 51, 204.9}, {24, 52, 63, 255}, {6, 0, 95, 127.5}}},
        // The triangle (64, 7.5), (0, 7.5), (1, 2) has its right side at y = 2 + (x - 1) 5.5 / 63, so column x of row 7
        // is covered from there to 7.5 at its middle: 7.5 - (2 + (x - 0.5) 5.5 / 63), which is 0.306, 0.218, 0.131
        // and 0.044 for x = 60 to 63, and 0.5 left of x = 58. The open figure along y = 7.5 has no area.
        {"a triangle on a level edge with a line along it, even-odd",
         64,
         {kFill | kEvenOdd},
         Outline().moveTo({37, 7.5}).lineTo({58, 7.5}).end().moveTo({64, 7.5}).lineTo({0, 7.5}).lineTo({1, 2}).close(),
         {{7, 2, 57, 127.5}, {7, 60, 60, 177.1}, {7, 61, 61, 199.3}, {7, 62, 62, 221.6}, {7, 63, 63, 243.9}}},
        {"a triangle on a level edge with a line along it, non-zero",
         64,
         {kFill},
         Outline().moveTo({37, 7.5}).lineTo({58, 7.5}).end().moveTo({64, 7.5}).lineTo({0, 7.5}).lineTo({1, 2}).close(),
         {{7, 2, 57, 127.5}, {7, 60, 60, 177.1}, {7, 61, 61, 199.3}, {7, 62, 62, 221.6}, {7, 63, 63, 243.9}}},
        // The quadrilateral's right side runs from (38, -2) to (27, 15), x = 38 - 11 (y + 2) / 17. Of pixel (36, 1)
        // only the corner left of it lies inside, 0.059 wide and 0.091 high, 0.0027 of the pixel; of pixel (35, 1)
        // 0.733 does (all above y = 1.091, then a width from 1 down to 0.412). Row 1 is inside from x = 12 to 34. The
        // lines along y = 1.5, twice, and the upright one at x = -2 have no area; the upright one only widens the
        // bounds.
        {"a quadrilateral with a line drawn twice inside it, non-zero",
         40,
         {kFill},
         Outline()
             .moveTo({9, 2})
             .lineTo({20, -2})
             .lineTo({38, -2})
             .lineTo({27, 15})
             .close()
             .moveTo({17, 1.5})
             .lineTo({10, 1.5})
             .close()
             .moveTo({-2, 11})
             .lineTo({-2, 15})
             .close()
             .moveTo({17, 1.5})
             .lineTo({10, 1.5})
             .close(),
         {{1, 15, 34, 0}, {1, 35, 35, 68.2}, {1, 36, 36, 254.3}, {1, 37, 39, 255}}},
        // A half turn scaled by 1.49, whose sine terms are 1e-16, puts the line at y = 50 - 1.49 * 30.839 = 4.0504
        // with a pen 1.49 wide: it covers [3.3055, 4.7954], 0.6945 of row 3 and 0.7954 of row 4, at every x.
        {"a line there and back under a half turn",
         40,
         {kFrame,
          1,
          pen(LineStyle::kCapRound, LineStyle::kJoinRound),
          {-1.4899836619227624, -1.82e-16, 1.82e-16, -1.4899836619227624, 50, 50}},
         Outline().moveTo({38, 30.83896554223395}).lineTo({-2, 30.83896554223395}).close(),
         {{3, 0, 39, 77.9}, {4, 0, 39, 52.2}, {2, 0, 39, 255}}},
        // Both figures run along y = 2 from x = 2 to 14 with a pen 1 wide: together they cover half of row 2, as one
        // alone does. The second turns down at (14, 2) and reaches row 2 only from x = 13.
        {"one line and the same line with a turn",
         24,
         {kFrame, 1, pen(LineStyle::kCapButt, LineStyle::kJoinMiter)},
         Outline().moveTo({2, 2}).lineTo({14, 2}).end().moveTo({2, 2}).lineTo({14, 2}).lineTo({5, 26}).end(),
         {{2, 2, 12, 127.5}, {1, 2, 13, 127.5}, {2, 15, 23, 255}}},
    };
    for (const auto& [what, size, paint, outline, runs] : cases) {
        const WhitePicture white(size);
        const auto path = outline.path(*white.canvas.factory);
        std::vector<std::pair<std::string, Picture>> pictures{{"drawn", white.draw(*path, paint)}};
        // A clip to a path has the coverage of its fill.
        if (paint.mode != kFrame)
            pictures.emplace_back("through a clip", white.fillThroughClip(*path, paint));
        for (const auto& [how, picture] : pictures)
            EXPECT_TRUE(hasRuns(picture, runs)) << what << ", " << how;
    }
}

/// The largest difference of a channel between two pictures of one size, and where it is.
struct Difference {
    int worst = 0, x = 0, y = 0;
};

Difference differenceOf(const Picture& a, const Picture& b) {
    Difference difference;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        for (const int shift : {0, 8, 16, 24}) {
            const int off = std::abs(int(a.pixels[i] >> shift & 0xFF) - int(b.pixels[i] >> shift & 0xFF));
            if (off > difference.worst)
                difference = {off, int(i % a.width), int(i / a.width)};
        }
    }
    return difference;
}

/// A shape of the kinds whose edges meet inside pixels, as artwork's do: points on whole, half, quarter or eighth
/// pixels; random lines and curves, lines along rows and columns and lines that retrace the one before; figures drawn
/// twice; quarter and half turns, whose sine terms of 1e-16 leave level lines just off level; filled by either rule or
/// stroked with every cap and join, some dashed.
struct ArtworkShape {
    enum Kind { kNonZero, kEvenOdd, kStroked, kKinds };

    Outline outline;
    Kind kind;
    Paint paint;
    std::string what;
};

constexpr int kShapeSize = 24;

/// A figure of random lines and cubic curves, and one of steps along rows and columns, back to the point before,
/// quadratic curves and lines, closed or open; at times both twice, which `twice` tells.
Outline artworkFigures(RandomFigures<Point>& random, bool& twice) {
    Outline outline;
    random.addFigure(outline, kShapeSize, 3, 0);
    Point at = random.point(kShapeSize), before = at;
    outline.moveTo(at);
    for (int i = 0; i < 5; ++i) {
        const auto step = random.random() % 5;
        const Point next = random.point(kShapeSize);
        const Point to = step == 0 ? Point{next.x, at.y} : step == 1 ? Point{at.x, next.y} : step == 2 ? before : next;
        if (step == 3)
            outline.quadTo(random.point(kShapeSize), to);
        else if (to != at)
            outline.lineTo(to);
        before = at;
        at = to;
    }
    random.random() % 2 ? outline.close() : outline.end();
    twice = random.random() % 3 == 0;
    if (twice)
        outline.repeat();
    return outline;
}

ArtworkShape artworkShape(RandomFigures<Point>& random, int round) {
    constexpr double kGrids[] = {1, 0.5, 0.25, 0.125};
    constexpr double kPenWidths[] = {0.5, 1, 1.5, 2, 3};
    constexpr const char* kKindNames[] = {"filled non-zero", "filled even-odd", "stroked"};
    constexpr const char* kCaps[] = {"butt", "round", "square"};
    constexpr const char* kJoins[] = {"miter", "round", "bevel"};
    ArtworkShape shape;
    random.grid = kGrids[round % 4];
    const int turns = round / 4 % 4;
    shape.kind = static_cast<ArtworkShape::Kind>(round / 16 % ArtworkShape::kKinds);
    const double scale = round / 48 % 2 ? 1.5 : 1;
    std::ostringstream what;
    what << "round " << round << ": " << kKindNames[shape.kind] << ", on 1/" << 1 / random.grid << " px, " << turns
         << " quarter turns, scaled by " << scale;

    // A turn round the middle, by angles whose sine or cosine is 0 only to rounding.
    const double angle = turns * std::numbers::pi / 2, middle = kShapeSize / 2.0;
    const double c = scale * std::cos(angle), s = scale * std::sin(angle);
    shape.paint.transform = {c, -s, s, c, middle - c * middle + s * middle, middle - s * middle - c * middle};

    shape.paint.mode = shape.kind == ArtworkShape::kNonZero   ? kFill
                       : shape.kind == ArtworkShape::kEvenOdd ? kFill | kEvenOdd
                                                              : kFrame;
    if (shape.kind == ArtworkShape::kStroked) {
        LineStyle& style = shape.paint.style;
        shape.paint.penWidth = kPenWidths[random.random() % std::size(kPenWidths)];
        style.cap = static_cast<uint32>(random.random() % 3);
        style.join = static_cast<uint32>(random.random() % 3);
        what << ", pen " << shape.paint.penWidth << ", " << kCaps[style.cap] << " caps, " << kJoins[style.join]
             << " joins";
        // Lengths off the grid, so that no dash ends on a corner, where its cap would turn as a point moves.
        if (random.random() % 3 == 0) {
            style.dashCount = 2;
            style.dashLengths[0] = random.between(1.5, 4);
            style.dashLengths[1] = random.between(0.5, 3);
            what << ", dashed";
        }
    }
    // A fill's area follows its points however they lie; a pen's way needs pieces of some length.
    bool twice = false;
    do {
        shape.outline = artworkFigures(random, twice);
    } while (shape.kind == ArtworkShape::kStroked && shape.outline.hasRepeatedPoints());
    shape.what = what.str() + (twice ? ", drawn twice" : "");
    return shape;
}

TEST(QuartzCoverage, AMillionthOfAPixelMovesNoPixelByMoreThanTwoLevels) {
    // Coverage is the area of each pixel where the winding passes the rule, which changes by about a millionth of a
    // pixel when every point moves by a millionth: no pixel may change by more than the rounding of a level or two.
    constexpr double kMove = 1e-6;
    constexpr int kRounds = 2400;
    const WhitePicture white(kShapeSize);
    RandomFigures<Point> random;
    std::mt19937 signs(19);
    const auto movedBy = [](double dx, double dy) {
        return [=](size_t, Point p) { return Point{p.x + dx, p.y + dy}; };
    };
    const auto eachMoved = [&](size_t, Point p) {
        const double dx = signs() % 2 ? kMove : -kMove, dy = signs() % 2 ? kMove : -kMove;
        return Point{p.x + dx, p.y + dy};
    };
    std::array<int, ArtworkShape::kKinds> failed{}, drawn{};
    Difference worst;
    std::string worstShape, failures;
    for (int round = 0; round < kRounds; ++round) {
        const ArtworkShape shape = artworkShape(random, round);
        IFactory& factory = *white.canvas.factory;
        const Picture original = white.draw(*shape.outline.path(factory), shape.paint);
        const std::pair<const char*, Picture> moved[] = {
            {"by (1e-6, 1e-6)", white.draw(*shape.outline.path(factory, movedBy(kMove, kMove)), shape.paint)},
            {"by (-1e-6, 1e-6)", white.draw(*shape.outline.path(factory, movedBy(-kMove, kMove)), shape.paint)},
            {"each by +-1e-6", white.draw(*shape.outline.path(factory, eachMoved), shape.paint)},
        };
        ++drawn[shape.kind];
        for (const auto& [how, picture] : moved) {
            const Difference difference = differenceOf(original, picture);
            if (difference.worst <= kLevelTolerance)
                continue;
            std::ostringstream failure;
            failure << "\n"
                    << shape.what << "; moved " << how << ", " << difference.worst << " levels at " << difference.x
                    << ", " << difference.y;
            if (difference.worst > worst.worst) {
                worst = difference;
                worstShape = failure.str();
            }
            if (std::reduce(failed.begin(), failed.end()) < 10)
                failures += failure.str();
            ++failed[shape.kind];
            break;
        }
    }
    EXPECT_EQ(std::reduce(failed.begin(), failed.end()), 0)
        << "shapes that change: " << failed[0] << " of " << drawn[0] << " filled non-zero, " << failed[1] << " of "
        << drawn[1] << " filled even-odd, " << failed[2] << " of " << drawn[2] << " stroked; the worst:" << worstShape
        << "\nthe first:" << failures;
}

} // namespace
} // namespace Korvalune::Testing
