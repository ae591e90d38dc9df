#include "platform/raster/Rasterizer.h"

#include "platform/raster/Flatten.h"
#include "platform/raster/Memory.h"

#include <bit>
#include <memory>
#include <span>
#include <tuple>
#include <utility>

namespace Korvalune::Platform::Raster {
namespace {

/// A band is as high as fits this many cells.
constexpr size_t kBandCells = 128 * 1024;
/// An edge on the right border writes to this many cells beyond it.
constexpr int kSpareCells = 3;
constexpr size_t kCacheLine = 64;
constexpr int32_t kFull = Band::kFullCoverage;
/// Positions along a row, in the accumulator's fixed point.
constexpr double kPositionsPerPixel = 0x1p32;
/// A band holds no more rows than keep the pieces of runs that pass them within this many, or one row. Room for so
/// many is kept from one shape to the next, so that a dense shape drawn again takes no new memory.
constexpr size_t kMostHeldPieces = 1 << 15;
/// An edge stands for no more copies of itself than this.
constexpr int32_t kMostCopies = 1 << 12;

/// Room for the pieces of runs in each row of a band: a row's are at its offset, and there are its count of them.
struct PieceRoom {
    RunPiece* pieces;
    PieceColumns* columns;
    const uint32_t* offsets;
    uint32_t* counts;
    /// Whether each row is recorded, or null when all are.
    const uint8_t* recorded;

    void add(int y, const RunPiece& piece, PieceColumns touched) const {
        const uint32_t at = offsets[y] + counts[y]++;
        pieces[at] = piece;
        columns[at] = touched;
    }
};

/// Adds the signed area to the right of edges to a band's cells. Coordinates count from the band's corner.
class Accumulator {
public:
    /// Notes the pieces of runs in `room` unless it is null.
    /// With `hasCopies`, an edge may stand for copies of itself.
    Accumulator(const Band& band, const PieceRoom* room, bool hasCopies = false)
        : band(band), cells(band.cells), cellsPerRow(band.cellsPerRow), room(room), hasCopies(hasCopies),
          width(band.box.width()), height(band.box.height()) {}

    void addAliased(Point top, Point bottom, int32_t winding) const {
        const double slope = (bottom.x - top.x) / (bottom.y - top.y);
        const int end = std::min(pixelAfter(bottom.y), height);
        for (int y = std::max(pixelAfter(top.y), 0); y < end; ++y) {
            const int x = pixelAfter(limited(top.x + (y + 0.5 - top.y) * slope, 0, width));
            row(y)[x] += static_cast<uint32_t>(winding * kFull);
            touch(y, x, x);
        }
    }

    /// The edge, the shape's `index`th, may be held back until `flush`.
    void addAntialiased(Point top, Point bottom, const Edge& edge, uint32_t index) {
        const int32_t winding = edge.winding, sign = hasCopies ? (winding > 0) - (winding < 0) : winding;
        // Heights are whole steps of coverage, so that the edges of a figure cancel exactly.
        const auto from = static_cast<int64_t>(limited(top.y, 0, height) * kFull + 0.5);
        const auto to = static_cast<int64_t>(limited(bottom.y, 0, height) * kFull + 0.5);
        if (from >= to)
            return;
        if (top.y < 0 || bottom.y > height) {
            const double slope = (bottom.x - top.x) / (bottom.y - top.y);
            bottom.x -= std::max(bottom.y - height, 0.0) * slope;
            top.x -= std::min(top.y, 0.0) * slope;
        }
        const auto startX = static_cast<int64_t>(limited(top.x, 0, width) * kPixel);
        const auto endX = static_cast<int64_t>(limited(bottom.x, 0, width) * kPixel);
        const auto across = static_cast<double>(endX - startX), down = static_cast<double>(to - from);
        // Steps are rounded towards zero, so they never pass the end. An edge that is all but upright leaves no
        // corner for its gain to matter in.
        const double slope = across / down,
                     gain = std::min(down * kPixel / std::max(std::abs(across), 1.0), 1.0 * kPixel);
        const auto stepFor = [&](int64_t rise) {
            return static_cast<int64_t>(slope * std::min(static_cast<double>(rise), down));
        };
        walks[walkCount++] = {startX,
                              endX,
                              from,
                              to,
                              stepFor(kFull - (from & (kFull - 1))),
                              stepFor(kFull),
                              sign * static_cast<int64_t>(gain * (1 << kGainBits)),
                              sign,
                              winding,
                              edge.run,
                              edge.stretch,
                              index,
                              hasCopies ? static_cast<uint32_t>(std::abs(winding)) : 1};
        if (walkCount == walks.size())
            flush();
    }

    void flush() { room ? flushWalks<true>() : flushWalks<false>(); }

private:
    /// Positions along a row have twice the fractional bits of coverage, so that stepping adds up no visible error.
    static constexpr int kBits = Band::kCoverageBits;
    static constexpr int64_t kPixel = int64_t{1} << 2 * kBits;
    /// The fractional bits of a gain: the coverage that an edge adds from one column to the next.
    static constexpr int kGainBits = 12;

    /// An edge in fixed point. Several are prepared before any is walked, so that their divisions overlap. Its area is
    /// worked out for one edge of its way, `sign`, and added as many times as its winding holds, `multiple`, so that
    /// copies of an edge add up as they would one by one.
    struct Walk {
        int64_t x, endX, from, to, firstStep, step, gain;
        int32_t sign, winding, run, stretch;
        uint32_t index, multiple;
    };

    uint32_t* row(int y) const { return cells + static_cast<size_t>(y) * cellsPerRow; }

    template <bool kNotes>
    void flushWalks() {
        for (const Walk& walk : std::span(walks).first(std::exchange(walkCount, 0))) {
            const bool steep = std::abs(walk.endX - walk.x) <= (walk.to - walk.from) * (kPixel / kFull);
            if (walk.multiple == 1)
                steep ? addRows<true, kNotes, false>(walk) : addRows<false, kNotes, false>(walk);
            else
                steep ? addRows<true, kNotes, true>(walk) : addRows<false, kNotes, true>(walk);
        }
    }

    void touch(int y, int first, int last) const { band.touch(y, first, last); }

    /// A steep edge moves by at most one pixel in each row.
    template <bool kSteep, bool kNotes, bool kCopies>
    void addRows(const Walk& walk) const {
        auto [x, endX, from, to, firstStep, step, gain, sign, winding, run, stretch, index, multiple] = walk;
        const auto add = [this, &walk](int y, int64_t at, int64_t across, int64_t rise) {
            addPiece<kSteep, kCopies>(y, at, across, rise, walk.gain, walk.multiple);
        };
        int y = static_cast<int>(from >> kBits);
        if (const auto lastY = static_cast<int>((to - 1) >> kBits); y < lastY) {
            add(y, std::min(x, x + firstStep), std::abs(firstStep), (kFull - (from & (kFull - 1))) * sign);
            if constexpr (kNotes)
                note(walk, y, x, x + firstStep, from, int64_t{y + 1} * kFull);
            for (++y, x += firstStep; y < lastY; ++y, x += step) {
                add(y, x + std::min<int64_t>(step, 0), std::abs(step), kFull * sign);
                if constexpr (kNotes)
                    note(walk, y, x, x + step, int64_t{y} * kFull, int64_t{y + 1} * kFull);
            }
            from = int64_t{lastY} * kFull;
        }
        add(y, std::min(x, endX), std::abs(endX - x), (to - from) * sign);
        if constexpr (kNotes)
            note(walk, y, x, endX, from, to);
    }

    /// Adds the piece of an edge from (`xTop`, `yTop`) to (`xBottom`, `yBottom`), within row `y`, to its run's.
    void note(const Walk& walk, int y, int64_t xTop, int64_t xBottom, int64_t yTop, int64_t yBottom) const {
        if (room->recorded && room->recorded[y] == 0)
            return;
        const uint32_t count = room->counts[y];
        RunPiece* const row = room->pieces + room->offsets[y];
        const auto first = static_cast<int32_t>(std::min(xTop, xBottom) >> 2 * kBits),
                   last = static_cast<int32_t>(std::max(xTop, xBottom) >> 2 * kBits);
        // A piece holds a stretch of consecutive edges, so that finding them costs no more than they are. A figure's
        // last run, which goes on into its first, comes back as a piece of its own.
        if (count == 0 || row[count - 1].run != walk.run || row[count - 1].lastEdge + 1 < walk.index) {
            room->add(y,
                      {walk.run, static_cast<int32_t>(walk.winding), xTop, xBottom, yTop, yBottom, walk.index,
                       walk.index, walk.stretch, false},
                      {first, last, static_cast<int32_t>(walk.winding * (yBottom - yTop))});
            return;
        }
        RunPiece& piece = row[count - 1];
        PieceColumns& columns = room->columns[room->offsets[y] + count - 1];
        piece.stretch = piece.stretch == walk.stretch ? piece.stretch : RunPiece::kManyStretches;
        columns.first = std::min(columns.first, first);
        columns.last = std::max(columns.last, last);
        columns.held += static_cast<int32_t>(walk.winding * (yBottom - yTop));
        if (yTop < piece.yTop)
            std::tie(piece.xTop, piece.yTop) = std::pair(xTop, yTop);
        if (yBottom > piece.yBottom)
            std::tie(piece.xBottom, piece.yBottom) = std::pair(xBottom, yBottom);
        piece.firstEdge = std::min(piece.firstEdge, walk.index);
        piece.lastEdge = std::max(piece.lastEdge, walk.index);
    }

    /// The area between an edge and a column's border over a distance, given in steps of coverage.
    static int64_t corner(int64_t distance, int64_t gain) {
        return distance * distance * gain >> (2 * kBits + kGainBits + 1);
    }

    /// Adds the area of one edge `multiple` times, which wraps round as the cells do.
    template <bool kSteep, bool kCopies>
    void addPiece(int y, int64_t x, int64_t across, int64_t rise, int64_t gain, uint32_t multiple) const {
        const auto times = [&](int64_t area) {
            return kCopies ? static_cast<uint32_t>(area) * multiple : static_cast<uint32_t>(area);
        };
        const auto first = static_cast<int>(x >> 2 * kBits);
        const int64_t left = (x & (kPixel - 1)) >> kBits, right = left + (across >> kBits);
        uint32_t* cell = row(y) + first;
        if (kSteep || right <= 2 * kFull) {
            const int64_t tail = corner(std::max<int64_t>(right - kFull, 0), gain);
            const int64_t head = (rise * (2 * kFull - left - right) >> (kBits + 1)) + tail;
            cell[0] += times(head);
            cell[1] += times(rise - head - tail);
            cell[2] += times(tail);
            touch(y, first, first + 2);
            return;
        }
        const auto last = static_cast<int>(right >> kBits);
        int64_t covered = corner(kFull - left, gain), area = (kFull - left + kFull / 2) * gain >> kBits;
        cell[0] += times(covered);
        for (int i = 1; i < last; ++i, area += gain) {
            cell[i] += times((area >> kGainBits) - covered);
            covered = area >> kGainBits;
        }
        const int64_t tail = corner(right & (kFull - 1), gain);
        cell[last] += times(rise - tail - covered);
        cell[last + 1] += times(tail);
        touch(y, first, first + last + 1);
    }

    const Band& band;
    uint32_t* const cells;
    const size_t cellsPerRow;
    const PieceRoom* const room;
    const bool hasCopies;
    const int width, height;
    std::array<Walk, 32> walks;
    size_t walkCount = 0;
};

/// The `wanted` coordinate of the line where its `known` one is `value`, measured from the nearer end.
double crossing(Point a, Point b, double Point::*known, double value, double Point::*wanted) {
    if (std::abs(value - b.*known) < std::abs(value - a.*known))
        std::swap(a, b);
    return a.*wanted + (value - a.*known) / (b.*known - a.*known) * (b.*wanted - a.*wanted);
}

} // namespace

[[gnu::flatten]] void Rasterizer::setShape(const Path& path, const PixelBox& visible) {
    window = Box::of(visible);
    pixelBounds = {};
    edges.clear();
    flats.clear();
    proof.clear();
    if (visible.isEmpty() || !path.isDrawable())
        return;
    if (const auto rows = path.coveredOnceOutside())
        proof.knowCover(*rows);
    // A path that lies well inside needs no clipping, whatever the rounding of its curves.
    const Box controlBounds = path.controlBounds();
    const bool isInside = window.contains(controlBounds.grown(kFlatness));
    Point start{}, current{};
    // Runs are numbered from 1; a figure's last run goes on into its first when they go the same way.
    int32_t run = 0, winding = 0, firstRun = 0, firstWinding = 0;
    // Stretches are numbered from 0; a figure starts a new one, and so does each line that turns back in x.
    int32_t stretch = 0, sideways = 0;
    size_t figureStart = 0;
    size_t figureFlats = 0;
    int32_t figures = 0;
    // Whether the figure's edges are its own, none of them clipped.
    bool figureIsWhole = true;
    const auto lineTo = [&](Point to) {
        const Point from = std::exchange(current, to);
        if (const int32_t way = to.x > from.x ? 1 : to.x < from.x ? -1 : 0; way != 0 && way != sideways) {
            stretch += sideways != 0 ? 1 : 0;
            sideways = way;
        }
        // A level line adds no area, but it parts the pixels of its row; it belongs to the run before it. A line that
        // is all but level rises by no step of coverage either, and so parts them in the same way; but without
        // antialiasing it may cross the middle of a row, so it stays an edge too.
        const auto steps = [](double y) { return std::floor(y * kFull + 0.5); };
        if (from.y == to.y || (std::abs(to.y - from.y) < 1.0 / kFull && steps(from.y) == steps(to.y))) {
            const double y = steps(from.y) / kFull;
            if (y > window.top && y < window.bottom && y != std::floor(y) && from.x != to.x) {
                flats.push_back({limited(std::min(from.x, to.x), window.left, window.right),
                                 limited(std::max(from.x, to.x), window.left, window.right), y, run, stretch});
            }
            if (from.y == to.y)
                return;
        }
        if (const int32_t way = from.y < to.y ? 1 : -1; way != winding) {
            winding = way;
            ++run;
            if (firstWinding == 0) {
                std::tie(firstRun, firstWinding) = std::pair(run, winding);
                for (Flat& flat : std::span(flats).subspan(figureFlats))
                    flat.run = run;
            }
        }
        const Edge edge = from.y < to.y ? Edge{from, to, 1, run, stretch} : Edge{to, from, -1, run, stretch};
        if (isInside) {
            edges.emplace_back() = edge;
            return;
        }
        figureIsWhole &= edge.top.y >= window.top && edge.bottom.y <= window.bottom &&
                         std::min(from.x, to.x) >= window.left && std::max(from.x, to.x) <= window.right;
        if (edge.bottom.y > window.top && edge.top.y < window.bottom)
            addClippedEdge(edge);
    };
    const auto endFigure = [&] {
        lineTo(start);
        if (winding == firstWinding && run != firstRun) {
            for (size_t i = edges.size(); i-- > figureStart && edges[i].run == run;)
                edges[i].run = firstRun;
            for (Flat& flat : std::span(flats).subspan(figureFlats))
                flat.run = flat.run == run ? firstRun : flat.run;
        }
        if (edges.size() > figureStart) {
            ++figures;
            proof.addFigure(figureStart, edges.size(), figureIsWhole);
        }
        figureIsWhole = true;
        figureStart = edges.size();
        figureFlats = flats.size();
        winding = firstWinding = 0;
        stretch += sideways != 0 ? 1 : 0;
        sideways = 0;
    };
    path.forEach([&](Verb verb, const Point* p) {
        if (verb == Verb::line) {
            lineTo(*p);
        } else if (verb == Verb::move) {
            endFigure();
            start = current = *p;
        } else if (verb != Verb::close) {
            flatten(toCubic(verb, p), window, kFlatness, lineTo, true);
        }
    });
    endFigure();
    // Clipped, a figure's edges no longer follow it; but a convex figure stays one. Other shapes are proven only when
    // their coverage is wanted exact.
    isSimple = figures == 1 && path.isOneConvexFigure();
    hasCopies = false;
    lastRun = run;
    lastStretch = stretch;

    Box box;
    for (const Edge& edge : edges) {
        box.add(edge.top);
        box.add(edge.bottom);
    }
    pixelBounds = box.touchedPixels().intersection(visible);
}

void Rasterizer::proveFigures() {
    recordedRows.clear();
    proof.prove(edges);
    isSimple = proof.clearsAll();
    if (isSimple || proof.clearsNothing())
        return;
    const PixelBox box = bounds();
    recordedRows.assign(static_cast<size_t>(box.height()), 0);
    for (const RowSpan& rows : proof.markedRows()) {
        const int top = std::max(rows.top, box.top), bottom = std::min(rows.bottom, box.bottom);
        if (top < bottom)
            std::fill(recordedRows.begin() + (top - box.top), recordedRows.begin() + (bottom - box.top), 1);
    }
}

void Rasterizer::sortFlats() {
    // Copies of a level line part the same pixels.
    std::ranges::sort(flats, [](const Flat& a, const Flat& b) {
        return std::tie(a.y, a.left, a.right) < std::tie(b.y, b.left, b.right);
    });
    flats.erase(
        std::unique(flats.begin(), flats.end(),
                    [](const Flat& a, const Flat& b) { return a.y == b.y && a.left == b.left && a.right == b.right; }),
        flats.end());
}

void Rasterizer::mergeCopies() {
    // Edges are looked up by their ends in a table of twice their number, so that this costs about as much as the
    // edges; the first of each kind keeps its place and takes the others' winding.
    const size_t count = edges.size();
    if (count < 2)
        return;
    constexpr uint32_t kNoEdge = UINT32_MAX, kTaken = UINT32_MAX - 1;
    const size_t mask = std::bit_ceil(2 * count) - 1;
    copySlots.assign(mask + 1, kNoEdge);
    // For each edge, the one that took it, itself where it took others, or none.
    copyOf.assign(count, kNoEdge);
    bool anyCopies = false;
    for (size_t i = 0; i < count; ++i) {
        const Edge& edge = edges[i];
        size_t slot = static_cast<size_t>(hashOfEnds(edge.top, edge.bottom)) & mask;
        for (; copySlots[slot] != kNoEdge; slot = (slot + 1) & mask) {
            const Edge& other = edges[copySlots[slot]];
            if (other.top == edge.top && other.bottom == edge.bottom)
                break;
        }
        if (copySlots[slot] == kNoEdge) {
            copySlots[slot] = static_cast<uint32_t>(i);
            continue;
        }
        const uint32_t first = copySlots[slot];
        // A row's winding times height stays within 32 bits, and so does the count of copies; beyond that, copies
        // start on one of their own.
        if (edges[first].copies >= kMostCopies) {
            copySlots[slot] = static_cast<uint32_t>(i);
            continue;
        }
        edges[first].winding += edge.winding;
        edges[first].copies += edge.copies;
        copyOf[first] = first;
        copyOf[i] = kTaken;
        anyCopies = true;
    }
    hasCopies = anyCopies;
    if (!anyCopies)
        return;
    // An edge that holds copies is a run and a stretch of its own, whose winding steps by their number, and the runs
    // and stretches that it or a copy was taken from go on as new ones after it.
    int32_t nextRun = lastRun + 1, nextStretch = lastStretch + 1;
    int32_t originalRun = -1, run = 0, originalStretch = -1, stretch = 0;
    bool broken = false;
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
        Edge edge = edges[i];
        if (copyOf[i] != kNoEdge) {
            broken = true;
            // Copies that cancel add no area, but are kept for the heights where they end, as copies a hair apart
            // would be.
            if (copyOf[i] == kTaken)
                continue;
            edge.run = nextRun++;
            edge.stretch = nextStretch++;
            edges[kept++] = edge;
            continue;
        }
        if (edge.run != originalRun)
            std::tie(originalRun, run) = std::pair(edge.run, edge.run);
        else if (broken)
            run = nextRun++;
        if (edge.stretch != originalStretch)
            std::tie(originalStretch, stretch) = std::pair(edge.stretch, edge.stretch);
        else if (broken)
            stretch = nextStretch++;
        broken = false;
        edge.run = run;
        edge.stretch = stretch;
        edges[kept++] = edge;
    }
    edges.resize(kept);
}

void Rasterizer::addClippedEdge(Edge edge) {
    const Point a = edge.top, b = edge.bottom;
    if (a.y < window.top)
        edge.top = {crossing(a, b, &Point::y, window.top, &Point::x), window.top};
    if (b.y > window.bottom)
        edge.bottom = {crossing(a, b, &Point::y, window.bottom, &Point::x), window.bottom};

    // What lies beside the window still winds round it, so it is laid on the border.
    const auto inside = [&](Point p) { return Point{limited(p.x, window.left, window.right), p.y}; };
    Point from = inside(edge.top);
    const auto continueTo = [&](Point to) {
        if (to.y > from.y)
            edges.push_back({from, to, edge.winding, edge.run, edge.stretch});
        from = to;
    };
    const bool rightwards = edge.top.x < edge.bottom.x;
    for (double border : {rightwards ? window.left : window.right, rightwards ? window.right : window.left}) {
        if ((edge.top.x < border) != (edge.bottom.x < border))
            continueTo({border, limited(crossing(a, b, &Point::x, border, &Point::y), from.y, edge.bottom.y)});
    }
    continueTo(inside(edge.bottom));
}

Band Rasterizer::prepareBand(const PixelBox& box, FillRule rule) {
    const auto lastCell = static_cast<size_t>(box.width() + kSpareCells - 1);
    const int chunkShift = std::max(Band::kLeastChunkShift, static_cast<int>(std::bit_width(lastCell / 64)));
    // An odd number of chunks spreads a column over the cache's sets.
    const size_t cellsPerRow = (((lastCell >> chunkShift) + 1) | 1) << chunkShift;
    const size_t rows = std::clamp<size_t>(kBandCells / cellsPerRow, 1, static_cast<size_t>(box.height()));

    if (!cellsAreZero)
        std::ranges::fill(cells, 0);
    const size_t count = rows * cellsPerRow;
    cells.resize(std::max(cells.size(), count + kCacheLine / sizeof(uint32_t)));
    touched.resize(std::max(touched.size(), rows));
    cellsAreZero = false;

    void* aligned = cells.data();
    size_t space = cells.size() * sizeof(uint32_t);
    std::align(kCacheLine, count * sizeof(uint32_t), aligned, space);
    return {{box.left, box.top, box.right, box.top + static_cast<int>(rows)},
            rule,
            static_cast<uint32_t*>(aligned),
            cellsPerRow,
            touched.data(),
            chunkShift};
}

void Rasterizer::makeRoomForPieces(Band& band, const uint8_t* recorded) {
    // Each row holds at most a piece for each edge that reaches it, and one for each flat: a run's edges in a row are
    // one piece unless their edge numbers jump. The rows are counted as those that an edge's ends lie in.
    const auto rows = static_cast<size_t>(band.box.height());
    const Box box = Box::of(band.box);
    pieceOffsets.assign(rows + 1, 0);
    for (const Edge& edge : edges) {
        if (edge.bottom.y <= box.top || edge.top.y >= box.bottom)
            continue;
        const double top = std::floor(std::max(edge.top.y - box.top, 0.0)),
                     bottom = std::ceil(std::min(edge.bottom.y - box.top, static_cast<double>(rows)));
        if (bottom > top) {
            ++pieceOffsets[static_cast<size_t>(top)];
            --pieceOffsets[static_cast<size_t>(bottom)];
        }
    }
    // From a difference in each row to the count.
    for (size_t y = 1; y < rows; ++y)
        pieceOffsets[y] += pieceOffsets[y - 1];
    for (const Flat& flat : flatsWithin(box))
        ++pieceOffsets[static_cast<size_t>(std::floor(flat.y) - box.top)];
    for (size_t y = 0; recorded && y < rows; ++y)
        pieceOffsets[y] = recorded[y] ? pieceOffsets[y] : 0;
    // The band ends before the row that would take it past the pieces that may be held, but holds at least one.
    size_t total = 0, end = 0;
    for (; end < rows && (end == 0 || total + pieceOffsets[end] <= kMostHeldPieces); ++end)
        total += std::exchange(pieceOffsets[end], static_cast<uint32_t>(total));
    pieceOffsets[end] = static_cast<uint32_t>(total);
    band.box.bottom = band.box.top + static_cast<int>(end);
    // Room that is filled before it is read needs no clearing. It grows by doubling up to a band's, and only a row
    // with more pieces than a band may hold takes more.
    const size_t room = std::clamp(2 * pieces.capacity(), total, std::max(total, kMostHeldPieces));
    if (pieces.size() < total) {
        pieces.reserve(room);
        pieces.resize(total);
    }
    if (pieceColumns.size() < total) {
        pieceColumns.reserve(room);
        pieceColumns.resize(total);
    }
    pieceCounts.assign(end, 0);
}

std::span<const Rasterizer::Flat> Rasterizer::flatsWithin(const Box& box) const {
    // Flats are sorted by height.
    const auto first = std::ranges::upper_bound(flats, box.top, {}, &Flat::y);
    return {first, std::ranges::lower_bound(first, flats.end(), box.bottom, {}, &Flat::y)};
}

[[gnu::flatten]] void Rasterizer::accumulate(Band& band, bool antialias) {
    // Without antialiasing a pixel's winding is taken at its centre, which is exact.
    bool findsOverlaps = antialias && !isSimple;
    // Rows that the figures prove exact are summed alone; a band that holds none of the others records nothing.
    const uint8_t* const recorded =
        findsOverlaps && !recordedRows.empty() ? recordedRows.data() + (band.box.top - bounds().top) : nullptr;
    if (recorded && std::find(recorded, recorded + band.box.height(), 1) == recorded + band.box.height())
        findsOverlaps = false;
    if (findsOverlaps) {
        mayHaveMended = true;
        makeRoomForPieces(band, recorded);
    }
    const auto rows = static_cast<size_t>(band.box.height());
    std::fill_n(band.touched, rows, 0);
    const PieceRoom room{pieces.data(), pieceColumns.data(), pieceOffsets.data(), pieceCounts.data(), recorded};
    Accumulator accumulator(band, findsOverlaps ? &room : nullptr, hasCopies);
    const Box box = Box::of(band.box);
    const Point corner{box.left, box.top};
    for (size_t i = 0; i < edges.size(); ++i) {
        const Edge& edge = edges[i];
        if (edge.bottom.y <= box.top || edge.top.y >= box.bottom)
            continue;
        if (antialias)
            accumulator.addAntialiased(edge.top - corner, edge.bottom - corner, edge, static_cast<uint32_t>(i));
        else
            accumulator.addAliased(edge.top - corner, edge.bottom - corner, edge.winding);
    }
    accumulator.flush();
    if (!findsOverlaps)
        return;
    for (const Flat& flat : flatsWithin(box)) {
        // Rounded, the difference of a line just above a border and the border could be a whole row. Its columns are
        // found as the accumulator finds those of the edges that it joins.
        const auto column = [&](double x) {
            return static_cast<int32_t>(
                static_cast<int64_t>(limited(x - box.left, 0, band.box.width()) * kPositionsPerPixel) >> 32);
        };
        const auto at = static_cast<int64_t>((flat.y - box.top) * kFull);
        const auto y = static_cast<int>(std::floor(flat.y) - box.top);
        if (recorded && recorded[y] == 0)
            continue;
        room.add(y, {flat.run, 0, 0, 0, at, at, 1, 0, flat.stretch, true}, {column(flat.left), column(flat.right), 0});
    }
    for (size_t y = 0; y < rows; ++y) {
        if (recorded && recorded[y] == 0)
            continue;
        const std::span<const RunPiece> row = std::span(pieces).subspan(pieceOffsets[y], pieceCounts[y]);
        overlaps.resolve({row, std::span(pieceColumns).subspan(pieceOffsets[y], pieceCounts[y]), hasCopies}, edges,
                         band, static_cast<int>(y));
    }
}

void Rasterizer::endShape() {
    // The band's own memory, which every shape needs, is kept; what grows with the shape's edges is given back when
    // there is much of it. Only a shape whose pixels may need mending takes more than its edges.
    emptyKeepingLittle(edges);
    emptyKeepingLittle(flats);
    emptyKeepingLittle(recordedRows);
    proof.release();
    if (!std::exchange(mayHaveMended, false))
        return;
    emptyKeepingLittle(copySlots);
    emptyKeepingLittle(copyOf);
    // Only a row with more pieces than a band may hold takes more room than a band's.
    if (pieces.capacity() > kMostHeldPieces)
        std::vector<RunPiece>().swap(pieces);
    if (pieceColumns.capacity() > kMostHeldPieces)
        std::vector<PieceColumns>().swap(pieceColumns);
    overlaps.release();
}

size_t Rasterizer::heldBytes() const {
    return bytesHeld(edges, flats, copySlots, copyOf, cells, touched, pieces, pieceColumns, pieceOffsets, pieceCounts,
                     recordedRows) +
           overlaps.heldBytes() + proof.heldBytes();
}

std::vector<uint8_t> Rasterizer::makeMask(FillRule rule, bool antialias) {
    const PixelBox box = bounds();
    if (box.isEmpty())
        return {};
    const auto width = static_cast<size_t>(box.width());
    std::vector<uint8_t> mask(width * static_cast<size_t>(box.height()));
    forEachBand(rule, antialias, [&](const Band& band) {
        sweepIntoMask(band, mask.data() + static_cast<size_t>(band.box.top - box.top) * width, width);
    });
    return mask;
}

} // namespace Korvalune::Platform::Raster
