#include "platform/raster/FigureProof.h"

#include "platform/raster/Memory.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>

namespace Korvalune::Platform::Raster {
namespace {

/// Proving may compare this many pairs of figures and look at this many edges for each figure, and a few more.
constexpr int64_t kWorkPerFigure = 64, kLeastWork = 4096;
/// Beyond this many marks the rows are looked at anyway, and proving would only cost.
constexpr size_t kMostMarks = 64;
/// A point is taken as further out than another only when its distance along their ray is greater by this part.
constexpr double kRadialMargin = 1e-9;
/// Small loops, of this much area in all, may be left out of a figure: in any pixel they change the sums by less
/// than half a level of coverage.
constexpr double kMostLoopArea = 1.0 / 1024;
/// Clearing a figure of steps back is tried only where it goes back round the middle on no more lines than this.
constexpr int kMostStepsBack = 32;
/// A box that no edge of a figure comes within this many pixels of lies wholly inside or outside it.
constexpr double kBoxMargin = 1e-6;

std::atomic<bool> proofsEnabled{true};

double cross(Point a, Point b) {
    return a.x * b.y - a.y * b.x;
}

Point start(const Edge& edge) {
    return edge.winding > 0 ? edge.top : edge.bottom;
}
Point end(const Edge& edge) {
    return edge.winding > 0 ? edge.bottom : edge.top;
}

/// Whether the line from `a` through `b` to `c` goes on straight or turns back along itself, so that from `a` to `c`
/// winds round each point as often.
bool isStraight(Point a, Point b, Point c) {
    return a == b || cross(b - a, c - b) == 0;
}

/// The corners of a figure in its order, with the level lines between its edges.
void cornersOf(std::span<const Edge> edges, std::vector<Point>& corners) {
    corners.clear();
    Point current = end(edges.back());
    for (const Edge& edge : edges) {
        if (start(edge) != current)
            corners.push_back(start(edge));
        corners.push_back(current = end(edge));
    }
}

/// Where the line from `a` to `b` crosses the one from `c` to `d` between their ends, which a line that steps back
/// between them makes a small loop of.
std::optional<Point> crossingOf(Point a, Point b, Point c, Point d) {
    const Point ab = b - a, cd = d - c;
    const double across = cross(ab, cd);
    if (across == 0)
        return std::nullopt;
    const double t = cross(c - a, cd) / across, u = cross(c - a, ab) / across;
    if (!(t > 0 && t < 1 && u > 0 && u < 1))
        return std::nullopt;
    return a + ab * t;
}

/// The corners of a figure, but none where it goes on straight or turns back along itself, which winds round no point,
/// and none of the small loops that a line stepping back between two others makes, where the winding differs from the
/// figure's without them only within the loops, by too little area to show. A stroke's inner outline does both where
/// its offsets meet all but straight and are not cut where they cross.
void clearedCornersOf(std::span<const Edge> edges, std::vector<Point>& corners, std::vector<Point>& spare) {
    corners.clear();
    double loops = 0;
    const auto add = [&](Point corner) {
        corners.push_back(corner);
        for (size_t n = corners.size(); n >= 3 && isStraight(corners[n - 3], corners[n - 2], corners[n - 1]); --n)
            corners.erase(corners.end() - 2);
        if (const size_t n = corners.size(); n >= 4) {
            const Point a = corners[n - 4], b = corners[n - 3], c = corners[n - 2], d = corners[n - 1];
            const std::optional<Point> at = dot(c - b, b - a) < 0 ? crossingOf(a, b, c, d) : std::nullopt;
            if (at) {
                const double area = std::abs(cross(c - b, *at - b)) / 2;
                if (loops + area <= kMostLoopArea) {
                    loops += area;
                    corners.erase(corners.end() - 3, corners.end() - 1);
                    corners.insert(corners.end() - 1, *at);
                }
            }
        }
    };
    Point current = end(edges.back());
    for (const Edge& edge : edges) {
        if (start(edge) != current)
            add(start(edge));
        add(current = end(edge));
    }
    // The first few once more after the last, for what lies where it closes.
    constexpr size_t kAcrossTheStart = 3;
    if (corners.size() > 2 * kAcrossTheStart) {
        spare.assign(corners.begin(), corners.begin() + kAcrossTheStart);
        corners.erase(corners.begin(), corners.begin() + kAcrossTheStart);
        for (const Point corner : spare)
            add(corner);
    }
    for (bool again = true; again && corners.size() >= 3;) {
        const size_t n = corners.size();
        again = false;
        if (isStraight(corners[n - 2], corners[n - 1], corners[0])) {
            corners.pop_back();
            again = true;
        } else if (isStraight(corners[n - 1], corners[0], corners[1])) {
            corners.erase(corners.begin());
            again = true;
        }
    }
}

/// Whether `a` lies at a smaller angle than `b`, counted from the rightward ray.
bool isBefore(Point a, Point b) {
    const bool aLower = a.y < 0 || (a.y == 0 && a.x < 0), bLower = b.y < 0 || (b.y == 0 && b.x < 0);
    return aLower != bLower ? bLower : cross(a, b) > 0;
}

/// Turns the corners, given from the middle, so that they go round it by rising angles from the smallest; false unless
/// each line goes round the middle the same way and all of them once, so that every ray from it meets the figure once.
bool goRoundOnce(std::vector<Point>& corners) {
    if (corners.size() < 3)
        return false;
    double least = INFINITY, greatest = -INFINITY;
    int timesRound = 0;
    Point a = corners.back();
    for (const Point b : corners) {
        const double round = cross(a, b);
        least = std::min(least, round);
        greatest = std::max(greatest, round);
        // Counted where it crosses the level line right of the middle, which is where its way round and its way in y
        // agree.
        timesRound += ((a.y < 0) != (b.y < 0)) & ((round > 0) == (b.y > a.y));
        a = b;
    }
    if (timesRound != 1 || !(least > 0 || greatest < 0))
        return false;
    if (greatest < 0)
        std::reverse(corners.begin(), corners.end());
    std::rotate(corners.begin(), std::ranges::min_element(corners, isBefore), corners.end());
    return true;
}

/// Whether each ray from the middle meets `inner` nearer than `outer`; both go round it once by rising angles. Between
/// two neighbouring corners of either, each is one line, and two lines that keep their order at both ends of the wedge
/// cross nowhere within it.
bool isRadiallyWithin(std::span<const Point> inner, std::span<const Point> outer) {
    // How far along the ray through `corner` the line from `from` to `to` lies, in lengths of the corner.
    const auto along = [](Point corner, Point from, Point to) {
        return cross(from, to - from) / cross(corner, to - from);
    };
    size_t i = 0, o = 0;
    while (i < inner.size() || o < outer.size()) {
        const bool fromInner = o == outer.size() || (i < inner.size() && isBefore(inner[i], outer[o]));
        if (fromInner) {
            const Point corner = inner[i++];
            const Point from = outer[o == 0 ? outer.size() - 1 : o - 1], to = outer[o % outer.size()];
            if (!(along(corner, from, to) > 1 + kRadialMargin))
                return false;
        } else {
            const Point corner = outer[o++];
            const Point from = inner[i == 0 ? inner.size() - 1 : i - 1], to = inner[i % inner.size()];
            if (!(along(corner, from, to) < 1 - kRadialMargin))
                return false;
        }
    }
    return true;
}

/// Whether the figure's edges go round `middle` the other way than most of them on so few that clearing its steps back
/// may leave it going round once; a trace that goes back and forth goes back on many.
bool hasFewStepsBack(std::span<const Edge> own, Point middle) {
    int forth = 0, back = 0;
    for (const Edge& edge : own) {
        const double round = cross(start(edge) - middle, end(edge) - middle);
        forth += round > 0 ? 1 : 0;
        back += round < 0 ? 1 : 0;
        if (forth > kMostStepsBack && back > kMostStepsBack)
            return false;
    }
    return true;
}

/// Whether the figure is two edges over the same heights, joined by level lines, that keep their order in x: a
/// trapezoid, as a tile or a rectangle is.
bool isTrapezoid(std::span<const Edge> own) {
    if (own.size() != 2)
        return false;
    const Edge &a = own[0], &b = own[1];
    const double top = a.top.x - b.top.x, bottom = a.bottom.x - b.bottom.x;
    return a.top.y == b.top.y && a.bottom.y == b.bottom.y && ((top > 0 && bottom > 0) || (top < 0 && bottom < 0));
}

/// Whether the line may meet the box: false only when the box lies wholly beside it or wholly to one side of it.
bool mayMeet(const Edge& edge, const Box& box) {
    if (edge.bottom.y < box.top || edge.top.y > box.bottom || std::max(edge.top.x, edge.bottom.x) < box.left ||
        std::min(edge.top.x, edge.bottom.x) > box.right)
        return false;
    const Point way = edge.bottom - edge.top;
    int above = 0;
    for (const Point corner : {Point{box.left, box.top}, Point{box.right, box.top}, Point{box.left, box.bottom},
                               Point{box.right, box.bottom}})
        above += cross(way, corner - edge.top) > 0 ? 1 : 0;
    return above != 0 && above != 4;
}

/// The winding of the edges round a point, counted along the ray to its right.
int32_t windingAt(std::span<const Edge> edges, Point point) {
    int32_t winding = 0;
    for (const Edge& edge : edges) {
        if (edge.top.y <= point.y && point.y < edge.bottom.y) {
            const double x =
                edge.top.x + (point.y - edge.top.y) * (edge.bottom.x - edge.top.x) / (edge.bottom.y - edge.top.y);
            winding += x > point.x ? edge.winding : 0;
        }
    }
    return winding;
}

} // namespace

void FigureProof::setEnabled(bool enabled) {
    proofsEnabled = enabled;
}

void FigureProof::clear() {
    figures.clear();
    marks.clear();
    hasProven = knowsCover = false;
}

void FigureProof::knowCover(std::span<const RowSpan> rows) {
    knownMarks.assign(rows.begin(), rows.end());
    knowsCover = true;
}

void FigureProof::addFigure(size_t first, size_t end, bool isWhole) {
    figures.push_back({static_cast<uint32_t>(first), static_cast<uint32_t>(end), {}, {}, 0, isWhole, false, false});
}

bool FigureProof::mark(int top, int bottom) {
    if (marks.size() == kMostMarks)
        return false;
    marks.push_back({top, bottom});
    return true;
}

void FigureProof::prove(std::span<const Edge> edges) {
    hasProven = false;
    marks.clear();
    if (!proofsEnabled || figures.empty())
        return;
    if (knowsCover) {
        marks = knownMarks;
        hasProven = true;
        return;
    }
    budget = kWorkPerFigure * static_cast<int64_t>(figures.size()) + kLeastWork;
    for (Figure& figure : figures) {
        const std::span<const Edge> own = edges.subspan(figure.first, figure.end - figure.first);
        // Twice the area, as trapezoids left of the edges; level lines add none. Measured from the figure's first x, so
        // that far figures keep their precision.
        double area = 0;
        const double origin = own.front().top.x;
        for (const Edge& edge : own) {
            figure.box.add(edge.top);
            figure.box.add(edge.bottom);
            area += edge.winding * (edge.bottom.y - edge.top.y) * (edge.top.x - origin + (edge.bottom.x - origin));
        }
        figure.pixels = figure.box.touchedPixels();
        const Point middle{(figure.box.left + figure.box.right) / 2, (figure.box.top + figure.box.bottom) / 2};
        figure.way = area > 0 ? 1 : area < 0 ? -1 : 0;
        const bool mayBe = figure.isWhole && figure.way != 0;
        figure.goesRoundAsItIs = mayBe && (isTrapezoid(own) || isSimpleFigure(own, middle));
        figure.isSimple = figure.goesRoundAsItIs || (mayBe && goesRoundOnce(own, middle, innerPoints, false));
        if (!figure.isSimple && !mark(figure.pixels.top, figure.pixels.bottom))
            return;
    }

    // Figures are taken from the top down; those that reach the current one's top are held by their left sides, and
    // none is wider than the widest, so that those whose pixels may meet it are found by a search.
    order.resize(figures.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<uint32_t>(i);
    // Figures often come in order already, as the rows of a page or a map do.
    const auto topOf = [&](uint32_t i) { return figures[i].pixels.top; };
    if (!std::ranges::is_sorted(order, {}, topOf))
        std::ranges::sort(order, {}, topOf);
    active.clear();
    int widest = 0, top = INT32_MIN;
    const auto leftOf = [&](uint32_t i) { return figures[i].pixels.left; };
    for (const uint32_t index : order) {
        const Figure& figure = figures[index];
        if (!figure.isSimple)
            continue;
        if (figure.pixels.top > top) {
            top = figure.pixels.top;
            std::erase_if(active, [&](uint32_t i) { return figures[i].pixels.bottom <= top; });
        }
        auto at = std::ranges::lower_bound(active, figure.pixels.left - widest, {}, leftOf);
        for (; at != active.end() && leftOf(*at) < figure.pixels.right; ++at) {
            const Figure& other = figures[*at];
            if (--budget < 0)
                return;
            if (other.pixels.right <= figure.pixels.left || other.pixels.bottom <= figure.pixels.top)
                continue;
            if (!agree(figure, other, edges) &&
                !mark(figure.pixels.top, std::min(figure.pixels.bottom, other.pixels.bottom)))
                return;
            if (budget < 0)
                return;
        }
        active.insert(std::ranges::upper_bound(active, figure.pixels.left, {}, leftOf), index);
        widest = std::max(widest, figure.pixels.width());
    }

    sortAndJoin(marks);
    hasProven = true;
}

bool FigureProof::goesRoundOnce(std::span<const Edge> own, Point middle, std::vector<Point>& corners, bool tryAsItIs) {
    // Most figures that go round do so as they are; only the others are cleared of steps back, which costs more.
    for (const bool cleared : {false, true}) {
        if (!cleared && !tryAsItIs)
            continue;
        if (cleared && !hasFewStepsBack(own, middle))
            return false;
        budget -= static_cast<int64_t>(own.size());
        if (budget < 0)
            return false;
        cleared ? clearedCornersOf(own, corners, spare) : cornersOf(own, corners);
        for (Point& point : corners)
            point = point - middle;
        if (goRoundOnce(corners))
            return true;
    }
    return false;
}

bool FigureProof::agree(const Figure& a, const Figure& b, std::span<const Edge> edges) {
    // Figures of one way whose boxes share no inside share none either, so no point is inside both: tiles that share
    // their sides, letters side by side.
    if (a.way == b.way) {
        return a.box.right <= b.box.left || b.box.right <= a.box.left || a.box.bottom <= b.box.top ||
               b.box.bottom <= a.box.top;
    }
    // Of opposite ways, one must lie inside the other.
    const bool aInside = b.box.contains(a.box);
    if (!aInside && !a.box.contains(b.box))
        return false;
    const Figure& inner = aInside ? a : b;
    const Figure& outer = aInside ? b : a;
    const std::span<const Edge> innerEdges = edges.subspan(inner.first, inner.end - inner.first),
                                outerEdges = edges.subspan(outer.first, outer.end - outer.first);
    budget -= static_cast<int64_t>(outerEdges.size());
    if (budget < 0)
        return false;
    // A box that no edge of the outer figure meets lies wholly inside it or wholly outside, as a counter does.
    const Box room = inner.box.grown(kBoxMargin);
    if (std::ranges::none_of(outerEdges, [&](const Edge& edge) { return mayMeet(edge, room); }))
        return windingAt(outerEdges, start(innerEdges.front())) != 0;
    // Otherwise both must go round the inner's middle once, the inner nearer along every ray from it, as the two
    // outlines of a closed stroke do.
    const Point middle{(inner.box.left + inner.box.right) / 2, (inner.box.top + inner.box.bottom) / 2};
    return goesRoundOnce(innerEdges, middle, innerPoints, inner.goesRoundAsItIs) &&
           goesRoundOnce(outerEdges, middle, outerPoints, outer.goesRoundAsItIs) &&
           isRadiallyWithin(innerPoints, outerPoints);
}

void FigureProof::release() {
    clear();
    emptyKeepingLittle(figures);
    emptyKeepingLittle(order);
    emptyKeepingLittle(active);
    emptyKeepingLittle(innerPoints);
    emptyKeepingLittle(outerPoints);
    emptyKeepingLittle(spare);
    emptyKeepingLittle(knownMarks);
}

size_t FigureProof::heldBytes() const {
    return bytesHeld(figures, order, active, innerPoints, outerPoints, spare, marks, knownMarks);
}

} // namespace Korvalune::Platform::Raster
