#include "platform/raster/StrokeCover.h"

#include <algorithm>
#include <cmath>

namespace Korvalune::Platform::Raster {
namespace {

/// The directions of one run's lines lie within this angle, so that each side of its outline moves on along the
/// middle one.
constexpr double kWidestRun = 1.5; // a little less than a quarter turn
/// Finding where lines meet may look at this many cells and pairs for each line, and a few more.
constexpr int64_t kWorkPerLine = 16, kLeastWork = 4096;
/// Beyond this many marks the stroke is left to the proofs on its figures.
constexpr size_t kMostMarks = 256;

double cross(Point a, Point b) {
    return a.x * b.y - a.y * b.x;
}

/// The angle from `a` to `b`. A small turn, as along a curve, is taken from its series to within a millionth.
double turnBetween(Point a, Point b) {
    constexpr double kSmallTurn = 0.1;
    const double across = cross(a, b), along = dot(a, b);
    if (along > 0 && std::abs(across) < kSmallTurn * along) {
        const double t = across / along;
        return t * (1 - t * t * (1.0 / 3 - t * t / 5));
    }
    return std::atan2(across, along);
}

Box aroundPoint(Point point, double by) {
    return {point.x - by, point.y - by, point.x + by, point.y + by};
}

Box joined(Box a, const Box& b) {
    a.add({b.left, b.top});
    a.add({b.right, b.bottom});
    return a;
}

} // namespace

void StrokeCover::clear(double penRadius) {
    lines.clear();
    figures.clear();
    marks.clear();
    radius = penRadius;
    gaveUp = false;
}

bool StrokeCover::mark(const Box& box) {
    if (marks.size() == kMostMarks)
        return !(gaveUp = true);
    marks.push_back({floorToInt(box.top), ceilToInt(box.bottom)});
    return true;
}

void StrokeCover::addFigure(std::span<const Vertex> vertices, std::span<const Box> traced,
                            std::span<const uint8_t> uncut, bool closed) {
    if (gaveUp || vertices.empty())
        return;
    const size_t n = vertices.size();
    const size_t count = n == 1 ? 1 : closed ? n : n - 1;
    const auto figure = static_cast<uint32_t>(figures.size());
    figures.push_back({static_cast<uint32_t>(lines.size()), static_cast<uint32_t>(count), closed && count > 1});
    const size_t first = lines.size();
    for (size_t k = 0; k < count; ++k) {
        const size_t a = k, b = (k + 1) % n;
        Box box = joined(aroundPoint(vertices[a].at, radius), aroundPoint(vertices[b].at, radius));
        if (!traced[a].holdsNothing())
            box = joined(box, traced[a]);
        if (!traced[b].holdsNothing())
            box = joined(box, traced[b]);
        lines.push_back({box, figure, static_cast<uint32_t>(k), static_cast<uint32_t>(k)});
    }
    // The corners whose inner side went round its vertex are marked with both their lines.
    for (size_t v = 0; v < n; ++v) {
        if (!uncut[v])
            continue;
        Box box = lines[first + std::min(v, count - 1)].box;
        if (v > 0 || figures.back().closed)
            box = joined(box, lines[first + (v + count - 1) % count].box);
        if (!mark(box))
            return;
    }
    if (count == 1)
        return;

    // The directions along the figure, taken on round its start once more when it is closed, unwound so that a run's
    // lie within an angle where their greatest and least differ by it.
    const size_t span = figures.back().closed ? 2 * count : count;
    lowest.assign(span, 0);
    highest.assign(span, 0);
    Point previous{};
    double angle = 0;
    const auto turnTo = [&](Point direction, size_t k) {
        if (direction == Point{})
            return;
        angle = previous == Point{} ? std::atan2(direction.y, direction.x) : angle + turnBetween(previous, direction);
        previous = direction;
        lowest[k] = std::min(lowest[k], angle);
        highest[k] = std::max(highest[k], angle);
    };
    for (size_t k = 0; k < span; ++k) {
        const Vertex &from = vertices[k % count], &to = vertices[(k + 1) % n];
        lowest[k] = INFINITY;
        highest[k] = -INFINITY;
        turnTo(from.leaving, k);
        turnTo(to.at - from.at, k);
        turnTo(to.arriving, k);
        if (lowest[k] > highest[k])
            lowest[k] = highest[k] = angle;
    }
    // A run from each line goes on while the directions keep within the angle and its corners were cut.
    // The lines of the run that hold its least and greatest directions, as queues from their heads.
    least.clear();
    greatest.clear();
    size_t leastHead = 0, greatestHead = 0, end = 0;
    for (size_t k = 0; k < count; ++k) {
        if (end < k)
            end = k;
        const auto take = [&](size_t t) {
            while (least.size() > leastHead && lowest[least.back()] >= lowest[t])
                least.pop_back();
            least.push_back(t);
            while (greatest.size() > greatestHead && highest[greatest.back()] <= highest[t])
                greatest.pop_back();
            greatest.push_back(t);
        };
        if (least.size() == leastHead || least.back() < end)
            take(end);
        while (end + 1 < span && end + 1 < k + count && !uncut[(end + 1) % n] &&
               std::max(highest[greatest[greatestHead]], highest[end + 1]) -
                       std::min(lowest[least[leastHead]], lowest[end + 1]) <=
                   kWidestRun)
            take(++end);
        lines[first + k].runsTo = static_cast<uint32_t>(end);
        leastHead += least[leastHead] == k ? 1 : 0;
        greatestHead += greatest[greatestHead] == k ? 1 : 0;
    }
}

bool StrokeCover::areNeighbours(const Line& a, const Line& b) const {
    if (a.figure != b.figure)
        return false;
    const Line& before = a.place < b.place ? a : b;
    const Line& after = a.place < b.place ? b : a;
    if (after.place - before.place == 1 || after.place <= before.runsTo)
        return true;
    const Figure& figure = figures[a.figure];
    return figure.closed &&
           (before.place + figure.count - after.place == 1 || before.place + figure.count <= after.runsTo);
}

bool StrokeCover::finish() {
    if (gaveUp)
        return false;
    const size_t count = lines.size();
    if (count > 1) {
        // The lines' boxes go into a grid of cells about as large as they are, and each pair that meets is taken in
        // the cell where their meeting begins.
        Box all;
        double extent = 0;
        for (const Line& line : lines) {
            all = joined(all, line.box);
            extent += std::max(line.box.right - line.box.left, line.box.bottom - line.box.top);
        }
        const double width = all.right - all.left, height = all.bottom - all.top;
        const double cells = 4.0 * static_cast<double>(count) + 64;
        const double cell = std::max({extent / static_cast<double>(count), std::sqrt(width * height / cells),
                                      width / cells, height / cells, 1e-9});
        const auto columns = static_cast<size_t>(width / cell) + 1, rows = static_cast<size_t>(height / cell) + 1;
        const auto cellOf = [&](double x, double y) {
            return std::pair(std::min(static_cast<size_t>((x - all.left) / cell), columns - 1),
                             std::min(static_cast<size_t>((y - all.top) / cell), rows - 1));
        };
        int64_t budget = kWorkPerLine * static_cast<int64_t>(count) + kLeastWork;
        cellStarts.assign(columns * rows + 1, 0);
        for (int pass = 0; pass < 2; ++pass) {
            for (uint32_t i = 0; i < count; ++i) {
                const Box& box = lines[i].box;
                const auto [left, top] = cellOf(box.left, box.top);
                const auto [right, bottom] = cellOf(box.right, box.bottom);
                if (pass == 0 && (budget -= static_cast<int64_t>((right - left + 1) * (bottom - top + 1))) < 0)
                    return false;
                for (size_t y = top; y <= bottom; ++y) {
                    for (size_t x = left; x <= right; ++x) {
                        if (pass == 0)
                            ++cellStarts[y * columns + x + 1];
                        else
                            cellLines[cellStarts[y * columns + x]++] = i;
                    }
                }
            }
            if (pass == 0) {
                for (size_t c = 1; c < cellStarts.size(); ++c)
                    cellStarts[c] += cellStarts[c - 1];
                cellLines.resize(cellStarts.back());
            } else {
                // Each start was moved on to the next cell's.
                std::shift_right(cellStarts.begin(), cellStarts.end(), 1);
                cellStarts[0] = 0;
            }
        }
        for (size_t c = 0; c + 1 < cellStarts.size(); ++c) {
            const std::span<const uint32_t> held(cellLines.data() + cellStarts[c],
                                                 cellLines.data() + cellStarts[c + 1]);
            for (size_t i = 0; i < held.size(); ++i) {
                for (size_t j = i + 1; j < held.size(); ++j) {
                    if (--budget < 0)
                        return false;
                    const Line &a = lines[held[i]], &b = lines[held[j]];
                    const Box meeting = a.box.intersection(b.box);
                    if (!meeting.hasArea() || areNeighbours(a, b))
                        continue;
                    const auto [x, y] = cellOf(meeting.left, meeting.top);
                    if (y * columns + x == c && !mark(meeting))
                        return false;
                }
            }
        }
    }
    sortAndJoin(marks);
    return true;
}

} // namespace Korvalune::Platform::Raster
