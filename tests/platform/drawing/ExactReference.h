#pragma once

#include "tests/platform/drawing/Surface.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <span>
#include <utility>
#include <vector>

namespace Korvalune::Test {

/// Sub-rows of each pixel in which the reference is exact in x.
constexpr int kSubRows = 128;
/// Straight pieces of each curve in the reference, far finer than the drawing layer's.
constexpr int kCurvePieces = 128;

using Polygon = std::vector<CGPoint>;

inline CGPoint operator+(CGPoint a, CGPoint b) {
    return {a.x + b.x, a.y + b.y};
}

inline CGPoint operator*(CGPoint a, double factor) {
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
inline Coverages referenceFill(const std::vector<Polygon>& figures, bool evenOdd, int width, int height) {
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

    /// The stretches of a line that a dash pattern leaves, from `phase` into the pattern; an odd number of lengths
    /// swaps dashes and gaps the second time round. A dash of no length is its point and a point a billionth of a pixel
    /// on along the line, which a butt cap leaves out, a round one makes a dot and a square one a square along the
    /// line.
    static std::vector<Polygon> dashed(const Polygon& line, std::vector<double> lengths, double phase = 0) {
        constexpr double kPointLength = 1e-9;
        if (line.size() < 2)
            return {line};
        if (lengths.size() % 2 == 1)
            lengths.insert(lengths.end(), lengths.begin(), lengths.end());
        double period = 0;
        for (const double length : lengths)
            period += length;
        double offset = std::fmod(phase, period);
        offset = offset < 0 ? offset + period : offset;
        size_t next = 0;
        double left = lengths[0];
        while (offset > 0 && offset >= left) {
            offset -= left;
            next = (next + 1) % lengths.size();
            left = lengths[next];
        }
        left -= offset;
        std::vector<Polygon> dashes;
        // The way along the line where each dash starts.
        std::vector<CGPoint> ways;
        const auto wayOf = [&](size_t i) {
            const CGPoint along = line[i + 1] + line[i] * -1;
            return along * (1 / std::hypot(along.x, along.y));
        };
        if (next % 2 == 0) {
            dashes.push_back({line[0]});
            ways.push_back(wayOf(0));
        }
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
                    if (next % 2 == 0) {
                        dashes.push_back({from});
                        ways.push_back(wayOf(rest > 0 || i + 2 == line.size() ? i : i + 1));
                    }
                }
            }
        }
        for (size_t i = 0; i < dashes.size(); ++i) {
            if (dashes[i].size() == 1)
                dashes[i].push_back(dashes[i][0] + ways[i] * kPointLength);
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
        if (turn > 0) {
            n1 = n1 * -1;
            n2 = n2 * -1;
        }
        // A round join is the pen's sector between the two sides on the outer side of the turn, and reaches no
        // further round than them, even past a segment shorter than the pen.
        if (kind == kCGLineJoinRound) {
            // The outer way round passes ahead of the corner, where the way in less the way out points: the first side
            // turns towards it. The sign of a turn by nearly half a turn is lost to rounding, so it decides instead.
            const double angle = std::atan2(std::abs(n1.x * n2.y - n1.y * n2.x), n1.x * n2.x + n1.y * n2.y);
            const CGPoint in = normal(before, at), out = normal(at, after), ahead{in.y - out.y, out.x - in.x};
            return addSector(at, n1, n1.x * ahead.y - n1.y * ahead.x >= 0 ? angle : -angle);
        }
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

/// How far `point` lies from an open or closed line: a round pen covers what lies within its radius.
inline double distanceTo(const Polygon& line, bool closed, CGPoint point) {
    double nearest = INFINITY;
    for (size_t i = 0; i < line.size(); ++i) {
        const CGPoint a = line[i], b = line[i + 1 < line.size() ? i + 1 : (closed ? 0 : i)];
        const double dx = b.x - a.x, dy = b.y - a.y, squared = dx * dx + dy * dy;
        const double t =
            squared > 0 ? std::clamp(((point.x - a.x) * dx + (point.y - a.y) * dy) / squared, 0.0, 1.0) : 0;
        nearest = std::min(nearest, std::hypot(point.x - a.x - t * dx, point.y - a.y - t * dy));
    }
    return nearest;
}

/// How far a picture lies from the reference: its worst pixel, in steps, and its ink against the reference's.
struct Difference {
    int worst = 0;
    double inkError = 0;
    size_t worstX = 0, worstY = 0;
};

/// The ink's error is a part of the reference's ink, or of `leastInk` pixels where the reference has less.
inline Difference compare(const Surface& ours, const Coverages& reference, double leastInk = 1) {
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
    difference.inkError = std::abs(ink - referenceInk) / std::max(referenceInk, leastInk);
    return difference;
}

inline Surface filled(const Shape& shape, bool evenOdd, int size) {
    Surface surface(static_cast<size_t>(size), static_cast<size_t>(size));
    CGContextAddPath(surface, shape.cgPath());
    CGContextDrawPath(surface, evenOdd ? kCGPathEOFill : kCGPathFill);
    return surface;
}

/// Strokes the path with the pen, under `placement`, which turns and scales the pen as it does the path.
inline Surface stroked(CGPathRef path, double width, CGLineCap cap, CGLineJoin join, const std::vector<double>& dash,
                       int size, CGAffineTransform placement = CGAffineTransformIdentity, double phase = 0,
                       bool antialias = true) {
    Surface surface(static_cast<size_t>(size), static_cast<size_t>(size));
    CGContextSetShouldAntialias(surface, antialias);
    CGContextConcatCTM(surface, placement);
    CGContextAddPath(surface, path);
    CGContextSetLineWidth(surface, width);
    CGContextSetLineCap(surface, cap);
    CGContextSetLineJoin(surface, join);
    if (!dash.empty())
        CGContextSetLineDash(surface, phase, dash.data(), dash.size());
    CGContextDrawPath(surface, kCGPathStroke);
    return surface;
}

inline Surface stroked(const std::vector<Polygon>& lines, bool closed, double width, CGLineCap cap, CGLineJoin join,
                       const std::vector<double>& dash, int size,
                       CGAffineTransform placement = CGAffineTransformIdentity, bool antialias = true) {
    const auto path = adopt(CGPathCreateMutable());
    for (const Polygon& line : lines) {
        CGPathMoveToPoint(path.get(), nullptr, line[0].x, line[0].y);
        for (const CGPoint& p : std::span(line).subspan(1))
            CGPathAddLineToPoint(path.get(), nullptr, p.x, p.y);
        if (closed)
            CGPathCloseSubpath(path.get());
    }
    return stroked(path.get(), width, cap, join, dash, size, placement, 0, antialias);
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

    /// The figure in fine straight pieces, `curvePieces` for each curve, without the start again at the end of a closed
    /// one, and for each point whether it lies within a curve. The pieces shorten towards a curve's ends, where curves
    /// bend most sharply, so that the first and the last leave along it.
    std::pair<Polygon, std::vector<bool>> finely(int curvePieces = kCurvePieces) const {
        Polygon line{start};
        std::vector<bool> smooth{false};
        for (const Polygon& p : segments) {
            const CGPoint from = line.back();
            const int pieces = p.size() == 1 ? 1 : curvePieces;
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

/// The most that a pixel may lie off the reference, in levels, and the picture's ink, as a part of the reference's.
constexpr int kFillWorst = 16, kStrokeWorst = 32;
/// A curve that bends sharply in its first flattened piece reaches each heading a little further on than the piece
/// does, by up to the flatness of a twentieth of a pixel, and the pen's edge moves with it.
constexpr int kTurnWorst = 12;
constexpr double kFillInk = 0.005, kStrokeInk = 0.01;

} // namespace Korvalune::Test
