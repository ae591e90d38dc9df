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
struct OutlineWriter {
    using value_type = agg::point_d;

    void remove_all() {}

    void add(const value_type& offset) {
        const Point point = vertex + (squeeze ? squeeze->mapVector({offset.x, offset.y}) : Point{offset.x, offset.y});
        isOpen ? outline.lineTo(point) : outline.moveTo(point);
        isOpen = true;
        if (traced)
            traced->add(point);
        ++added;
    }

    void close() {
        outline.close();
        isOpen = false;
    }

    Path& outline;
    std::optional<Matrix> squeeze;
    Point vertex{};
    /// The box of what is traced round the vertex, and the number of points added.
    Box* traced = nullptr;
    size_t added = 0;
    bool isOpen = false;
};

/// Walks along one side of a figure and back along the other.
class Tracer {
public:
    Tracer(Path& outline, const StrokeStyle& style, const Pen& pen, double tolerance, double arcTolerance,
           std::vector<Box>& traced, std::vector<uint8_t>& uncut, bool learns)
        : writer{outline, pen.squeeze}, traced(traced), uncut(uncut), learns(learns),
          unsqueeze(pen.squeeze ? pen.squeeze->inverse() : std::nullopt), radius(pen.width / 2), flatness(tolerance),
          leavesDots(style.cap != LineCap::butt), miters(style.join == LineJoin::miter) {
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
        } else if (closed) {
            for (size_t i = 0; i <= last; ++i)
                corner(v[i], back(v[i], v[i == 0 ? last : i - 1]), ahead(v[i], v[i == last ? 0 : i + 1]));
            writer.close();
            for (size_t i = last + 1; i-- > 0;)
                corner(v[i], ahead(v[i], v[i == last ? 0 : i + 1]), back(v[i], v[i == 0 ? last : i - 1]));
        } else {
            const Side start = ahead(v[0], v[1]), end = back(v[last], v[last - 1]);
            cap(v[0], start.curve);
            bend(v[0], start.curve.reversed(), start.line);
            for (size_t i = 1; i < last; ++i)
                corner(v[i], back(v[i], v[i - 1]), ahead(v[i], v[i + 1]));
            bend(v[last], end.line, end.curve.reversed());
            cap(v[last], end.curve);
            bend(v[last], end.curve.reversed(), end.line);
            for (size_t i = last - 1; i > 0; --i)
                corner(v[i], ahead(v[i], v[i + 1]), back(v[i], v[i - 1]));
            bend(v[0], start.line, start.curve.reversed());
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

    void cap(const Vertex& vertex, const Arm& arm) {
        writer.vertex = vertex.at;
        writer.traced = learns ? &traced[&vertex - vertices] : nullptr;
        corners.calc_cap(writer, {0, 0}, arm.at(1), 1);
    }

    /// Turns from the way in to the way out, each seen from the vertex. A miter's tip may lie far from the vertex,
    /// and the outline runs straight on to it from the line's edge, so there the pen turns between the line and the
    /// curve however little they differ.
    void corner(const Vertex& vertex, const Side& from, const Side& to) {
        const bool besideMiter = miters && !vertex.smooth;
        bend(vertex, from.line, from.curve.reversed(), besideMiter);
        join(vertex, from.curve, to.curve, vertex.smooth ? bends : corners);
        bend(vertex, to.curve.reversed(), to.line, besideMiter);
    }

    /// Turns smoothly from a line to the curve that it stands for, or back, unless that would move the pen's edge by
    /// no more than the flatness; a line on its own has nothing to turn. Left out, a turn leaves a gap between the
    /// edges along the two ways, which a line longer than the gap closes to within the radius times one less the
    /// cosine of the turn, while the outline's next point is the edge's own at the vertex; with `always` it is not.
    void bend(const Vertex& vertex, const Arm& from, const Arm& to, bool always = false) {
        // A turn whose versine is below this moves no edge by a millionth of the radius, even at the longest miter.
        constexpr double kLeastVersine = 1e-12;
        const double versine = 1 + dot(from.direction, to.direction), gap = radius * std::sqrt(2 * versine);
        if (always ? versine > kLeastVersine : (gap < from.length ? radius * versine : gap) > flatness)
            join(vertex, from, to, bends);
    }

    void join(const Vertex& vertex, const Arm& from, const Arm& to, agg::math_stroke<OutlineWriter>& pen) {
        writer.vertex = vertex.at;
        writer.traced = learns ? &traced[&vertex - vertices] : nullptr;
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
    const double radius, flatness;
    const bool leavesDots, miters;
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
    lines.assign(path, window, tolerance, seesDashes ? &*toUser : nullptr);

    bool dashed = false;
    if (seesDashes) {
        const double pointsPerDash = 4 + (style.cap == LineCap::round ? 2 * std::sqrt(pen.width / arcTolerance) : 0);
        dashed = style.dash->cut(lines, *toUser, window, kMostDashPoints / pointsPerDash, dashes);
    }
    // What the cover is learnt from is the round pen's; a squeezed one is left to the proofs on the outline's figures.
    // So are closed figures: their two outlines, nested, are proven together at less cost.
    const Polylines& figures = dashed ? dashes : lines;
    bool hasOpenFigure = false;
    figures.forEachFigure([&](std::span<const Vertex>, bool closed) { hasOpenFigure |= !closed; });
    const bool learnsCover = !pen.squeeze && hasOpenFigure;
    cover.clear(pen.width / 2);
    Tracer tracer(outline, style, pen, tolerance, arcTolerance, traced, uncut, learnsCover);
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
