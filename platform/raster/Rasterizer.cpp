#include "platform/raster/Rasterizer.h"

#include "platform/raster/Flatten.h"

#include <memory>

namespace Korvalune::Platform::Raster {
namespace {

/// A band is as high as fits this many cells.
constexpr size_t kBandCells = 128 * 1024;
/// An edge on the right border writes to this many cells beyond it.
constexpr int kSpareCells = 3;
constexpr size_t kCacheLine = 64;
constexpr int32_t kFull = Band::kFullCoverage;

/// Adds the signed area to the right of edges to a band's cells. Coordinates count from the band's corner and lie
/// within it, which is the range check of every conversion here.
class Accumulator {
public:
    explicit Accumulator(const Band& band)
        : cells(band.cells), cellsPerRow(band.cellsPerRow), touched(band.touched), chunkShift(band.chunkShift),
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

    void addAntialiased(Point top, Point bottom, int32_t winding) const {
        // Heights are whole steps of coverage, so that the edges of a figure cancel exactly.
        const auto from = static_cast<int64_t>(limited(top.y, 0, height) * kFull + 0.5);
        const auto to = static_cast<int64_t>(limited(bottom.y, 0, height) * kFull + 0.5);
        if (from >= to)
            return;
        if (top.y < 0 || bottom.y > height) {
            const double slope = (bottom.x - top.x) / (bottom.y - top.y);
            bottom.x = limited(bottom.x - std::max(bottom.y - height, 0.0) * slope, 0, width);
            top.x = limited(top.x - std::min(top.y, 0.0) * slope, 0, width);
        }
        const double across = std::abs(bottom.x - top.x), down = static_cast<double>(to - from);
        if (across * kFull <= down || across <= 1)
            addRows<true>(top.x, bottom.x, from, to, winding);
        else
            addRows<false>(top.x, bottom.x, from, to, winding);
    }

private:
    uint32_t* row(int y) const { return cells + static_cast<size_t>(y) * cellsPerRow; }

    void touch(int y, int first, int last) const {
        touched[y] |= (uint64_t{2} << (last >> chunkShift)) - (uint64_t{1} << (first >> chunkShift));
    }

    /// A steep edge moves by at most one pixel in each row.
    template <bool kSteep>
    void addRows(double x, double endX, int64_t from, int64_t to, int32_t winding) const {
        const double down = static_cast<double>(to - from), slope = (endX - x) / down;
        // The area that the edge gains from one column to the next; the floor serves upright edges.
        const double gain = winding * down / std::max(std::abs(endX - x), 1e-9);
        int y = static_cast<int>(from >> Band::kCoverageBits);
        const int lastY = static_cast<int>((to - 1) >> Band::kCoverageBits);
        auto rise = static_cast<int32_t>(kFull - from % kFull);
        for (; y < lastY; ++y, rise = kFull) {
            const double next = std::min(std::max(x + rise * slope, 0.0), 1.0 * width);
            addPiece<kSteep>(y, std::min(x, next), std::max(x, next), rise * winding, gain);
            x = next;
        }
        rise = static_cast<int32_t>(to - std::max(from, int64_t{lastY} * kFull));
        addPiece<kSteep>(y, std::min(x, endX), std::max(x, endX), rise * winding, gain);
    }

    template <bool kSteep>
    void addPiece(int y, double left, double right, int32_t rise, double gain) const {
        const int first = static_cast<int>(left);
        uint32_t* cell = row(y) + first;
        left -= first;
        right -= first;
        if (kSteep || right <= 2) {
            const double beyond = std::max(right - 1, 0.0), corner = beyond * beyond * (gain / 2);
            const auto head = static_cast<int32_t>(rise * (1 - (left + right) / 2) + corner);
            const auto tail = static_cast<int32_t>(corner);
            cell[0] += static_cast<uint32_t>(head);
            cell[1] += static_cast<uint32_t>(rise - head - tail);
            cell[2] += static_cast<uint32_t>(tail);
            touch(y, first, first + 2);
            return;
        }
        const int last = static_cast<int>(right);
        const double within = 1 - left, beyond = right - last;
        auto covered = static_cast<int32_t>(within * within * (gain / 2));
        cell[0] += static_cast<uint32_t>(covered);
        double area = (within + 0.5) * gain;
        for (int i = 1; i < last; ++i, area += gain) {
            const auto next = static_cast<int32_t>(area);
            cell[i] += static_cast<uint32_t>(next - covered);
            covered = next;
        }
        const auto tail = static_cast<int32_t>(beyond * beyond * (gain / 2));
        cell[last] += static_cast<uint32_t>(rise - tail - covered);
        cell[last + 1] += static_cast<uint32_t>(tail);
        touch(y, first, first + last + 1);
    }

    uint32_t* const cells;
    const size_t cellsPerRow;
    uint64_t* const touched;
    const int chunkShift, width, height;
};

/// The `wanted` coordinate of the line where its `known` one is `value`, measured from the nearer end.
double crossing(Point a, Point b, double Point::*known, double value, double Point::*wanted) {
    if (std::abs(value - b.*known) < std::abs(value - a.*known))
        std::swap(a, b);
    return a.*wanted + (value - a.*known) / (b.*known - a.*known) * (b.*wanted - a.*wanted);
}

} // namespace

void Rasterizer::setShape(const Path& path, const PixelBox& visible) {
    window = Box::of(visible);
    edgeBounds = {};
    edges.clear();
    if (visible.isEmpty() || !path.isDrawable())
        return;
    Point start{}, current{};
    const auto lineTo = [&](Point to) {
        addEdge(current, to);
        current = to;
    };
    path.forEach([&](Verb verb, const Point* p) {
        if (verb == Verb::line) {
            lineTo(*p);
        } else if (verb == Verb::move) {
            lineTo(start);
            start = current = *p;
        } else if (verb != Verb::close) {
            flatten(toCubic(verb, p), window, kFlatness, lineTo);
        }
    });
    lineTo(start);
}

inline void Rasterizer::keep(const Edge& edge) {
    edges.push_back(edge);
    edgeBounds.add(edge.top);
    edgeBounds.add(edge.bottom);
}

inline void Rasterizer::addEdge(Point from, Point to) {
    if (from.y == to.y)
        return;
    const Edge edge = from.y < to.y ? Edge{from, to, 1} : Edge{to, from, -1};
    if (window.contains({std::min(from.x, to.x), edge.top.y, std::max(from.x, to.x), edge.bottom.y}))
        keep(edge);
    else if (edge.bottom.y > window.top && edge.top.y < window.bottom)
        addClippedEdge(edge);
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
            keep({from, to, edge.winding});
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

void Rasterizer::accumulate(const Band& band, bool antialias) const {
    std::fill_n(band.touched, band.box.height(), 0);
    const Accumulator accumulator(band);
    const Box box = Box::of(band.box);
    const Point corner{box.left, box.top};
    for (const Edge& edge : edges) {
        if (edge.bottom.y <= box.top || edge.top.y >= box.bottom)
            continue;
        if (antialias)
            accumulator.addAntialiased(edge.top - corner, edge.bottom - corner, edge.winding);
        else
            accumulator.addAliased(edge.top - corner, edge.bottom - corner, edge.winding);
    }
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
