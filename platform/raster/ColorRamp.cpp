#include "platform/raster/ColorRamp.h"

namespace Korvalune::Platform::Raster {

ColorRamp::ColorRamp(std::vector<ColorStop> stops) {
    for (ColorStop& stop : stops)
        stop.location = limited(stop.location, 0, 1);
    std::ranges::stable_sort(stops, {}, &ColorStop::location);
    isOpaque = std::ranges::all_of(stops, [](const ColorStop& stop) { return stop.color.alpha == 1; });

    size_t next = 0;
    for (size_t i = 0; i < pixels.size(); ++i) {
        const double location = (static_cast<double>(i) - 0.5) / kSteps;
        while (next < stops.size() && stops[next].location <= location)
            ++next;
        if (next == 0 || next == stops.size()) {
            pixels[i] = (next == 0 ? stops.front() : stops.back()).color.toPixel();
            continue;
        }
        const ColorStop &from = stops[next - 1], &to = stops[next];
        const double t = (location - from.location) / (to.location - from.location);
        const auto mix = [&](double Color::*part) {
            return from.color.*part + (to.color.*part - from.color.*part) * t;
        };
        pixels[i] = Color{mix(&Color::red), mix(&Color::green), mix(&Color::blue), mix(&Color::alpha)}.toPixel();
    }
}

} // namespace Korvalune::Platform::Raster
