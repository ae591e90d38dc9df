#include "platform/raster/Overlaps.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace Korvalune::Platform::Raster {
namespace {

constexpr double kStepsPerPixel = Band::kFullCoverage;
/// Slabs thinner than this, in pixels, hold too little to matter.
constexpr double kThinnest = 1e-9;

double xAt(Point a, Point b, double y) {
    return b.y == a.y ? a.x : a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y);
}

/// Adds `weight` times the area right of a line over a slab of some height, within columns 0 to `count`, to the
/// differences of their coverage. The line runs from `from` to `to` across the slab.
void addAreaRightOf(double from, double to, double height, double weight, int count, double* areas) {
    const double low = std::min(from, to), high = std::max(from, to), end = count;
    const auto addPart = [&](double left, double right, double part) {
        const auto column = static_cast<int>(left);
        const double middle = (left + right) / 2 - column;
        areas[column] += weight * part * (1 - middle);
        areas[column + 1] += weight * part * middle;
    };
    if (high - low < kThinnest) {
        if (low < end)
            addPart(std::max(low, 0.0), std::max(low, 0.0), height);
        return;
    }
    const double perColumn = height / (high - low);
    if (low < 0)
        areas[0] += weight * perColumn * (std::min(high, 0.0) - low);
    for (double left = std::max(low, 0.0); left < std::min(high, end);) {
        const double right = std::min({std::floor(left) + 1, high, end});
        addPart(left, right, perColumn * (right - left));
        left = right;
    }
}

} // namespace

bool isSimpleFigure(std::span<const Edge> edges, Point middle) {
    if (edges.empty())
        return false;
    const auto start = [](const Edge& edge) { return edge.winding > 0 ? edge.top : edge.bottom; };
    const auto end = [](const Edge& edge) { return edge.winding > 0 ? edge.bottom : edge.top; };
    // The bends from one line to the next, and the lines' ways round the middle, at their least and greatest; the
    // figure's level lines lie between edges that do not meet.
    double leastBend = 0, greatestBend = 0, leastRound = INFINITY, greatestRound = -INFINITY;
    int32_t timesRound = 0, waysInY = 0;
    bool turnsBack = false;
    Point current = end(edges.back()), way = current - start(edges.back());
    const auto lineTo = [&](Point to) {
        const Point next = to - current, a = current - middle, b = to - middle;
        const double bend = way.x * next.y - way.y * next.x, round = a.x * b.y - a.y * b.x;
        turnsBack |= bend == 0 && dot(way, next) < 0;
        leastBend = std::min(leastBend, bend);
        greatestBend = std::max(greatestBend, bend);
        leastRound = std::min(leastRound, round);
        greatestRound = std::max(greatestRound, round);
        // Counted where it crosses the level line right of the middle, which is where its way round and its way in
        // y agree.
        timesRound += ((a.y < 0) != (b.y < 0)) & ((round > 0) == (b.y > a.y));
        way = next;
        current = to;
    };
    int32_t winding = edges.back().winding;
    for (const Edge& edge : edges) {
        if (start(edge) != current)
            lineTo(start(edge));
        lineTo(end(edge));
        waysInY += edge.winding != winding;
        winding = edge.winding;
    }
    const bool isConvex = !turnsBack && waysInY == 2 && (leastBend >= 0 || greatestBend <= 0);
    return isConvex || ((leastRound > 0 || greatestRound < 0) && timesRound == 1);
}

bool OverlapResolver::conflict(const RunPiece& a, const RunPiece& b, std::span<const Edge> edges, const Band& band) {
    // A figure's last run goes on into its first where it starts, and together they are one run.
    if (a.run == b.run) {
        const auto joins = [](const RunPiece& upper, const RunPiece& lower) {
            return upper.yBottom == lower.yTop && upper.xBottom == lower.xTop;
        };
        return !joins(a, b) && !joins(b, a);
    }
    // A level line parts the pixels that it passes into above and below, whatever else passes them. Runs of the same
    // way add up.
    if (a.winding == b.winding || a.isLevelInPart || b.isLevelInPart)
        return true;
    // Two runs of opposite ways over the same heights that keep to their order in x leave, in any pixel that holds
    // both, the same winding left of both as right of both. Where their heights differ one may pass above the other
    // within a pixel, so that the winding takes three values.
    if (a.yTop != b.yTop || a.yBottom != b.yBottom)
        return true;
    const auto crossing = [](double before, double after) {
        return (before < 0 && after > 0) || (before > 0 && after < 0);
    };
    if (a.firstEdge == a.lastEdge && b.firstEdge == b.lastEdge)
        return crossing(static_cast<double>(a.xTop - b.xTop), static_cast<double>(a.xBottom - b.xBottom));
    // Bent runs may cross and cross back between their ends: their order is checked at each of their corners.
    const double top = band.box.top + static_cast<double>(a.yTop) / kStepsPerPixel,
                 bottom = band.box.top + static_cast<double>(a.yBottom) / kStepsPerPixel;
    const auto lineOf = [&](const RunPiece& piece, std::vector<Point>& corners) {
        corners.clear();
        for (const Edge& edge : edges.subspan(piece.firstEdge, piece.lastEdge - piece.firstEdge + 1)) {
            if (edge.run != piece.run || edge.bottom.y <= top || edge.top.y >= bottom)
                continue;
            corners.push_back({xAt(edge.top, edge.bottom, std::max(edge.top.y, top)), std::max(edge.top.y, top)});
            corners.push_back(
                {xAt(edge.top, edge.bottom, std::min(edge.bottom.y, bottom)), std::min(edge.bottom.y, bottom)});
        }
        std::ranges::sort(corners, {}, &Point::y);
    };
    lineOf(a, cornersA);
    lineOf(b, cornersB);
    if (cornersA.empty() || cornersB.empty())
        return true;
    // The x of a line of corners, sorted by y, at a height within it.
    const auto xOn = [](const std::vector<Point>& corners, double height) {
        const auto after = std::ranges::lower_bound(corners, height, {}, &Point::y);
        if (after == corners.begin())
            return corners.front().x;
        if (after == corners.end())
            return corners.back().x;
        return xAt(after[-1], after[0], height);
    };
    double sign = 0;
    for (const std::vector<Point>* corners : {&cornersA, &cornersB}) {
        for (const Point& corner : *corners) {
            const double gap = xOn(cornersA, corner.y) - xOn(cornersB, corner.y);
            if ((sign < 0 && gap > 0) || (sign > 0 && gap < 0))
                return true;
            sign = sign == 0 ? gap : sign;
        }
    }
    return false;
}

void OverlapResolver::sortInStretches() {
    // The keys fall into stretches that rise or fall; falling ones are turned round, and then neighbours are merged
    // until one is left. The pieces that a row crosses come round a figure in few stretches, so this takes time in
    // proportion to them.
    const size_t count = keys.size();
    stretchEnds.clear();
    for (size_t start = 0; start < count;) {
        size_t end = start + 1;
        if (end < count && keys[end] < keys[start]) {
            while (end < count && keys[end] < keys[end - 1])
                ++end;
            std::reverse(keys.begin() + static_cast<ptrdiff_t>(start), keys.begin() + static_cast<ptrdiff_t>(end));
        } else {
            while (end < count && keys[end] > keys[end - 1])
                ++end;
        }
        stretchEnds.push_back(end);
        start = end;
    }
    while (stretchEnds.size() > 1) {
        merged.resize(count);
        size_t kept = 0, start = 0;
        for (size_t i = 0; i < stretchEnds.size(); i += 2) {
            const auto from = keys.begin() + static_cast<ptrdiff_t>(start);
            const size_t middle = stretchEnds[i], end = i + 1 < stretchEnds.size() ? stretchEnds[i + 1] : middle;
            std::merge(from, keys.begin() + static_cast<ptrdiff_t>(middle),
                       keys.begin() + static_cast<ptrdiff_t>(middle), keys.begin() + static_cast<ptrdiff_t>(end),
                       merged.begin() + static_cast<ptrdiff_t>(start));
            stretchEnds[kept++] = end;
            start = end;
        }
        stretchEnds.resize(kept);
        keys.swap(merged);
    }
}

void OverlapResolver::resolve(std::span<const RunPiece> pieces, std::span<const Edge> edges, const Band& band, int y) {
    if (pieces.size() < 2)
        return;
    // Pieces are paired by their first column, from keys that sort faster than the pieces themselves. A figure's
    // pieces come in the order of its edges, so they often run backwards.
    keys.clear();
    for (size_t i = 0; i < pieces.size(); ++i)
        keys.push_back(static_cast<uint64_t>(static_cast<uint32_t>(pieces[i].first) ^ 0x80000000) << 32 | i);
    sortInStretches();
    spans.clear();
    for (size_t i = 0; i < keys.size(); ++i) {
        const RunPiece& a = pieces[keys[i] & 0xFFFFFFFF];
        for (size_t j = i + 1; j < keys.size(); ++j) {
            const RunPiece& b = pieces[keys[j] & 0xFFFFFFFF];
            if (b.first > a.last)
                break;
            if (conflict(a, b, edges, band))
                spans.emplace_back(b.first, std::min(a.last, b.last));
        }
    }
    if (spans.empty())
        return;
    std::ranges::sort(spans);
    const int width = band.box.width();
    int first = spans[0].first, last = spans[0].second;
    for (size_t i = 1; i <= spans.size(); ++i) {
        if (i < spans.size() && spans[i].first <= last + 1) {
            last = std::max(last, spans[i].second);
            continue;
        }
        if (first < width && last >= 0)
            resolveSpan(pieces, edges, band, y, std::max(first, 0), std::min(last, width - 1));
        if (i < spans.size())
            std::tie(first, last) = spans[i];
    }
}

void OverlapResolver::resolveSpan(std::span<const RunPiece> pieces, std::span<const Edge> edges, const Band& band,
                                  int y, int first, int last) {
    const double top = band.box.top + y, bottom = top + 1, left = band.box.left + first;
    const int count = last - first + 1;
    segments.clear();
    passing.clear();
    heights.assign({top, bottom});
    for (const RunPiece& piece : pieces) {
        if (piece.last < first) {
            const double from = band.box.top + static_cast<double>(piece.yTop) / kStepsPerPixel,
                         to = band.box.top + static_cast<double>(piece.yBottom) / kStepsPerPixel;
            passing.push_back({from, to, piece.winding});
            heights.insert(heights.end(), {from, to});
            continue;
        }
        if (piece.first > last)
            continue;
        for (const Edge& edge : edges.subspan(piece.firstEdge, piece.lastEdge - piece.firstEdge + 1)) {
            if (edge.run != piece.run || edge.bottom.y <= top || edge.top.y >= bottom)
                continue;
            const double from = std::max(edge.top.y, top), to = std::min(edge.bottom.y, bottom);
            if (to <= from)
                continue;
            segments.push_back(
                {{xAt(edge.top, edge.bottom, from), from}, {xAt(edge.top, edge.bottom, to), to}, edge.winding});
            heights.insert(heights.end(), {from, to});
        }
    }
    // Within a slab between these heights no segment starts, ends or crosses another, so each gap has one winding.
    for (size_t i = 0; i < segments.size(); ++i) {
        for (size_t j = i + 1; j < segments.size(); ++j) {
            const Segment &a = segments[i], &b = segments[j];
            const double from = std::max(a.top.y, b.top.y), to = std::min(a.bottom.y, b.bottom.y);
            if (to <= from)
                continue;
            const double before = xAt(a.top, a.bottom, from) - xAt(b.top, b.bottom, from),
                         after = xAt(a.top, a.bottom, to) - xAt(b.top, b.bottom, to);
            if ((before < 0 && after > 0) || (before > 0 && after < 0))
                heights.push_back(from + (to - from) * before / (before - after));
        }
    }
    std::ranges::sort(heights);
    areas.assign(static_cast<size_t>(count) + 1, 0);
    const bool evenOdd = band.rule == FillRule::evenOdd;
    const auto inside = [&](int32_t winding) { return (evenOdd ? winding & 1 : winding != 0) ? 1.0 : 0.0; };
    for (size_t i = 0; i + 1 < heights.size(); ++i) {
        const double from = std::max(heights[i], top), to = std::min(heights[i + 1], bottom);
        if (to - from < kThinnest)
            continue;
        const double middle = (from + to) / 2;
        int32_t winding = 0;
        for (const Passing& run : passing)
            winding += run.top <= middle && middle < run.bottom ? run.winding : 0;
        across.clear();
        for (const Segment& segment : segments) {
            if (segment.top.y <= middle && middle < segment.bottom.y)
                across.emplace_back(xAt(segment.top, segment.bottom, middle), &segment);
        }
        std::ranges::sort(across, {}, &std::pair<double, const Segment*>::first);
        double covered = inside(winding);
        areas[0] += covered * (to - from);
        for (const auto& [x, segment] : across) {
            winding += segment->winding;
            const double next = inside(winding);
            if (next != covered) {
                addAreaRightOf(xAt(segment->top, segment->bottom, from) - left,
                               xAt(segment->top, segment->bottom, to) - left, to - from, next - covered, count,
                               areas.data());
            }
            covered = next;
        }
    }

    // The sums of the cells before the span and through it stay; those within become the exact coverage.
    uint32_t* cells = band.cells + static_cast<size_t>(y) * band.cellsPerRow;
    uint32_t before = 0;
    for (int x = 0; x < first; ++x)
        before += cells[x];
    uint32_t through = before;
    for (int x = first; x <= last; ++x)
        through += cells[x];
    double coverage = 0;
    uint32_t previous = before;
    for (int x = first; x <= last; ++x) {
        coverage += areas[static_cast<size_t>(x - first)];
        const auto exact = static_cast<uint32_t>(std::lround(std::clamp(coverage, 0.0, 1.0) * kStepsPerPixel));
        cells[x] = exact - previous;
        previous = exact;
    }
    cells[last + 1] += through - previous;
}

} // namespace Korvalune::Platform::Raster
