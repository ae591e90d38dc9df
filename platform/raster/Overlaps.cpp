#include "platform/raster/Overlaps.h"

#include "platform/raster/Memory.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

namespace Korvalune::Platform::Raster {
namespace {

constexpr double kStepsPerPixel = Band::kFullCoverage;
/// Slabs thinner than this, in pixels, hold too little to matter.
constexpr double kThinnest = 1e-9;
/// Heights, and places of segments that cross, nearer than this, in pixels, are taken as one: what lies between holds
/// too little to see, and a figure drawn twice a little apart costs no more than drawn twice in one place.
constexpr double kNear = 1e-5;
/// A cluster is cut into slabs at up to this many heights where its segments end, and at up to so many where they
/// cross, which makes it exact, as long as its slabs times its segments stay within the work given; where more than so
/// many segments meet in a column, at up to a few heights only. Otherwise it is cut into sub-rows, each sampled at its
/// middle and exact in x. Where no segment starts, ends or crosses within a sub-row, its coverage is exact too. Either
/// way a slab costs about as much as the segments.
constexpr size_t kMostCuts = 128, kMostCrossings = 256, kMostSlabWork = 8192, kMostExactPerColumn = 12,
                 kMostDenseCuts = 3;
constexpr int kSubRows = 16;
/// Sub-rows are sorted within columns where the segments are at least this many to a column; fewer keep their order
/// from one sub-row to the next, and cost less sorted onwards from it.
constexpr size_t kLeastSegmentsPerColumn = 8;
/// A sub-row's segments are counted into slots of each column, since the finer the slots, the fewer of them hold places
/// where the winding may reach nothing, and the fewer segments each of the others sorts. A slot for about this many
/// segments, between so many slots to a column, costs less to count than the sorts that it saves.
constexpr size_t kSegmentsPerSlot = 16;
constexpr int kFewestSlotsPerColumn = 4, kMostSlotsPerColumn = 64;
/// Segments of no more than this many stretches keep their order from one sub-row to the next.
constexpr size_t kFewStretches = 4;
/// From one sub-row to the next the segments keep nearly the same order; a sort that would move them more than this
/// many times their number starts afresh instead.
constexpr size_t kMostMovesPerSegment = 8;
constexpr uint64_t kPieceIndex = 0xFFFFFFFF;
/// An empty slot of the table of copies.
constexpr uint32_t kNoCopy = 0xFFFFFFFF;
/// Up to this many pieces of a row are sorted by insertion.
constexpr size_t kFewKeys = 16;
/// More keys are counted into their columns where these are no more than so many times as many as the keys.
constexpr uint64_t kMostColumnsPerKey = 4;
/// Keys of up to this many stretches are merged, in few passes, which costs less than counting them.
constexpr size_t kMostStretchesMerged = 8;
/// Up to this many bytes are kept from one shape to the next.
constexpr size_t kKeptForMendingBytes = 4 * kKeptBytes;

double xAt(Point a, Point b, double y) {
    return b.y == a.y ? a.x : a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y);
}

/// Adds `weight` times the area right of a line over a slab of some height, within columns 0 to `count`, to the
/// differences of their coverage, `areas`, and to `ramps`, the steps of those differences: across the columns that the
/// line passes whole, the area right of it grows by the same amount from each to the next, which costs two steps
/// however many they are. The line runs from `from` to `to` across the slab.
void addAreaRightOf(double from, double to, double height, double weight, int count, double* areas, double* ramps) {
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
    const double left = std::max(low, 0.0), right = std::min(high, end);
    if (left >= right)
        return;
    const double firstWhole = std::floor(left) + 1, lastWhole = std::floor(right);
    if (firstWhole > lastWhole) {
        addPart(left, right, perColumn * (right - left));
        return;
    }
    addPart(left, firstWhole, perColumn * (firstWhole - left));
    if (right > lastWhole)
        addPart(lastWhole, right, perColumn * (right - lastWhole));
    // Each whole column adds half its part to itself and half to the next.
    if (lastWhole > firstWhole) {
        const auto first = static_cast<int>(firstWhole), last = static_cast<int>(lastWhole);
        const double part = weight * perColumn;
        areas[first] += part / 2;
        areas[last] += part / 2;
        ramps[first + 1] += part;
        ramps[last] -= part;
    }
}

bool isInside(int32_t winding, FillRule rule) {
    return rule == FillRule::evenOdd ? (winding & 1) != 0 : winding != 0;
}

} // namespace

uint64_t hashOfEnds(Point top, Point bottom) {
    // Odd factors, one for each coordinate.
    constexpr uint64_t kFactors[] = {0x9E3779B97F4A7C15, 0xC2B2AE3D27D4EB4F, 0x165667B19E3779F9, 0xD6E8FEB86659FD93};
    const auto bitsOf = [](double value) { return std::bit_cast<uint64_t>(value); };
    const uint64_t hash = bitsOf(top.x) * kFactors[0] ^ bitsOf(top.y) * kFactors[1] ^ bitsOf(bottom.x) * kFactors[2] ^
                          bitsOf(bottom.y) * kFactors[3];
    return hash ^ hash >> 29;
}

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
    // A level line parts the pixels that it passes into above and below, whatever else passes them.
    if (a.isLevel || b.isLevel)
        return true;
    // A figure's last run goes on into its first where it starts, and together they are one run.
    if (a.run == b.run) {
        const auto joins = [](const RunPiece& upper, const RunPiece& lower) {
            return upper.yBottom == lower.yTop && upper.xBottom == lower.xTop;
        };
        return !joins(a, b) && !joins(b, a);
    }
    // Runs of the same way add up, and so do copies.
    if (a.winding != -b.winding || std::abs(a.winding) != 1)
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
    // until one is left, in a pass over the keys for each time that their number halves. The pieces that a row crosses
    // come round a figure in few stretches, so this takes time in proportion to them.
    const size_t count = keys.size();
    if (count <= kFewKeys) {
        // Few keys sort fastest in place.
        for (size_t i = 1; i < count; ++i) {
            const uint64_t key = keys[i];
            size_t j = i;
            for (; j > 0 && keys[j - 1] > key; --j)
                keys[j] = keys[j - 1];
            keys[j] = key;
        }
        return;
    }
    stretchEnds.clear();
    const auto findStretches = [&](size_t most) {
        for (size_t start = stretchEnds.empty() ? 0 : stretchEnds.back();
             start < count && stretchEnds.size() <= most;) {
            size_t end = start + 1;
            const bool falls = end < count && keys[end] < keys[start];
            while (end < count && (keys[end] < keys[end - 1]) == falls)
                ++end;
            stretchEnds.push_back(end);
            start = end;
        }
    };
    findStretches(kMostStretchesMerged);
    if (stretchEnds.size() > kMostStretchesMerged) {
        // Keys of more stretches whose columns lie within a span not much wider than their number are counted into
        // their columns instead, in time in proportion to both; they come in the order of their pieces, which is kept
        // among those of one column.
        uint64_t least = keys[0] >> 32, most = least;
        for (const uint64_t key : keys) {
            least = std::min(least, key >> 32);
            most = std::max(most, key >> 32);
        }
        if (most - least < kMostColumnsPerKey * count) {
            keyCounts.assign(static_cast<size_t>(most - least) + 2, 0);
            for (const uint64_t key : keys)
                ++keyCounts[static_cast<size_t>((key >> 32) - least) + 1];
            for (size_t column = 1; column < keyCounts.size(); ++column)
                keyCounts[column] += keyCounts[column - 1];
            merged.resize(count);
            for (const uint64_t key : keys)
                merged[keyCounts[static_cast<size_t>((key >> 32) - least)]++] = key;
            keys.swap(merged);
            return;
        }
        findStretches(count);
    }
    for (size_t start = 0; const size_t end : stretchEnds) {
        if (keys[end - 1] < keys[start])
            std::reverse(keys.begin() + static_cast<ptrdiff_t>(start), keys.begin() + static_cast<ptrdiff_t>(end));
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

void OverlapResolver::resolve(const RowPieces& pieces, std::span<const Edge> edges, const Band& band, int y) {
    // A lone piece leaves the sums right unless it stands for copies of an edge.
    if (pieces.pieces.empty() || (pieces.pieces.size() == 1 && !pieces.holdsCopies(0)))
        return;
    Row row{pieces, edges, band, y, band.cells + static_cast<size_t>(y) * band.cellsPerRow};
    const std::span<const PieceColumns> columns = pieces.columns;
    // Pieces are grouped by their first column, from keys that sort faster than the pieces themselves. A figure's
    // pieces come in the order of its edges, so they often run backwards.
    keys.clear();
    for (size_t i = 0; i < columns.size(); ++i)
        keys.push_back(static_cast<uint64_t>(static_cast<uint32_t>(columns[i].first) ^ 0x80000000) << 32 | i);
    sortInStretches();
    // The winding held left of a group is summed up to `heldTo` only when a group needs it.
    int64_t held = 0;
    size_t heldTo = 0;
    for (size_t start = 0; start < keys.size();) {
        int first = columns[keys[start] & kPieceIndex].first, last = columns[keys[start] & kPieceIndex].last;
        size_t end = start + 1;
        for (; end < keys.size() && columns[keys[end] & kPieceIndex].first <= last; ++end)
            last = std::max(last, columns[keys[end] & kPieceIndex].last);
        const size_t begin = std::exchange(start, end);
        if (end - begin == 1 && !pieces.holdsCopies(keys[begin] & kPieceIndex))
            continue;
        cluster.clear();
        for (const uint64_t key : std::span(keys).subspan(begin, end - begin))
            cluster.push_back(static_cast<uint32_t>(key & kPieceIndex));
        if (!needsMending(row, first, last))
            continue;
        for (const uint64_t key : std::span(keys).first(begin).subspan(heldTo))
            held += columns[key & kPieceIndex].held;
        heldTo = begin;
        // The winding left of a group is the same at every height of the row, since each run that ends within the row
        // goes on into another at the same point, and so in the same group; it is the pieces' winding times height.
        const auto windingLeft = static_cast<int32_t>(std::lround(static_cast<double>(held) / kStepsPerPixel));
        if (band.rule == FillRule::nonZero && isCoveredThroughout(row, windingLeft))
            continue;
        mend(row, first, last, windingLeft);
    }
}

bool OverlapResolver::needsMending(const Row& row, int first, int last) {
    if (first >= row.band.box.width() || last < 0)
        return false;
    const std::span<const RunPiece> pieces = row.pieces.pieces;
    const RunPiece& a = pieces[cluster[0]];
    bool isOneStretch = a.stretch != RunPiece::kManyStretches;
    for (const uint32_t i : cluster) {
        // Copies of an edge step the winding by more than one at once.
        if (row.pieces.holdsCopies(i))
            return true;
        isOneStretch &= pieces[i].stretch == a.stretch;
    }
    return !isOneStretch && (cluster.size() > 2 || conflict(a, pieces[cluster[1]], row.edges, row.band));
}

bool OverlapResolver::isCoveredThroughout(const Row& row, int32_t windingLeft) {
    // Going right, the winding changes by each piece's own as the piece is passed. Anywhere among the group it is no
    // nearer nothing than it is left of the group, less the pieces that lead towards nothing and begin before, plus
    // those that lead away from it, span the row and end before. Where that bound keeps off nothing throughout, so
    // does the winding; its average over each pixel is then at least one, and the sums are the coverage.
    if (windingLeft == 0)
        return false;
    const bool below = windingLeft < 0;
    const int32_t topOfRow = row.y * Band::kFullCoverage, bottomOfRow = topOfRow + Band::kFullCoverage;
    bounds.clear();
    int32_t towards = 0, awayFrom = 0;
    for (const uint32_t index : cluster) {
        const RunPiece& piece = row.pieces.pieces[index];
        if (piece.isLevel)
            continue;
        const PieceColumns columns = row.pieces.columns[index];
        // A bent piece may bulge beyond its ends, but not beyond its columns.
        const bool isStraight = piece.firstEdge == piece.lastEdge;
        const int64_t left = isStraight ? std::min(piece.xTop, piece.xBottom) : int64_t{columns.first} << 32,
                      right = isStraight ? std::max(piece.xTop, piece.xBottom) : int64_t{columns.last + 1} << 32;
        const bool spansRow = piece.yTop == topOfRow && piece.yBottom == bottomOfRow;
        // Towards nothing, as soon as the piece may be passed; away from it, only once it must have been. Copies of
        // an edge step by their number.
        const int32_t step = std::abs(piece.winding);
        if ((piece.winding > 0) == below) {
            bounds.emplace_back(left, step);
            towards += step;
        } else if (spansRow) {
            bounds.emplace_back(right, -step);
            awayFrom += step;
        }
    }
    // With too few steps towards nothing to reach it, or none away from it to offset them, the order does not matter;
    // nor where the bound reaches nothing once all are taken.
    if (towards < std::abs(windingLeft) || awayFrom == 0 || std::abs(windingLeft) - towards + awayFrom <= 0)
        return towards < std::abs(windingLeft);
    // Where they meet, steps towards nothing come first.
    std::ranges::sort(bounds, [](const auto& a, const auto& b) {
        return a.first < b.first || (a.first == b.first && a.second > b.second);
    });
    int32_t nearest = std::abs(windingLeft);
    for (const auto& [place, step] : bounds) {
        nearest -= step;
        if (nearest <= 0)
            return false;
    }
    return true;
}

void OverlapResolver::mend(Row& row, int first, int last, int32_t windingLeft) {
    const Band& band = row.band;
    first = std::max(first, 0);
    last = std::min(last, band.box.width() - 1);
    const int count = last - first + 1;
    const double top = band.box.top + row.y, left = band.box.left + first;
    gatherSegments(row.pieces.pieces, row.edges, top, top + 1);
    areas.assign(static_cast<size_t>(count) + 1, 0);
    ramps.assign(static_cast<size_t>(count) + 1, 0);
    addAreas({left, count, windingLeft, band.rule}, top);
    for (; row.summedTo < first; ++row.summedTo)
        row.sum += row.cells[row.summedTo];
    row.sum = writeCoverage(row.cells, row.sum, first, last, areas, ramps);
    row.summedTo = last + 1;
    // The sweep reads only the chunks that hold a change, and leaves the others as zero as it found them.
    band.touch(row.y, first, last + 1);
}

void OverlapResolver::gatherSegments(std::span<const RunPiece> pieces, std::span<const Edge> edges, double top,
                                     double bottom) {
    segments.clear();
    stretchesSeen.clear();
    for (const uint32_t index : cluster) {
        const RunPiece& piece = pieces[index];
        if (piece.isLevel)
            continue;
        if (stretchesSeen.size() <= kFewStretches &&
            std::ranges::find(stretchesSeen, piece.stretch) == stretchesSeen.end())
            stretchesSeen.push_back(piece.stretch);
        for (const Edge& edge : edges.subspan(piece.firstEdge, piece.lastEdge - piece.firstEdge + 1)) {
            const double from = std::max(edge.top.y, top), to = std::min(edge.bottom.y, bottom);
            if (edge.run != piece.run || to <= from)
                continue;
            // The ends of the edge are taken as they are, so that the segments of a run meet.
            const double slope = (edge.bottom.x - edge.top.x) / (edge.bottom.y - edge.top.y);
            const auto at = [&](double y, Point end) {
                return y == end.y ? end.x : edge.top.x + (y - edge.top.y) * slope;
            };
            segments.push_back(
                {{at(from, edge.top), from}, {at(to, edge.bottom), to}, edge.winding, edge.copies, slope});
        }
    }
}

void OverlapResolver::mergeCopies() {
    // Segments are looked up by their ends in a table of twice their number, and the first of each kind keeps its
    // place among those kept, so that this costs about as much as the segments.
    const size_t count = segments.size();
    if (count < 2)
        return;
    const size_t mask = std::bit_ceil(2 * count) - 1;
    copies.assign(mask + 1, kNoCopy);
    const auto isCopy = [](const Segment& a, const Segment& b) { return a.top == b.top && a.bottom == b.bottom; };
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
        const Segment segment = segments[i];
        size_t slot = static_cast<size_t>(hashOfEnds(segment.top, segment.bottom)) & mask;
        for (; copies[slot] != kNoCopy && !isCopy(segments[copies[slot]], segment); slot = (slot + 1) & mask) {
        }
        if (copies[slot] != kNoCopy) {
            segments[copies[slot]].winding += segment.winding;
            continue;
        }
        copies[slot] = static_cast<uint32_t>(kept);
        segments[kept++] = segment;
    }
    segments.resize(kept);
}

void OverlapResolver::addAreas(const Span& span, double top) {
    const double bottom = top + 1;
    // The way is chosen by the edges that the segments stand for, so that copies drawn a hair apart, which stay apart,
    // are taken the same way as copies in one place, which are merged: both then differ by no more than the hair. The
    // heights of copies are the same, and so are kept for those that cancel.
    size_t gathered = 0;
    for (const Segment& segment : segments)
        gathered += static_cast<size_t>(segment.copies);
    mergeCopies();
    heights.clear();
    for (const Segment& segment : segments) {
        for (const double height : {segment.top.y, segment.bottom.y}) {
            if (height > top + kNear && height < bottom - kNear)
                heights.push_back(height);
        }
    }
    std::ranges::sort(heights);
    heights.erase(
        std::unique(heights.begin(), heights.end(), [](double kept, double next) { return next - kept < kNear; }),
        heights.end());
    std::erase_if(segments, [](const Segment& segment) { return segment.winding == 0; });
    const bool isDense = gathered > kMostExactPerColumn * static_cast<size_t>(span.count);
    const bool cutsAtEnds =
        heights.size() <= (isDense ? kMostDenseCuts : kMostCuts) && (heights.size() + 1) * gathered <= kMostSlabWork;
    // Left of every segment the winding is the group's own, over the whole row.
    areas[0] += isInside(span.windingLeft, span.rule) ? bottom - top : 0;
    startOrder();
    // The lines of one stretch never cross, so that among few stretches the order changes little from one sub-row to
    // the next; among many, it may change so much that sorting each sub-row's columns alone costs less.
    const bool isCrowded = std::ranges::find(stretchesSeen, RunPiece::kManyStretches) != stretchesSeen.end() ||
                           stretchesSeen.size() > kFewStretches;
    if (!cutsAtEnds && isCrowded && segments.size() >= kLeastSegmentsPerColumn * static_cast<size_t>(span.count)) {
        startSubRows(span, top);
        for (int row = 0; row < kSubRows; ++row)
            addSubRow(top + static_cast<double>(row) / kSubRows, top + static_cast<double>(row + 1) / kSubRows, span);
    } else if (!cutsAtEnds) {
        for (int row = 0; row < kSubRows; ++row) {
            const double from = top + static_cast<double>(row) / kSubRows, to = from + 1.0 / kSubRows;
            orderAt((from + to) / 2);
            addSlab(from, to, order, span);
        }
    } else {
        heights.insert(heights.begin(), top);
        heights.push_back(bottom);
        crossingsLeft = kMostCrossings;
        for (size_t i = 0; i + 1 < heights.size(); ++i) {
            const double from = heights[i], to = heights[i + 1];
            if (to - from < kThinnest)
                continue;
            orderAt((from + to) / 2);
            addCutAtCrossings(from, to, span);
        }
    }
    for (const uint32_t index : carried) {
        endStretch(index, bottom, span);
        parting[index] = 0;
    }
}

void OverlapResolver::startOrder() {
    order.resize(segments.size());
    places.resize(segments.size());
    columnOf.resize(segments.size());
    for (uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    isOrdered = false;
    // Every stretch ended with the group before, and slabs are counted on from one group to the next.
    parting.resize(segments.size(), 0);
    since.resize(segments.size());
    lastSlab.resize(segments.size(), 0);
    carried.clear();
}

void OverlapResolver::endStretch(uint32_t index, double height, const Span& span) {
    if (parting[index] != 0) {
        const Segment& segment = segments[index];
        addAreaRightOf(segment.at(since[index]) - span.left, segment.at(height) - span.left, height - since[index],
                       parting[index], span.count, areas.data(), ramps.data());
    }
    since[index] = height;
}

void OverlapResolver::orderAt(double middle) {
    const size_t total = segments.size();
    // A segment that does not reach the middle is placed at its nearer end, so that the order changes little from one
    // slab to the next and sorting onwards from it costs about as much as the segments.
    for (size_t i = 0; i < total; ++i) {
        const Segment& segment = segments[i];
        places[i] = segment.within(middle);
    }
    const auto sortOnwards = [&] {
        size_t moves = 0;
        for (size_t i = 1; i < total; ++i) {
            const uint32_t index = order[i];
            size_t j = i;
            for (; j > 0 && places[order[j - 1]] > places[index]; --j) {
                order[j] = order[j - 1];
                if (++moves > kMostMovesPerSegment * total) {
                    order[j - 1] = index;
                    return false;
                }
            }
            order[j] = index;
        }
        return true;
    };
    if (!std::exchange(isOrdered, true) || !sortOnwards())
        std::ranges::sort(order, [&](uint32_t a, uint32_t b) { return places[a] < places[b]; });
}

void OverlapResolver::addCutAtCrossings(double from, double to, const Span& span) {
    const double middle = (from + to) / 2;
    active.clear();
    ++slab;
    for (const uint32_t index : order) {
        if (segments[index].top.y <= middle && middle < segments[index].bottom.y) {
            active.push_back(index);
            lastSlab[index] = slab;
        }
    }
    // A segment's stretch goes on from one slab into the next; those of the segments that end are done with.
    for (const uint32_t index : carried) {
        if (lastSlab[index] != slab) {
            endStretch(index, from, span);
            parting[index] = 0;
        }
    }
    // Every segment that reaches the slab spans it, but for ends nearer than a hair to its top or bottom, along which
    // it is taken to go on straight: so two cross within it just where they change places between its middle and its
    // top or bottom, and sorting from the one order to the other swaps each such pair once.
    crossings.clear();
    // Each pair is named left one first as it lies above the crossing.
    const auto findCrossings = [&](double height) {
        for (const uint32_t index : active)
            places[index] = segments[index].at(height);
        shuffled.assign(active.begin(), active.end());
        for (size_t i = 1; i < shuffled.size(); ++i) {
            const uint32_t index = shuffled[i];
            size_t j = i;
            for (; j > 0 && places[shuffled[j - 1]] > places[index]; --j) {
                const uint32_t other = shuffled[j - 1];
                shuffled[j] = other;
                const Segment &a = segments[other], &b = segments[index];
                const double above = a.at(from) - b.at(from), below = a.at(to) - b.at(to);
                if (crossings.size() == crossingsLeft)
                    return false;
                const double at = limited(from + (to - from) * above / (above - below), from, to);
                crossings.push_back(height == to ? Crossing{at, other, index} : Crossing{at, index, other});
            }
            shuffled[j] = index;
        }
        return true;
    };
    // The order at the top is the one left last.
    const bool found = findCrossings(to) && findCrossings(from);
    if (!found) {
        // Beyond the crossings that may be looked for, the winding at the middle stands for the slab's.
        crossingsLeft = 0;
        for (const uint32_t index : active) {
            endStretch(index, from, span);
            parting[index] = 0;
        }
        carried.clear();
        return addSlab(from, to, active, span);
    }
    crossingsLeft -= crossings.size();
    std::ranges::sort(crossings, {}, &Crossing::height);

    // Going down from the top, each segment parts what is covered from what is not, or not, over stretches of height;
    // a crossing changes that only for the pair that crosses, which is side by side there and changes places. Each
    // stretch adds its segment's area once it ends. Where more meet at one point, or rounding has them apart, the
    // order is taken afresh just below.
    const size_t count = shuffled.size();
    leftOf.resize(count);
    const auto place = [&](size_t position, int32_t winding, double height) {
        const uint32_t index = shuffled[position];
        leftOf[position] = winding;
        places[index] = static_cast<double>(position);
        const int32_t parts =
            (isInside(winding + segments[index].winding, span.rule) ? 1 : 0) - (isInside(winding, span.rule) ? 1 : 0);
        if (parts != parting[index]) {
            endStretch(index, height, span);
            parting[index] = parts;
        }
        return winding + segments[index].winding;
    };
    const auto placeAll = [&](double height) {
        int32_t winding = span.windingLeft;
        for (size_t position = 0; position < count; ++position)
            winding = place(position, winding, height);
    };
    placeAll(from);
    for (size_t i = 0; i < crossings.size(); ++i) {
        const auto& [height, a, b] = crossings[i];
        const auto first = static_cast<size_t>(places[a]), second = static_cast<size_t>(places[b]);
        if (first + 1 == second) {
            std::swap(shuffled[first], shuffled[second]);
            place(second, place(first, leftOf[first], height), height);
            continue;
        }
        // The crossings at this height are all taken in by sorting below them.
        while (i + 1 < crossings.size() && crossings[i + 1].height - height < kThinnest)
            ++i;
        const double below = i + 1 < crossings.size() ? crossings[i + 1].height : to, half = (height + below) / 2;
        for (const uint32_t index : shuffled)
            places[index] = segments[index].at(half);
        std::ranges::sort(shuffled, [&](uint32_t p, uint32_t q) { return places[p] < places[q]; });
        placeAll(height);
    }
    carried.assign(shuffled.begin(), shuffled.end());
}

void OverlapResolver::addSlab(double from, double to, std::span<const uint32_t> ordered, const Span& span) {
    const double middle = (from + to) / 2;
    ++slab;
    started.clear();
    int32_t winding = span.windingLeft;
    bool covered = isInside(winding, span.rule);
    for (const uint32_t index : ordered) {
        const Segment& segment = segments[index];
        if (!(segment.top.y <= middle && middle < segment.bottom.y))
            continue;
        winding += segment.winding;
        const bool next = isInside(winding, span.rule);
        addPart(index, (next ? 1 : 0) - (covered ? 1 : 0), from, to, span);
        covered = next;
    }
    endSlab(from, span);
}

void OverlapResolver::addPart(uint32_t index, int32_t parts, double from, double to, const Span& span) {
    const Segment& segment = segments[index];
    // A segment that spans the slab goes on with its stretch while what it parts stays the same, so that the area
    // right of it is added once for all the slabs of the stretch.
    lastSlab[index] = slab;
    if (segment.top.y <= from && to <= segment.bottom.y) {
        if (parts != parting[index]) {
            endStretch(index, from, span);
            if (parting[index] == 0)
                started.push_back(index);
            parting[index] = parts;
        }
        return;
    }
    if (parting[index] != 0) {
        endStretch(index, from, span);
        parting[index] = 0;
    }
    if (parts != 0) {
        // Within a sub-row the segment may reach only part of the way; it stands for the whole.
        const double high = std::max(from, segment.top.y), low = std::min(to, segment.bottom.y);
        addAreaRightOf(segment.at(high) - span.left, segment.at(low) - span.left, to - from, parts, span.count,
                       areas.data(), ramps.data());
    }
}

void OverlapResolver::endSlab(double from, const Span& span) {
    // The stretches of segments that end at the top of the slab end there.
    size_t kept = 0;
    for (const uint32_t index : carried) {
        if (lastSlab[index] != slab) {
            endStretch(index, from, span);
            parting[index] = 0;
        }
        if (parting[index] != 0)
            carried[kept++] = index;
    }
    carried.resize(kept);
    for (const uint32_t index : started) {
        if (parting[index] != 0)
            carried.push_back(index);
    }
}

size_t OverlapResolver::slotOf(double place, const Span& span) const {
    const double slot = std::floor((place - span.left) * slotsPerColumn), slots = span.count * slotsPerColumn;
    return slot < 0 ? 0 : slot >= slots ? static_cast<size_t>(slots) + 1 : static_cast<size_t>(slot) + 1;
}

void OverlapResolver::startSubRows(const Span& span, double top) {
    const auto perColumn =
        static_cast<int>(std::bit_floor(segments.size() / (kSegmentsPerSlot * static_cast<size_t>(span.count))));
    slotsPerColumn = std::clamp(perColumn, kFewestSlotsPerColumn, kMostSlotsPerColumn);
    // A segment that spans the row within one slot stays in that slot in every sub-row, and is counted there once.
    const auto columns = static_cast<size_t>(span.count * slotsPerColumn) + 2;
    fixedStarts.assign(columns + 1, 0);
    fixedRisings.assign(columns, 0);
    fixedFallings.assign(columns, 0);
    moving.clear();
    active.clear();
    for (uint32_t index = 0; index < segments.size(); ++index) {
        const Segment& segment = segments[index];
        const size_t slot = slotOf(segment.top.x, span);
        if (segment.top.y > top || segment.bottom.y < top + 1 || slotOf(segment.bottom.x, span) != slot) {
            moving.push_back(index);
            continue;
        }
        columnOf[index] = static_cast<uint32_t>(slot);
        ++fixedStarts[slot + 1];
        (segment.winding > 0 ? fixedRisings : fixedFallings)[slot] += segment.winding;
        active.push_back(index);
    }
    layOutBySlot(fixedStarts, fixedInColumns);
}

void OverlapResolver::layOutBySlot(std::vector<size_t>& starts, std::vector<uint32_t>& laidOut) {
    for (size_t slot = 0; slot + 1 < starts.size(); ++slot)
        starts[slot + 1] += starts[slot];
    laidOut.resize(active.size());
    fillFrom.assign(starts.begin(), starts.end() - 1);
    for (const uint32_t index : active)
        laidOut[fillFrom[columnOf[index]]++] = index;
}

void OverlapResolver::addSubRow(double from, double to, const Span& span) {
    const double middle = (from + to) / 2;
    ++slab;
    started.clear();
    // The other segments that the middle crosses are counted into the columns where they cross it, with those left
    // and right of the span in a column of their own each, so that each column's are sorted alone.
    const auto columns = static_cast<size_t>(span.count * slotsPerColumn) + 2;
    columnStarts.assign(columns + 1, 0);
    risings.assign(fixedRisings.begin(), fixedRisings.end());
    fallings.assign(fixedFallings.begin(), fixedFallings.end());
    active.clear();
    for (const uint32_t index : moving) {
        const Segment& segment = segments[index];
        if (!(segment.top.y <= middle && middle < segment.bottom.y))
            continue;
        const double place = segment.at(middle);
        const size_t slot = slotOf(place, span);
        places[index] = place;
        columnOf[index] = static_cast<uint32_t>(slot);
        ++columnStarts[slot + 1];
        (segment.winding > 0 ? risings : fallings)[slot] += segment.winding;
        active.push_back(index);
    }
    layOutBySlot(columnStarts, shuffled);

    int32_t winding = span.windingLeft;
    for (size_t slot = 0; slot < columns; ++slot) {
        const auto first = shuffled.begin() + static_cast<ptrdiff_t>(columnStarts[slot]),
                   last = shuffled.begin() + static_cast<ptrdiff_t>(columnStarts[slot + 1]);
        const size_t fixedFirst = fixedStarts[slot], fixedLast = fixedStarts[slot + 1];
        if (first == last && fixedFirst == fixedLast)
            continue;
        // Taken in any order, the column's segments keep the winding between these; where that stays off nothing,
        // none of them parts what is covered from what is not, and their order does not matter. The stretches of
        // those that span the row end with the slab, as those of segments that it does not hold.
        const int32_t least = winding + fallings[slot], most = winding + risings[slot];
        winding += risings[slot] + fallings[slot];
        if (span.rule == FillRule::nonZero && (least > 0 || most < 0)) {
            for (auto at = first; at != last; ++at)
                addPart(*at, 0, from, to, span);
            continue;
        }
        // Sorted with their places beside them, which is faster than through their indices.
        inColumn.clear();
        for (auto at = first; at != last; ++at)
            inColumn.emplace_back(places[*at], *at);
        for (const uint32_t index : std::span(fixedInColumns).subspan(fixedFirst, fixedLast - fixedFirst))
            inColumn.emplace_back(segments[index].at(middle), index);
        std::ranges::sort(inColumn);
        int32_t passed = least - fallings[slot];
        bool covered = isInside(passed, span.rule);
        for (const auto& [place, index] : inColumn) {
            passed += segments[index].winding;
            const bool next = isInside(passed, span.rule);
            addPart(index, (next ? 1 : 0) - (covered ? 1 : 0), from, to, span);
            covered = next;
        }
    }
    endSlab(from, span);
}

uint32_t OverlapResolver::writeCoverage(uint32_t* cells, uint32_t before, int first, int last,
                                        std::span<const double> areas, std::span<const double> ramps) {
    uint32_t through = before;
    for (int x = first; x <= last; ++x)
        through += cells[x];
    double coverage = 0, ramp = 0;
    uint32_t previous = before;
    for (int x = first; x <= last; ++x) {
        ramp += ramps[static_cast<size_t>(x - first)];
        coverage += areas[static_cast<size_t>(x - first)] + ramp;
        const auto exact = static_cast<uint32_t>(std::lround(std::clamp(coverage, 0.0, 1.0) * kStepsPerPixel));
        cells[x] = exact - previous;
        previous = exact;
    }
    cells[last + 1] += through - previous;
    return previous;
}

void OverlapResolver::release() {
    // What the rows of a dense shape took is kept for the next, up to a bound.
    if (heldBytes() <= kKeptForMendingBytes)
        return;
    const auto empty = [](auto&... vectors) { (emptyKeepingLittle(vectors), ...); };
    empty(keys, merged, keyCounts, cluster, bounds, stretchEnds, segments, copies, heights, areas, ramps, cornersA,
          cornersB, order, places, active, shuffled, crossings, leftOf, parting, since, carried, started, lastSlab,
          columnStarts, fillFrom, risings, fallings, columnOf, fixedStarts, fixedRisings, fixedFallings, fixedInColumns,
          moving, inColumn, stretchesSeen);
}

size_t OverlapResolver::heldBytes() const {
    return bytesHeld(keys, merged, keyCounts, cluster, bounds, stretchEnds, segments, copies, heights, areas, ramps,
                     cornersA, cornersB, order, places, active, shuffled, crossings, leftOf, parting, since, carried,
                     started, lastSlab, columnStarts, fillFrom, risings, fallings, columnOf, fixedStarts, fixedRisings,
                     fixedFallings, fixedInColumns, moving, inColumn, stretchesSeen);
}

} // namespace Korvalune::Platform::Raster
