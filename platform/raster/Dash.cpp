#include "platform/raster/Dash.h"

#include <utility>

namespace Korvalune::Platform::Raster {
namespace {

using Vertex = Polylines::Vertex;

/// Where the cosine of the angle between a curve's direction at either end of a line and the line itself is this or
/// more, the dashes' ends lie on the curve as its ends and their directions give it.
constexpr double kFullyFollowed = 0.7;

/// The part of a line that lies in the window, as fractions of the line.
std::optional<std::pair<double, double>> visiblePart(Point from, Point to, const Box& window) {
    double enter = 0, leave = 1;
    const auto narrow = [&](double start, double change, double low, double high) {
        if (change == 0)
            return start >= low && start <= high;
        const double a = (low - start) / change, b = (high - start) / change;
        enter = std::max(enter, std::min(a, b));
        leave = std::min(leave, std::max(a, b));
        return enter < leave;
    };
    if (narrow(from.x, to.x - from.x, window.left, window.right) &&
        narrow(from.y, to.y - from.y, window.top, window.bottom))
        return std::pair(enter, leave);
    return {};
}

} // namespace

class DashPattern::Cutter {
public:
    Cutter(const DashPattern& pattern, const Matrix& toUser, const Box& window, double mostDashes, bool endsOnCurves,
           Polylines& dashes)
        : pattern(pattern), toUser(toUser), window(window), cutsLeft(2 * mostDashes), endsOnCurves(endsOnCurves),
          dashes(dashes) {}

    bool hasGivenUp() const { return cutsLeft < 0; }

    void cutFigure(std::span<const Vertex> vertices, bool closed) {
        seek(pattern.phase);
        if (vertices.size() == 1 && isInDash())
            dashes.add(vertices[0]);
        // A closed figure's first dash waits for the last one, which may run into it.
        firstDash.clear();
        holdsFirstDash = closed && isInDash();
        const size_t lineCount = vertices.size() - (closed && vertices.size() > 1 ? 0 : 1);
        for (size_t i = 0; i < lineCount && !hasGivenUp(); ++i)
            cutLine(vertices[i], vertices[(i + 1) % vertices.size()]);
        const bool unbroken = std::exchange(holdsFirstDash, false);
        if (!isDrawing)
            endDash();
        for (const Vertex& vertex : firstDash)
            dashes.add(vertex);
        dashes.endFigure(unbroken);
        isDrawing = false;
    }

private:
    bool isInDash() const { return index % 2 == 0; }

    void seek(double offset) {
        const std::vector<double>& ends = pattern.ends;
        offset = std::fmod(offset, pattern.period());
        position = limited(offset < 0 ? offset + pattern.period() : offset, 0, pattern.period());
        if (position == pattern.period())
            position = 0;
        // A dash of no length at the very start is still to be drawn.
        index = position == 0 ? 0 : static_cast<size_t>(std::ranges::upper_bound(ends, position) - ends.begin());
    }

    void add(const Vertex& vertex) {
        isDrawing = true;
        holdsFirstDash ? firstDash.push_back(vertex) : dashes.add(vertex);
    }

    void endDash() {
        holdsFirstDash = isDrawing = false;
        dashes.endFigure(false);
    }

    void skip(double distance) {
        endDash();
        seek(position + distance);
    }

    void cutLine(const Vertex& from, const Vertex& to) {
        const Point along = to.at - from.at;
        const double distance = to.length > 0 ? to.length : length(toUser.mapVector(along));
        const auto visible = visiblePart(from.at, to.at, window);
        if (!visible || !std::isnormal(distance))
            return skip(distance);
        const auto [enter, leave] = *visible;
        if (enter > 0)
            skip(enter * distance);
        // Within a curve's line the curve turns from its direction at one end to that at the other, and a dash that
        // ends there has its cap across the curve, at its place on the curve. The line cuts the curve short by up to
        // the flatness, and a cut on the line would leave the short piece from it to the line's end running askew to
        // the curve by that over the piece's length: the pen would turn from the curve's direction to the piece's,
        // and a wide pen's edge would reach past the cap. Within so short a curve its points follow from its ends and
        // their directions, taken as long as the line, to far within the flatness.
        const Point startTangent = from.smooth ? from.tangent : from.leaving,
                    endTangent = to.smooth ? to.tangent : to.arriving;
        const bool curved = to.length > 0 && startTangent != Point{} && endTangent != Point{};
        const double chord = length(along);
        const Point startWay = curved ? startTangent * (chord / length(startTangent)) : along,
                    endWay = curved ? endTangent * (chord / length(endTangent)) : along;
        // A line along which the curve turns right back has no such form: the curve is followed less as its ends turn
        // further from the line, and not at all once either turns by a right angle, so that no point jumps as they
        // turn.
        const double following =
            curved && endsOnCurves
                ? limited(std::min(dot(startWay, along), dot(endWay, along)) / (kFullyFollowed * chord * chord), 0, 1)
                : 0;
        const auto pointAt = [&](double part) {
            const double p = part, q = 1 - part;
            return from.at + along * part + (startWay - along) * (following * p * q * q) -
                   (endWay - along) * (following * p * p * q);
        };
        const auto directionAt = [&](double part) {
            if (!curved)
                return along;
            const double p = part, q = 1 - part;
            const Point blend = startWay * q + endWay * p,
                        hermite = along * (6 * p * q) + startWay * (q * (1 - 3 * p)) + endWay * (p * (3 * p - 2));
            const Point way = blend + (hermite - blend) * following;
            return way == Point{} ? along : way;
        };
        if (isInDash() && !isDrawing)
            add(enter > 0 ? Vertex{pointAt(enter)} : from);

        const double reach = (leave - enter) * distance;
        double done = 0;
        while (done + (pattern.ends[index] - position) < reach && --cutsLeft >= 0) {
            done += pattern.ends[index] - position;
            const double part = enter + done / distance;
            const Point direction = directionAt(part);
            add({.at = pointAt(part), .arriving = direction, .leaving = direction});
            if (isInDash())
                endDash();
            position = pattern.ends[index];
            if (++index == pattern.ends.size()) {
                index = 0;
                position = 0;
            }
        }
        position += reach - done;
        if (isInDash())
            add(leave < 1 ? Vertex{pointAt(leave)} : to);
        if (leave < 1)
            skip((1 - leave) * distance);
    }

    const DashPattern& pattern;
    const Matrix toUser;
    const Box window;
    double cutsLeft;
    const bool endsOnCurves;
    Polylines& dashes;
    size_t index = 0;
    double position = 0;
    bool isDrawing = false, holdsFirstDash = false;
    std::vector<Vertex> firstDash;
};

std::shared_ptr<const DashPattern> DashPattern::create(double phase, std::span<const double> lengths) {
    std::vector<double> ends;
    double sum = 0;
    // An odd number of lengths swaps dashes and gaps the second time round.
    for (size_t i = 0; i < lengths.size() * (1 + lengths.size() % 2); ++i) {
        const double next = lengths[i % lengths.size()];
        if (!(next >= 0))
            return nullptr;
        ends.push_back(sum += next);
    }
    if (sum == 0 || !std::isfinite(sum))
        return nullptr;
    return std::make_shared<const DashPattern>(std::isfinite(phase) ? phase : 0, std::move(ends));
}

DashPattern::DashPattern(double phase, std::vector<double> ends) : ends(std::move(ends)), phase(phase) {}

bool DashPattern::cut(const Polylines& lines, const Matrix& toUser, const Box& window, double mostDashes,
                      bool endsOnCurves, Polylines& dashes) const {
    dashes.clear();
    Cutter cutter(*this, toUser, window, mostDashes, endsOnCurves, dashes);
    lines.forEachFigure([&](std::span<const Vertex> vertices, bool closed) { cutter.cutFigure(vertices, closed); });
    return !cutter.hasGivenUp();
}

} // namespace Korvalune::Platform::Raster
