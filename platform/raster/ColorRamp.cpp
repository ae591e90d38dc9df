/*
 * Turns gradient stops into a table of premultiplied pixels and the linear runs behind it. Stops
 * are limited to 0 to 1 and sorted, then one pass over the pixels starts a new run wherever
 * further stops have been passed. Each pixel is computed from its run, so the two agree.
 */
#include "platform/raster/ColorRamp.h"

#include <numeric>
#include <tuple>

namespace Korvalune::Platform::Raster {
namespace {

std::array<double, 4> channelsOf(const Color& color) {
    return {color.blue, color.green, color.red, color.alpha * 255};
}

ColorRamp::Run startRun(float index, double location, const ColorStop& from, const ColorStop& to) {
    const double steps = (to.location - from.location) * ColorRamp::kSteps;
    // Before the first stop and after the last, both ends are the same stop: the run keeps its
    // colour, and nothing is divided by zero.
    const double progress = steps > 0 ? (location - from.location) / (to.location - from.location) : 0;
    const auto a = channelsOf(from.color), b = channelsOf(to.color);
    ColorRamp::Run run{index, index};
    for (size_t i = 0; i < a.size(); ++i) {
        run.start[i] = static_cast<float>(a[i] + (b[i] - a[i]) * progress);
        run.change[i] = static_cast<float>((b[i] - a[i]) / std::max(steps, 1.0));
    }
    return run;
}

Pixel pixelOf(const ColorRamp::Run& run, float index) {
    const auto channel = [&](size_t i) { return run.start[i] + run.change[i] * (index - run.first); };
    const auto byte = [](float value) { return static_cast<Pixel>(std::lrint(value)); };
    const float alpha = channel(3);
    // A channel of 0.5 at alpha 102 gives 51.
    return byte(channel(0) * alpha) | byte(channel(1) * alpha) << 8 | byte(channel(2) * alpha) << 16 |
           byte(alpha) << 24;
}

} // namespace

ColorRamp::ColorRamp(std::vector<ColorStop> stops) {
    for (ColorStop& stop : stops)
        stop.location = limited(stop.location, 0, 1);
    // Stops at one location keep their order. A stable sort would ask for scratch memory and go on without it when
    // none is left, a failure that nobody hears of; sorting by location and then by place asks for memory it needs.
    std::vector<size_t> order(stops.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::ranges::sort(
        order, [&](size_t a, size_t b) { return std::tie(stops[a].location, a) < std::tie(stops[b].location, b); });
    std::vector<ColorStop> sorted;
    sorted.reserve(stops.size());
    for (const size_t place : order)
        sorted.push_back(stops[place]);
    stops = std::move(sorted);

    size_t next = 0;
    for (size_t i = 0; i < pixels.size(); ++i) {
        const auto index = static_cast<float>(i);
        // Pixel 1 is sampled in the middle of step 0. Pixel 0 falls below 0, and the last one at
        // 1024.5 / 1024, past every stop.
        const double location = (index - 0.5) / kSteps;
        const size_t before = next;
        // With stops at 0, 0.5, 0.5 and 1, `next` goes from 1 to 3 at pixel 513, so the new run
        // starts from the later 0.5 and the colour jumps there.
        while (next < stops.size() && stops[next].location <= location)
            ++next;
        if (runs.empty() || next != before)
            runs.push_back(
                startRun(index, location, stops[next > 0 ? next - 1 : 0], stops[std::min(next, stops.size() - 1)]));
        runs.back().last = index;
        runIndices[i] = static_cast<uint16_t>(runs.size() - 1);
        pixels[i] = pixelOf(runs.back(), index);
    }
}

} // namespace Korvalune::Platform::Raster
