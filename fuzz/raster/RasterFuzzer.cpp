// Reads any bytes as a shape of the kinds that artwork draws, draws it with the drawing layer and compares each pixel
// with the exact coverage of the tests' reference. The shape's points lie on whole, half or quarter pixels, its lines
// run along rows and columns, retrace the line before or go anywhere, its figures may be drawn twice, and the whole may
// be turned by quarter turns, whose sine terms of 1e-16 leave level lines just off level. It is filled by either rule,
// or stroked with any cap and join, dashed or not; a dashed stroke may be closed and its figures may have curves, some
// with far points, so long that they are halved before they are flattened and measured. A stroke of lines may be drawn
// without antialiasing, with round caps and joins, and then each pixel whose centre lies within the pen must be painted
// and none whose centre lies further than the flatness beyond it. A pixel further off the reference than the tests
// allow, or, for a shape of straight lines, ink that differs by more than they allow, stops the run with the shape and
// the pixel.
// The rasteriser's outline of the shape is drawn once more with the proofs on its figures turned off, so that every row
// is looked at and mended where it needs: the rows that a proof clears must come out as they do then.

#include "platform/raster/Rasterizer.h"
#include "platform/raster/Stroker.h"
#include "tests/platform/drawing/ExactReference.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace Korvalune::Test;
namespace Raster = Korvalune::Platform::Raster;

namespace {

constexpr int kSize = 24;
/// Points lie up to this far beyond each side of the picture.
constexpr double kBeyond = 2;
constexpr size_t kMaxFigures = 3, kMaxSteps = 8;
/// A far curve's control points lie up to this far from the picture's middle.
constexpr double kFar = 400;
/// The reference's straight pieces of a curve: at least as many as the tests', and at most this long.
constexpr double kLongestPiece = 0.05;
/// How far the drawing layer's lines may stray from a round pen's arcs, and how near its edge a pixel's centre may lie
/// and be painted or not as rounding errors have it: points on the grid leave centres on the edge of a whole pen.
constexpr double kFlatness = 0.05, kRounding = 1e-9;
/// The ink of a shape is weighed against that of a row at least: a shape of a few pixels, most of it rounded or beyond
/// the picture, may lose to the lines that stand for its arcs more than a hundredth of what it has.
constexpr double kLeastInk = kSize;

/// Hands out the input's bytes; past the end it gives zeros.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data(data), left(size) {}

    uint8_t byte() {
        if (left == 0)
            return 0;
        --left;
        return *data++;
    }

    /// One of `count` choices.
    unsigned below(unsigned count) { return byte() % count; }

private:
    const uint8_t* data;
    size_t left;
};

/// A shape's figures as points, and how it is drawn.
struct Artwork {
    enum Kind { kNonZero, kEvenOdd, kStroked, kKinds };
    enum Step { kAlongRow, kAlongColumn, kBack, kLine, kCurve, kSteps };

    /// One figure: its start, and then points each reached by a line or, three together, by a cubic curve.
    struct Figure {
        std::vector<CGPoint> points;
        std::vector<Step> steps;
        bool closed = false;
    };

    Kind kind = kNonZero;
    double grid = 1;
    CGAffineTransform placement = CGAffineTransformIdentity;
    std::vector<Figure> figures;
    bool twice = false;
    double penWidth = 1;
    CGLineCap cap = kCGLineCapButt;
    CGLineJoin join = kCGLineJoinMiter;
    std::vector<double> dash;
    /// Whether a stroke's lines are closed: all are, or none.
    bool closed = false;
    bool antialias = true;
    std::ostringstream what;
};

double coordinate(Reader& in, double grid) {
    const auto steps = static_cast<unsigned>((kSize + 2 * kBeyond) / grid) + 1;
    return -kBeyond + in.below(steps) * grid;
}

CGPoint point(Reader& in, double grid) {
    const double x = coordinate(in, grid);
    return {x, coordinate(in, grid)};
}

/// A figure's points; a stroke's steps each move, so that no piece of its way has no length and no direction.
Artwork::Figure readFigure(Reader& in, const Artwork& art) {
    const bool stroked = art.kind == Artwork::kStroked;
    Artwork::Figure figure;
    figure.points.push_back(point(in, art.grid));
    figure.steps.push_back(Artwork::kLine);
    const size_t steps = 1 + in.below(kMaxSteps);
    for (size_t i = 0; i < steps; ++i) {
        const CGPoint at = figure.points.back();
        const CGPoint before = figure.points.size() > 1 ? figure.points[figure.points.size() - 2] : at;
        auto step = static_cast<Artwork::Step>(in.below(Artwork::kSteps));
        if (step == Artwork::kCurve && stroked) {
            // A stroke's curve is a line unless the end of the input makes it a curve: its control points come last.
            const CGPoint to = point(in, art.grid);
            if (to.x == at.x && to.y == at.y)
                continue;
            figure.points.push_back(to);
            figure.steps.push_back(Artwork::kCurve);
            continue;
        }
        if (step == Artwork::kCurve) {
            const CGPoint a = point(in, art.grid), b = point(in, art.grid);
            figure.points.insert(figure.points.end(), {a, b, point(in, art.grid)});
            figure.steps.insert(figure.steps.end(), 3, Artwork::kCurve);
            continue;
        }
        CGPoint to = step == Artwork::kBack ? before : point(in, art.grid);
        if (step == Artwork::kAlongRow)
            to.y = at.y;
        else if (step == Artwork::kAlongColumn)
            to.x = at.x;
        if (stroked && to.x == at.x && to.y == at.y)
            continue;
        figure.points.push_back(to);
        figure.steps.push_back(step);
    }
    figure.closed = stroked ? art.closed : in.below(2) == 1;
    if (stroked && figure.closed && figure.points.size() > 1 && figure.points.back().x == figure.points[0].x &&
        figure.points.back().y == figure.points[0].y) {
        figure.points.pop_back();
        figure.steps.pop_back();
    }
    return figure;
}

bool hasCurves(const Artwork& art) {
    return std::ranges::any_of(art.figures, [](const Artwork::Figure& figure) {
        return std::ranges::find(figure.steps, Artwork::kCurve) != figure.steps.end();
    });
}

/// What the end of the input adds to a stroke, so that inputs that end before it draw as they did: whether a dashed
/// stroke is closed, and its curves' control points, or whether a stroke of lines is drawn without antialiasing, with
/// round caps and joins. A curve that stays a line, or a stroke with curves that stays undashed, is drawn with lines.
void readStrokeEnd(Reader& in, Artwork& art) {
    const bool dashed = !art.dash.empty();
    if (dashed) {
        art.closed = in.below(2) == 1;
        for (Artwork::Figure& figure : art.figures)
            figure.closed = art.closed && figure.points.size() > 1;
    } else if (in.below(4) == 1) {
        art.antialias = false;
        art.cap = kCGLineCapRound;
        art.join = kCGLineJoinRound;
        art.what << ", aliased with round caps and joins";
    }
    for (Artwork::Figure& figure : art.figures) {
        for (size_t i = 1; i < figure.points.size(); ++i) {
            if (figure.steps[i] != Artwork::kCurve)
                continue;
            if (!dashed || in.below(2) == 0) {
                figure.steps[i] = Artwork::kLine;
                continue;
            }
            // A far curve's control points lie on a coarse grid far beyond the picture.
            const bool far = in.below(2) == 1;
            const auto control = [&] {
                if (!far)
                    return point(in, art.grid);
                const auto steps = static_cast<unsigned>(2 * kFar / 8);
                const double x = kSize / 2.0 - kFar + in.below(steps) * 8.0;
                return CGPoint{x, kSize / 2.0 - kFar + in.below(steps) * 8.0};
            };
            const CGPoint a = control(), b = control();
            figure.points.insert(figure.points.begin() + static_cast<std::ptrdiff_t>(i), {a, b});
            figure.steps.insert(figure.steps.begin() + static_cast<std::ptrdiff_t>(i), 2, Artwork::kCurve);
            i += 2;
        }
    }
    if (dashed && hasCurves(art))
        art.what << ", with curves";
}

void readArtwork(Reader& in, Artwork& art) {
    constexpr double kGrids[] = {1, 0.5, 0.25};
    constexpr double kPenWidths[] = {0.5, 1, 1.5, 2, 3};
    constexpr const char* kKindNames[] = {"filled non-zero", "filled even-odd", "stroked"};
    constexpr const char* kCaps[] = {"butt", "round", "square"};
    constexpr const char* kJoins[] = {"miter", "round", "bevel"};
    art.kind = static_cast<Artwork::Kind>(in.below(Artwork::kKinds));
    art.grid = kGrids[in.below(std::size(kGrids))];
    const unsigned turns = in.below(4);
    const double scale = in.below(2) ? 1.5 : 1;
    art.twice = in.below(4) == 0;
    art.what << kKindNames[art.kind] << ", on 1/" << 1 / art.grid << " px, " << turns << " quarter turns, scaled by "
             << scale << (art.twice ? ", drawn twice" : "");

    // A turn round the middle, by angles whose sine or cosine is 0 only to rounding.
    const double angle = turns * std::numbers::pi / 2, middle = kSize / 2.0;
    const double c = scale * std::cos(angle), s = scale * std::sin(angle);
    art.placement = {c, s, -s, c, middle - c * middle + s * middle, middle - s * middle - c * middle};

    if (art.kind == Artwork::kStroked) {
        art.penWidth = kPenWidths[in.below(std::size(kPenWidths))];
        art.cap = static_cast<CGLineCap>(in.below(3));
        art.join = static_cast<CGLineJoin>(in.below(3));
        art.what << ", pen " << art.penWidth << ", " << kCaps[art.cap] << " caps, " << kJoins[art.join] << " joins";
        // Lengths off the grid, so that no dash ends on a corner, where its cap would turn as a point moves, and as
        // long as the tests' dashes, whose round caps are drawn as lines near enough to keep the ink they allow.
        if (in.below(3) == 0) {
            const double on = 3 + in.byte() / 255.0 * 6 + 0.00731, off = 2 + in.byte() / 255.0 * 4 + 0.00397;
            art.dash = {on, off};
            art.what << ", dashed " << on << " " << off;
        }
        art.closed = art.dash.empty() && in.below(2) == 1;
    }
    const size_t figures = 1 + in.below(kMaxFigures);
    for (size_t i = 0; i < figures; ++i)
        art.figures.push_back(readFigure(in, art));
    if (art.kind == Artwork::kStroked)
        readStrokeEnd(in, art);
    for (const Artwork::Figure& figure : art.figures) {
        art.what << "\n  " << (figure.closed ? "closed:" : "open:");
        for (size_t i = 0; i < figure.points.size(); ++i)
            art.what << (figure.steps[i] == Artwork::kCurve ? " c" : " ") << "(" << figure.points[i].x << ", "
                     << figure.points[i].y << ")";
    }
}

Shape fillShape(const Artwork& art) {
    Shape shape(art.placement);
    for (const Artwork::Figure& figure : art.figures) {
        shape.moveTo(figure.points[0]);
        for (size_t i = 1; i < figure.points.size(); ++i) {
            if (figure.steps[i] == Artwork::kCurve) {
                shape.curveTo(figure.points[i], figure.points[i + 1], figure.points[i + 2]);
                i += 2;
            } else {
                shape.lineTo(figure.points[i]);
            }
        }
        // The reference's polygons are closed either way, as a fill's figures are.
        if (figure.closed)
            shape.close();
    }
    if (art.twice)
        shape.repeat();
    return shape;
}

/// A stroke's figure in pixels, as finely as the reference needs: curves in straight pieces short enough to keep far
/// within the flatness of a pen's arcs, so that dashes are measured along them, and for each point whether it lies
/// within a curve. A closed figure does not repeat its start.
std::pair<Polygon, std::vector<bool>> placedFinely(const Artwork& art, const Artwork::Figure& figure) {
    const auto placed = [&](CGPoint p) { return CGPointApplyAffineTransform(p, art.placement); };
    Polygon line{placed(figure.points[0])};
    std::vector<bool> smooth{false};
    for (size_t i = 1; i < figure.points.size(); ++i) {
        if (figure.steps[i] != Artwork::kCurve) {
            line.push_back(placed(figure.points[i]));
            smooth.push_back(false);
            continue;
        }
        const CGPoint p0 = line.back(), p1 = placed(figure.points[i]), p2 = placed(figure.points[i + 1]),
                      p3 = placed(figure.points[i + 2]);
        const double reach = std::hypot(p1.x - p0.x, p1.y - p0.y) + std::hypot(p2.x - p1.x, p2.y - p1.y) +
                             std::hypot(p3.x - p2.x, p3.y - p2.y);
        const int pieces = std::max(kCurvePieces, static_cast<int>(std::ceil(reach / kLongestPiece)));
        for (int k = 1; k <= pieces; ++k) {
            const double t = (1 - std::cos(std::numbers::pi * k / pieces)) / 2, u = 1 - t;
            line.push_back(
                k == pieces ? p3 : p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t));
            smooth.push_back(k < pieces);
        }
        i += 2;
    }
    if (figure.closed && line.size() > 1 && line.back().x == line[0].x && line.back().y == line[0].y) {
        line.pop_back();
        smooth.pop_back();
    }
    return {line, smooth};
}

/// The figures as the drawing layer gets them, each twice if the shape is drawn twice.
Korvalune::IPtr<CGPath> strokePath(const Artwork& art) {
    auto path = Korvalune::adopt(CGPathCreateMutable());
    for (int copy = 0; copy < (art.twice ? 2 : 1); ++copy) {
        for (const Artwork::Figure& figure : art.figures) {
            if (figure.points.size() < 2)
                continue;
            CGPathMoveToPoint(path.get(), nullptr, figure.points[0].x, figure.points[0].y);
            for (size_t i = 1; i < figure.points.size(); ++i) {
                const CGPoint* p = &figure.points[i];
                if (figure.steps[i] == Artwork::kCurve) {
                    CGPathAddCurveToPoint(path.get(), nullptr, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
                    i += 2;
                } else {
                    CGPathAddLineToPoint(path.get(), nullptr, p->x, p->y);
                }
            }
            if (figure.closed)
                CGPathCloseSubpath(path.get());
        }
    }
    return path;
}

/// What the pen covers along the figures, placed as the drawing layer places them. A closed figure's dash that runs
/// through its start is one dash, and one that goes all round is the closed figure.
Pen strokeReference(const Artwork& art) {
    const double scale = std::hypot(art.placement.a, art.placement.b);
    Pen pen(art.penWidth * scale, art.cap, art.join);
    for (const Artwork::Figure& figure : art.figures) {
        if (figure.points.size() < 2)
            continue;
        const auto [line, smooth] = placedFinely(art, figure);
        if (art.dash.empty()) {
            pen.trace(line, figure.closed, smooth);
            continue;
        }
        std::vector<double> lengths;
        for (const double length : art.dash)
            lengths.push_back(length * scale);
        Polygon way = line;
        if (figure.closed)
            way.push_back(line[0]);
        std::vector<Polygon> pieces = Pen::dashed(way, lengths);
        // The reference's dashes reach a line's end to rounding errors.
        const auto at = [](CGPoint a, CGPoint b) { return std::hypot(a.x - b.x, a.y - b.y) < 1e-9; };
        // A dash of no length is a dot, which meets no other.
        const auto isDot = [](const Polygon& piece) {
            return std::hypot(piece.back().x - piece[0].x, piece.back().y - piece[0].y) < 1e-6 && piece.size() == 2;
        };
        if (figure.closed && !pieces.empty() && at(pieces[0][0], way[0]) && at(pieces.back().back(), way[0]) &&
            !isDot(pieces[0]) && !isDot(pieces.back())) {
            if (pieces.size() == 1) {
                pen.trace(line, true);
                continue;
            }
            Polygon& last = pieces.back();
            last.insert(last.end(), pieces[0].begin() + 1, pieces[0].end());
            pieces.erase(pieces.begin());
        }
        for (const Polygon& piece : pieces)
            pen.trace(piece, false);
    }
    return pen;
}

/// The shape's figures in pixels, as the drawing layer hands them to the rasteriser to fill or to stroke.
Raster::Path rasterPath(const Artwork& art) {
    Raster::Path path;
    const auto placed = [&](CGPoint p) {
        const CGPoint q = CGPointApplyAffineTransform(p, art.placement);
        return Raster::Point{q.x, q.y};
    };
    for (int copy = 0; copy < (art.twice ? 2 : 1); ++copy) {
        for (const Artwork::Figure& figure : art.figures) {
            path.moveTo(placed(figure.points[0]));
            for (size_t i = 1; i < figure.points.size(); ++i) {
                if (figure.steps[i] == Artwork::kCurve) {
                    path.cubicTo(placed(figure.points[i]), placed(figure.points[i + 1]), placed(figure.points[i + 2]));
                    i += 2;
                } else {
                    path.lineTo(placed(figure.points[i]));
                }
            }
            if (figure.closed)
                path.close();
        }
    }
    return path;
}

/// The figures of an outline of lines, as closed polygons; none when it has curves, which the rasteriser flattens as
/// it goes.
std::vector<Polygon> polygonsOf(const Raster::Path& outline) {
    std::vector<Polygon> polygons;
    bool curved = false;
    outline.forEach([&](Raster::Verb verb, const Raster::Point* p) {
        if (verb == Raster::Verb::move)
            polygons.push_back({{p[0].x, p[0].y}});
        else if (verb == Raster::Verb::line && !polygons.empty())
            polygons.back().push_back({p[0].x, p[0].y});
        else if (verb != Raster::Verb::close)
            curved = true;
    });
    return curved ? std::vector<Polygon>{} : polygons;
}

/// Fills `outline` with the proofs on its figures and without them, and stops the run where a pixel differs by more
/// than a level's rounding, unless the proven one is as near the exact coverage of the outline's own lines: looking at
/// a row mends a pixel where many lines meet by sub-rows, which may leave it a few levels off.
void checkProofs(const Artwork& art, const Raster::Path& outline, Raster::FillRule rule) {
    constexpr int kRounding = 1, kReferenceRounding = 2;
    static Raster::Rasterizer rasterizer;
    const Raster::PixelBox picture{0, 0, kSize, kSize};
    rasterizer.setShape(outline, picture);
    const std::vector<uint8_t> proven = rasterizer.makeMask(rule, true);
    Raster::FigureProof::setEnabled(false);
    rasterizer.setShape(outline, picture);
    const Raster::PixelBox box = rasterizer.bounds();
    const std::vector<uint8_t> looked = rasterizer.makeMask(rule, true);
    Raster::FigureProof::setEnabled(true);
    const auto width = static_cast<size_t>(box.width());
    std::vector<Polygon> polygons;
    std::optional<Coverages> exact;
    for (size_t i = 0; i < proven.size(); ++i) {
        if (std::abs(proven[i] - looked[i]) <= kRounding)
            continue;
        if (!exact) {
            polygons = polygonsOf(outline);
            if (!polygons.empty())
                exact = referenceFill(polygons, rule == Raster::FillRule::evenOdd, kSize, kSize);
        }
        const size_t x = box.left + i % width, y = box.top + i / width;
        const double reference = exact ? 255 * std::min(exact->values[y * kSize + x], 1.0) : looked[i];
        if (std::abs(proven[i] - reference) <= kReferenceRounding)
            continue;
        std::fprintf(stderr, "%s\npixel %zu, %zu is %d as proven exact, but %d once looked at and %.2f exactly\n",
                     art.what.str().c_str(), x, y, proven[i], looked[i], reference);
        std::abort();
    }
}

void checkProofs(const Artwork& art) {
    const Raster::Path path = rasterPath(art);
    if (art.kind != Artwork::kStroked)
        return checkProofs(art, path,
                           art.kind == Artwork::kEvenOdd ? Raster::FillRule::evenOdd : Raster::FillRule::nonZero);
    Raster::StrokeStyle style;
    style.width = art.penWidth;
    style.cap = static_cast<Raster::LineCap>(art.cap);
    style.join = static_cast<Raster::LineJoin>(art.join);
    style.dash = Raster::DashPattern::create(0, art.dash);
    const CGAffineTransform& m = art.placement;
    static Raster::Stroker stroker;
    checkProofs(art, stroker.stroke(path, style, {m.a, m.b, m.c, m.d, m.tx, m.ty}, true, {0, 0, kSize, kSize}),
                Raster::FillRule::nonZero);
}

/// For a stroke without antialiasing, the first pixel whose centre lies within the round pen, beyond rounding errors,
/// but is left unpainted, or lies further than the flatness beyond it but is painted.
std::optional<std::pair<size_t, size_t>> wrongCentre(const Artwork& art, const Surface& ours) {
    const double scale = std::hypot(art.placement.a, art.placement.b), radius = std::max(art.penWidth * scale, 1.0) / 2;
    std::vector<std::pair<Polygon, bool>> lines;
    for (const Artwork::Figure& figure : art.figures) {
        if (figure.points.size() > 1)
            lines.emplace_back(placedFinely(art, figure).first, figure.closed);
    }
    for (size_t y = 0; y < kSize; ++y) {
        for (size_t x = 0; x < kSize; ++x) {
            double distance = INFINITY;
            for (const auto& [line, closed] : lines)
                distance = std::min(distance, distanceTo(line, closed, {x + 0.5, y + 0.5}));
            const int alpha = ours.alpha(x, y);
            if ((distance < radius - kRounding && alpha != 255) || (distance > radius + kFlatness && alpha != 0))
                return std::pair(x, y);
        }
    }
    return {};
}

[[noreturn]] void fail(const Artwork& art, const Surface& ours, const Coverages& reference, const Difference& off) {
    const size_t at = off.worstY * ours.width + off.worstX;
    std::fprintf(stderr,
                 "%s\npixel %zu, %zu is %d where the reference has %.2f: %d levels off; the ink is off by %.4f\n",
                 art.what.str().c_str(), off.worstX, off.worstY, ours.alpha(off.worstX, off.worstY),
                 255 * std::min(reference.values[at], 1.0), off.worst, off.inkError);
    // The rows round the worst pixel, as drawn and as the reference has them.
    for (size_t y = off.worstY > 0 ? off.worstY - 1 : 0; y < std::min<size_t>(off.worstY + 2, kSize); ++y) {
        std::string drawn, exact;
        for (size_t x = 0; x < ours.width; ++x) {
            drawn += " " + std::to_string(ours.alpha(x, y));
            exact += " " + std::to_string(std::lround(255 * std::min(reference.values[y * ours.width + x], 1.0)));
        }
        std::fprintf(stderr, "row %zu drawn:%s\nrow %zu exact:%s\n", y, drawn.c_str(), y, exact.c_str());
    }
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in(data, size);
    Artwork art;
    readArtwork(in, art);
    checkProofs(art);
    if (art.kind == Artwork::kStroked) {
        if (std::ranges::none_of(art.figures, [](const Artwork::Figure& figure) { return figure.points.size() > 1; }))
            return 0;
        const Surface ours = stroked(strokePath(art).get(), art.penWidth, art.cap, art.join, art.dash, kSize,
                                     art.placement, 0, art.antialias);
        if (!art.antialias) {
            if (const auto wrong = wrongCentre(art, ours)) {
                std::fprintf(stderr, "%s\npixel %zu, %zu is %d, against the round pen's centres\n%s",
                             art.what.str().c_str(), wrong->first, wrong->second,
                             ours.alpha(wrong->first, wrong->second), ours.picture().c_str());
                std::abort();
            }
            return 0;
        }
        const Coverages reference = strokeReference(art).coverage(kSize, kSize);
        // Round caps and joins are drawn as lines too, inside their arcs, and short dashes have many, as curves have.
        const bool rounded = art.cap == kCGLineCapRound || art.join == kCGLineJoinRound || hasCurves(art);
        const Difference off = compare(ours, reference, kLeastInk);
        if (off.worst > kStrokeWorst || (!rounded && off.inkError > kStrokeInk))
            fail(art, ours, reference, off);
    } else {
        const bool evenOdd = art.kind == Artwork::kEvenOdd;
        const Shape shape = fillShape(art);
        const Surface ours = filled(shape, evenOdd, kSize);
        const Coverages reference = referenceFill(shape.polygons, evenOdd, kSize, kSize);
        const Difference off = compare(ours, reference, kLeastInk);
        // A curve is drawn as lines that keep within a twentieth of a pixel of it, inside it where it bends that way,
        // which leaves a small shape's ink short by more than the tests allow a large one: the ink is weighed only
        // where the lines are the shape.
        const bool curved = std::ranges::any_of(art.figures, [](const Artwork::Figure& figure) {
            return std::ranges::find(figure.steps, Artwork::kCurve) != figure.steps.end();
        });
        if (off.worst > kFillWorst || (!curved && off.inkError > kFillInk))
            fail(art, ours, reference, off);
    }
    return 0;
}
