#include "platform/raster/Stroker.h"

#include "platform/raster/Flatten.h"

#include <agg_math_stroke.h>

namespace Korvalune::Platform::Raster {
namespace {

using Vertex = Polylines::Vertex;

/// A very wide pen is traced to within this part of its width, which bounds the points of a round cap or join.
constexpr double kRelativeFlatness = 1e-5;
/// The arcs of a thin pen's round caps and joins, and those round a curve's sharp bends, keep closer than the
/// flatness to it, within this part of its width, since the corners that cut an arc short lose it a share of its area
/// that grows as the pen gets thinner.
constexpr double kArcRelativeFlatness = 0.01;
/// A dash pattern is too fine to see when its period is below a part of a pixel, or a part of the pen's width.
constexpr double kFinestPeriod = 0.25, kFinestRelativePeriod = 1e-3;
/// The points that the outlines of one stroke's dashes may have.
constexpr double kMostDashPoints = 2e6;

/// An inner corner is cut where its offsets cross as long as the crossing lies within this many radii of the vertex,
/// or within half of the shorter line. Within two radii the corner turns by at most a third of a full turn, and the
/// crossing then lies within half of each line whenever the offsets' ends are nearer each other than that, as the
/// corner asks before cutting; so each cut offset keeps its direction and the outline is simple round the corner.
/// Bevelled instead, the inner side would loop round a small triangle that both lines cover, which fills the same
/// pixels but whose plain sums are not their coverage.
constexpr double kInnerMiterLimit = 2;

/// No corner uses more of a line than this many pen radii. With the two limits, AGG's products stay finite.
constexpr double kLongestArm = 1e4;
constexpr double kNarrowestPen = 1e-6, kWidestPen = 1e100;

/// The pen in pixels: a circle, squeezed along one axis when the transform is not the same in all directions.
struct Pen {
    double width;
    std::optional<Matrix> squeeze;
};

Pen penFor(double width, const Matrix& m, bool antialias) {
    const double greatest = m.greatestScale(), least = std::abs(m.determinant()) / greatest;
    const double thinnest = antialias ? 0 : 1;
    const double major = std::max(width * greatest, thinnest), minor = std::max(width * least, thinnest);
    if (!(minor < major * (1 - 1e-9)))
        return {major};
    const double angle = std::atan2(2 * (m.a * m.b + m.c * m.d), m.a * m.a + m.c * m.c - m.b * m.b - m.d * m.d) / 2;
    const double cos = std::cos(angle), sin = std::sin(angle), ratio = minor / major;
    return {major, Matrix{cos, sin, -sin * ratio, cos * ratio, 0, 0}};
}

/// Takes AGG's points, which are relative to a vertex and made with a round pen, into the outline.
class OutlineWriter {
public:
    using value_type = agg::point_d;

    OutlineWriter(Path& outline, std::optional<Matrix> squeeze, double radius)
        : outline(outline), squeeze(squeeze), radius(radius) {}

    void remove_all() {}

    /// The points that follow are relative to `at`. With `arcStep`, the angle by which an arc of the pen's circle
    /// steps between its points, each step between two points on the circle is traced along the circle's tangents at
    /// both, which meet beyond the step's chord: the outline then holds the whole of the arc, and strays beyond it by
    /// no more than the chord falls within it.
    void from(Point at, double arcStep = 0) {
        vertex = at;
        cosineOfArcStep = arcStep > 0 ? std::cos(arcStep) : 2;
        previous.reset();
    }

    void add(const value_type& offset) {
        const Point point{offset.x, offset.y};
        if (previous && isOnCircle(*previous) && isOnCircle(point)) {
            // Points on the circle that lie an arc's step apart are the ends of one; the middle of their chord lies
            // within the circle by the cosine of half the step, and the tangents meet as far beyond it.
            const double squared = radius * radius, closeness = dot(*previous, point);
            const Point middle = (*previous + point) * 0.5;
            if (closeness < squared * (1 - kOnCircle) && closeness > squared * (cosineOfArcStep - kOnCircle))
                lineTo(middle * (squared / dot(middle, middle)));
        }
        lineTo(point);
        previous = point;
        ++added;
    }

    void close() {
        outline.close();
        isOpen = false;
    }

    /// The box of what is traced round the vertex, and the number of points that AGG added.
    Box* traced = nullptr;
    size_t added = 0;

private:
    /// How near, as a part of the radius squared, a point's distance squared from the vertex must be to the radius's
    /// for it to lie on the circle; AGG's points are right to rounding.
    static constexpr double kOnCircle = 1e-9;

    bool isOnCircle(Point offset) const {
        return cosineOfArcStep <= 1 && std::abs(dot(offset, offset) - radius * radius) <= radius * radius * kOnCircle;
    }

    void lineTo(Point offset) {
        const Point point = vertex + (squeeze ? squeeze->mapVector(offset) : offset);
        isOpen ? outline.lineTo(point) : outline.moveTo(point);
        isOpen = true;
        if (traced)
            traced->add(point);
    }

    Path& outline;
    const std::optional<Matrix> squeeze;
    const double radius;
    Point vertex{};
    bool isOpen = false;
    double cosineOfArcStep = 2;
    std::optional<Point> previous;
};

/// Walks along one side of a figure and back along the other.
class Tracer {
public:
    Tracer(Path& outline, const StrokeStyle& style, const Pen& pen, double tolerance, double arcTolerance,
           bool antialias, std::vector<Box>& traced, std::vector<uint8_t>& uncut, bool learns)
        : writer(outline, pen.squeeze, pen.width / 2), traced(traced), uncut(uncut), learns(learns),
          unsqueeze(pen.squeeze ? pen.squeeze->inverse() : std::nullopt), radius(pen.width / 2),
          nearestReach(pen.squeeze ? radius * pen.squeeze->determinant() : radius), flatness(tolerance),
          leavesDots(style.cap != LineCap::butt), miters(style.join == LineJoin::miter),
          // Without antialiasing a pixel is painted when its centre lies inside the outline, so the chords of round
          // caps and joins must not cut off the centres that the pen covers: their arcs are traced outside the
          // circle, whose centres the outline then holds exactly but for those within a chord's sag beyond it. The
          // step is AGG's own between the points of an arc.
          capArcStep(!antialias && style.cap == LineCap::round ? arcStepFor(arcTolerance) : 0),
          joinArcStep(!antialias && style.join == LineJoin::round ? arcStepFor(arcTolerance) : 0) {
        constexpr agg::line_cap_e caps[] = {agg::butt_cap, agg::round_cap, agg::square_cap};
        constexpr agg::line_join_e joins[] = {agg::miter_join_revert, agg::round_join, agg::bevel_join};
        corners.width(pen.width);
        corners.approximation_scale(0.125 / arcTolerance);
        corners.inner_join(agg::inner_jag);
        corners.inner_miter_limit(kInnerMiterLimit);
        bends = corners;
        corners.line_cap(caps[static_cast<size_t>(style.cap)]);
        corners.line_join(joins[static_cast<size_t>(style.join)]);
        corners.miter_limit(StrokeStyle::kMiterLimit);
        bends.line_join(agg::miter_join_round);
        bends.miter_limit(1 + tolerance / radius);
    }

    void trace(std::span<const Vertex> v, bool closed) {
        const size_t last = v.size() - 1;
        vertices = v.data();
        if (learns) {
            traced.assign(v.size(), Box{});
            uncut.assign(v.size(), 0);
        }
        if (last == 0) {
            if (leavesDots) {
                const Arm arm = armOf(v[0].leaving == Point{} ? Point{1, 0} : v[0].leaving, {});
                cap(v[0], arm);
                cap(v[0], {arm.direction * -1, arm.length});
            }
        } else if (closed && isWithinPen(v)) {
            traceApart(v);
            return;
        } else if (closed) {
            for (size_t i = 0; i <= last; ++i)
                corner(v[i], back(v[i], v[i == 0 ? last : i - 1]), ahead(v[i], v[i == last ? 0 : i + 1]));
            writer.close();
            for (size_t i = last + 1; i-- > 0;)
                corner(v[i], ahead(v[i], v[i == last ? 0 : i + 1]), back(v[i], v[i == 0 ? last : i - 1]));
        } else {
            const Side start = ahead(v[0], v[1]), end = back(v[last], v[last - 1]);
            cap(v[0], start.curve);
            bend(v[0], start.curve.reversed(), start.line, Beside::capBefore);
            for (size_t i = 1; i < last; ++i)
                corner(v[i], back(v[i], v[i - 1]), ahead(v[i], v[i + 1]));
            bend(v[last], end.line, end.curve.reversed(), Beside::capAfter);
            cap(v[last], end.curve);
            bend(v[last], end.curve.reversed(), end.line, Beside::capBefore);
            for (size_t i = last - 1; i > 0; --i)
                corner(v[i], ahead(v[i], v[i + 1]), back(v[i], v[i - 1]));
            bend(v[0], start.line, start.curve.reversed(), Beside::capAfter);
        }
        writer.close();
    }

private:
    /// A way out of a vertex, as the round pen sees it.
    struct Arm {
        Point direction;
        double length;

        agg::vertex_dist at(double distance) const { return {direction.x * distance, direction.y * distance}; }
        Arm reversed() const { return {direction * -1, length}; }
    };

    /// The line from a vertex to a neighbour, and the way in which the curve that the line stands for leaves the
    /// vertex, which is the line's own for a line. Within its first line a curve may bend sharply, or even turn right
    /// back, so the pen turns from the one to the other there as it would round that bend.
    struct Side {
        Arm line, curve;
    };

    Arm armOf(Point line, Point tangent) const {
        const double distance = length(line);
        Arm arm{tangent == Point{} ? line * (1 / distance) : tangent * (1 / length(tangent)), distance};
        if (unsqueeze) {
            // Only unit vectors are stretched, so nothing overflows.
            const Point direction = unsqueeze->mapVector(arm.direction);
            const double stretch = length(direction);
            arm = {direction * (1 / stretch), distance * stretch};
        }
        arm.length = std::min(arm.length, radius * kLongestArm);
        return arm;
    }

    Side sideOf(Point line, Point tangent) const {
        const Arm straight = armOf(line, {});
        return {straight, tangent == Point{} ? straight : armOf(line, tangent)};
    }

    Side ahead(const Vertex& from, const Vertex& to) const { return sideOf(to.at - from.at, from.leaving); }
    Side back(const Vertex& from, const Vertex& to) const { return sideOf(to.at - from.at, from.arriving * -1); }

    /// Whether no point of a closed figure lies further from its lines than the pen reaches, as when the figure is
    /// narrower than the pen: the stroke then has no hole. Its two sides cross each other, and the side that would
    /// bound the hole turns the other way round, so that it takes away from the stroke what it should leave.
    bool isWithinPen(std::span<const Vertex> v) const {
        Box box;
        for (const Vertex& vertex : v)
            box.add(vertex.at);
        return std::min(box.right - box.left, box.bottom - box.top) < 2 * nearestReach;
    }

    /// Traces each line of a closed figure, and the outer side of each corner, as a piece of its own, all turning the
    /// same way, so that the non-zero rule fills their union.
    void traceApart(std::span<const Vertex> v) {
        const size_t last = v.size() - 1;
        // Its pieces overlap everywhere.
        if (learns)
            uncut.assign(v.size(), 1);
        for (size_t i = 0; i <= last; ++i) {
            const Point from = v[i].at, to = v[i == last ? 0 : i + 1].at;
            const Point way = armOf(to - from, {}).direction, edge{way.y * radius, -way.x * radius};
            writer.from(from);
            learnAt(v[i]);
            writer.add({edge.x, edge.y});
            writer.from(to);
            learnAt(v[i == last ? 0 : i + 1]);
            writer.add({edge.x, edge.y});
            writer.add({-edge.x, -edge.y});
            writer.from(from);
            learnAt(v[i]);
            writer.add({-edge.x, -edge.y});
            writer.close();
        }
        for (size_t i = 0; i <= last; ++i) {
            const Side before = back(v[i], v[i == 0 ? last : i - 1]), after = ahead(v[i], v[i == last ? 0 : i + 1]);
            // The pen turns from the line to the curve, round the corner, and on to the next line.
            wedge(v[i], before.line, before.curve.reversed(), bends);
            wedge(v[i], before.curve, after.curve, v[i].smooth ? bends : corners);
            wedge(v[i], after.curve.reversed(), after.line, bends);
        }
    }

    /// The outer side of a turn, as a piece of its own, from the vertex to the edge along the way in and back from the
    /// edge along the way out, which a miter's tip alone leaves out. AGG lays a turn out on one side of the way
    /// through it, which is the outer side one way round: that way, the piece turns as the lines' pieces do.
    void wedge(const Vertex& vertex, const Arm& from, const Arm& to, agg::math_stroke<OutlineWriter>& pen) {
        const bool isOuter = from.direction.x * to.direction.y - from.direction.y * to.direction.x < 0;
        const Point in = (isOuter ? from : to).direction, out = (isOuter ? to : from).direction;
        writer.from(vertex.at);
        learnAt(vertex);
        writer.add({0, 0});
        writer.add({-in.y * radius, in.x * radius});
        isOuter ? join(vertex, from, to, pen) : join(vertex, to, from, pen);
        writer.add({out.y * radius, -out.x * radius});
        writer.close();
    }

    /// Learns, when it does, what follows as traced round `vertex`.
    void learnAt(const Vertex& vertex) { writer.traced = learns ? &traced[&vertex - vertices] : nullptr; }

    double arcStepFor(double arcTolerance) const { return 2 * std::acos(radius / (radius + arcTolerance)); }

    void cap(const Vertex& vertex, const Arm& arm) {
        writer.from(vertex.at, capArcStep);
        learnAt(vertex);
        corners.calc_cap(writer, {0, 0}, arm.at(1), 1);
    }

    /// Turns from the way in to the way out, each seen from the vertex. A miter's tip may lie far from the vertex,
    /// and the outline runs straight on to it from the line's edge, so there the pen turns between the line and the
    /// curve however little they differ.
    void corner(const Vertex& vertex, const Side& from, const Side& to) {
        const Beside beside = miters && !vertex.smooth ? Beside::miter : Beside::join;
        bend(vertex, from.line, from.curve.reversed(), beside);
        join(vertex, from.curve, to.curve, vertex.smooth ? bends : corners);
        bend(vertex, to.curve.reversed(), to.line, beside);
    }

    /// What lies on the far side of a turn from a line to its curve: a cap before the turn or after it.
    enum class Beside : uint8_t { join, capBefore, capAfter, miter };

    /// Turns smoothly from a line to the curve that it stands for, or back, unless that would move the pen's edge by
    /// no more than the flatness; a line on its own has nothing to turn. Left out, a turn leaves a gap between the
    /// edges along the two ways. Beside a join, whose next point is the edge's own at the vertex, a line longer than
    /// the gap closes it to within the radius times one less the cosine of the turn. A cap's corners lie across the
    /// curve, and a square one's a radius beyond the vertex: from there the line's edge would run askew to the line,
    /// as far off as the gap at the vertex. A miter's tip may lie far from the vertex along the curve. Beside a cap or
    /// a miter the pen turns however little the ways differ.
    void bend(const Vertex& vertex, const Arm& from, const Arm& to, Beside beside) {
        // A turn whose versine is below this moves no edge by a millionth of the radius, even at the longest miter.
        constexpr double kLeastVersine = 1e-12;
        const double versine = 1 + dot(from.direction, to.direction), gap = radius * std::sqrt(2 * versine);
        const bool turns =
            beside == Beside::join ? (gap < from.length ? radius * versine : gap) > flatness : versine > kLeastVersine;
        const bool capFirst = beside == Beside::capBefore;
        if (turns && !((capFirst || beside == Beside::capAfter) &&
                       meetsCap(vertex, (capFirst ? from : to).reversed(), capFirst ? to : from, capFirst)))
            join(vertex, from, to, bends);
    }

    /// On the inner side of a turn beside a cap, the line's edge starts behind the cap's line, across the curve, and
    /// crosses it a little beyond the cap's corner: the outline runs along the cap's line to there, where the pen
    /// would cut back to the vertex if the line were too short to hold the meeting of the edges. False on the outer
    /// side, or where the line turns so far that its edge does not cross the cap's line within it.
    /// `capWay` leaves the cap into the stroke, and `line` leaves the vertex along the line.
    bool meetsCap(const Vertex& vertex, const Arm& capWay, const Arm& line, bool capFirst) {
        // The edges on the side being traced, as AGG lays them out for the way in and the way out.
        const Point c = capWay.direction, l = line.direction;
        const Point capEdge = (capFirst ? Point{c.y, -c.x} : Point{-c.y, c.x}) * radius,
                    lineEdge = (capFirst ? Point{l.y, -l.x} : Point{-l.y, l.x}) * radius;
        const double ahead = dot(l, c);
        if (!(ahead > 0))
            return false;
        const double along = -dot(lineEdge, capWay.direction) / ahead;
        if (!(along > 0 && along < line.length))
            return false;
        writer.from(vertex.at);
        learnAt(vertex);
        // Cut further than half of the line, it may meet what the corner at its other end cut.
        if (learns && along > line.length / 2)
            uncut[&vertex - vertices] = 1;
        const Point crossing = lineEdge + l * along;
        writer.add({(capFirst ? capEdge : crossing).x, (capFirst ? capEdge : crossing).y});
        writer.add({(capFirst ? crossing : capEdge).x, (capFirst ? crossing : capEdge).y});
        return true;
    }

    void join(const Vertex& vertex, const Arm& from, const Arm& to, agg::math_stroke<OutlineWriter>& pen) {
        writer.from(vertex.at, &pen == &corners ? joinArcStep : 0);
        learnAt(vertex);
        const Point turn = from.direction + to.direction;
        if (dot(turn, turn) < 1e-12) {
            // Lines that run straight on have no point of intersection to look for.
            writer.add({to.direction.y * radius, -to.direction.x * radius});
            return;
        }
        // An inner corner may use only half of each line: where two such corners overlap they would cut a hole.
        const double before = from.length / 2, after = to.length / 2;
        const size_t added = writer.added;
        pen.calc_join(writer, from.at(before), {0, 0}, to.at(after), before, after);
        // An inner corner, on the side that the pen turns towards, was cut where the offsets cross when it added that
        // one point; otherwise it went through the vertex or bevelled, and the outline loops there. A line that turns
        // right back covers itself on either side.
        const double across = from.direction.x * to.direction.y - from.direction.y * to.direction.x;
        const bool isInner = across > 0 || (across == 0 && dot(from.direction, to.direction) > 0);
        if (learns && isInner && writer.added - added != 1)
            uncut[&vertex - vertices] = 1;
    }

    OutlineWriter writer;
    std::vector<Box>& traced;
    std::vector<uint8_t>& uncut;
    /// Whether it learns what it traced round each vertex.
    const bool learns;
    const Vertex* vertices = nullptr;
    agg::math_stroke<OutlineWriter> corners, bends;
    const std::optional<Matrix> unsqueeze;
    /// The pen's radius in pixels, and its reach in pixels in the direction where it is narrowest.
    const double radius, nearestReach, flatness;
    const bool leavesDots, miters;
    const double capArcStep, joinArcStep;
};

} // namespace

double StrokeStyle::reach(const Matrix& toPixels) const {
    const double radius = std::max(width * toPixels.greatestScale(), 1.0) / 2;
    return radius * (join == LineJoin::miter ? kMiterLimit : 1.5);
}

const Path& Stroker::stroke(const Path& path, const StrokeStyle& style, const Matrix& toPixels, bool antialias,
                            const PixelBox& visible) {
    outline.clear();
    const auto toUser = toPixels.inverse();
    if (!toUser || !(style.width >= 0) || !path.isDrawable())
        return outline;
    const Pen pen = penFor(style.width, toPixels, antialias);
    if (!(pen.width > kNarrowestPen && pen.width < kWidestPen) || (pen.squeeze && pen.squeeze->determinant() < 1e-12))
        return outline;

    const double tolerance = std::max(kFlatness, pen.width * kRelativeFlatness),
                 arcTolerance = std::min(tolerance, pen.width * kArcRelativeFlatness);
    const Box window = Box::of(visible).grown(style.reach(toPixels));
    const bool seesDashes = style.dash && style.dash->period() * toPixels.greatestScale() >=
                                              std::max(kFinestPeriod, pen.width * kFinestRelativePeriod);
    // Dashes are measured along the curves, in user space.
    // Along the line of a curve narrower than the pen, the pen turns by no more than between the points of its arcs,
    // so that its edge keeps as close to the curve's. A larger curve's lines are long beside the pen, and only so
    // small a curve turns much along one line.
    const double mostTurn = 2 * std::acos(pen.width / (pen.width + 2 * arcTolerance));
    lines.assign(path, window, tolerance, mostTurn, pen.width / 2, seesDashes ? &*toUser : nullptr);

    bool dashed = false;
    if (seesDashes) {
        const double pointsPerDash = 4 + (style.cap == LineCap::round ? 2 * std::sqrt(pen.width / arcTolerance) : 0);
        // A butt or square end lies across the curve, and a wide pen turns its corners far from the curve by the
        // turn between the curve and the short piece of line from a cut on the line to the line's end. A round end
        // is the pen's disc whatever its direction, and follows the lines within the flatness, as the dash's sides do.
        dashed = style.dash->cut(lines, *toUser, window, kMostDashPoints / pointsPerDash, style.cap != LineCap::round,
                                 dashes);
    }
    // What the cover is learnt from is the round pen's; a squeezed one is left to the proofs on the outline's figures.
    // So are closed figures, whose two outlines, nested, are proven together at less cost, and dashes, most of which
    // are proven alone.
    const Polylines& figures = dashed ? dashes : lines;
    bool hasOpenFigure = false;
    figures.forEachFigure([&](std::span<const Vertex>, bool closed) { hasOpenFigure |= !closed; });
    const bool learnsCover = !pen.squeeze && !dashed && hasOpenFigure;
    cover.clear(pen.width / 2);
    Tracer tracer(outline, style, pen, tolerance, arcTolerance, antialias, traced, uncut, learnsCover);
    figures.forEachFigure([&](std::span<const Vertex> vertices, bool closed) {
        tracer.trace(vertices, closed);
        if (learnsCover)
            cover.addFigure(vertices, traced, uncut, closed);
    });
    if (learnsCover && cover.finish())
        outline.setCoveredOnceOutside(cover.markedRows());
    return outline;
}

} // namespace Korvalune::Platform::Raster
