/*
 * Makes a gradient that holds its stops twice: as a CoreGraphics gradient for drawing, and as the
 * plain colours and positions it was given, which iterate plays back. Both are fixed at creation,
 * as is the hash folded from the stops, so the getters just return stored values.
 */
#include "graphics/quartz/CGGradientImpl.h"

#include "base/FUnknownImpl.h"
#include "graphics/Conversions.h"
#include "graphics/HashFold.h"
#include "graphics/IQuartz.h"
#include "graphics/quartz/ColorSpace.h"

#include <vector>

namespace Korvalune::Graphics {

namespace {

struct ColorStop {
    Color color;
    double position;
};

class CGGradientImpl final : public Implements<Directly<IGradient, IGradientIterator, CGGradient>> {
public:
    CGGradientImpl(IPtr<::CGGradient> gradient, std::vector<ColorStop> colorStops)
        : gradient(std::move(gradient)), stops(std::move(colorStops)) {
        // Reads the member, because the parameter of the constructor has been moved from by now
        // and would give no stops to hash.
        for (const auto& [color, position] : stops) {
            hashFold(hash, color);
            hashFold(hash, position);
        }
    }

    ResultCode iterate(IGradientAccessor* accessor) override {
        if (!accessor)
            return resultInvalidArgument;
        // Stops come back in the order they were given at creation; nothing here sorts them by
        // position.
        for (const auto& [color, position] : stops)
            accessor->addColorStop(color, position);
        return resultOk;
    }

    // The reference is borrowed and lasts as long as this object holds it.
    CGGradientRef getCGGradient() override { return gradient.get(); }
    uint64 getHash() override { return hash; }

private:
    IPtr<::CGGradient> gradient;
    std::vector<ColorStop> stops;
    uint64 hash = 0;
};

} // namespace

IPtr<IGradient> createCGGradient(uint32 count, const Color* colors, const double* positions) {
    if (count < 2 || !colors || !positions)
        return nullptr;
    const auto cgColors = adopt(CFArrayCreateMutable(kCFAllocatorDefault, count));
    std::vector<ColorStop> stops;
    for (uint32 i = 0; i < count; ++i) {
        const auto color = createCGColor(getDefaultColorSpace(), colors[i]);
        // The array is checked here too, which is enough because count is at least 2 and the loop
        // therefore runs.
        if (!cgColors || !color || !CFArrayAppendValue(cgColors.get(), color.get()))
            return nullptr;
        stops.push_back({colors[i], positions[i]});
    }
    // CoreGraphics reads one position for each colour in the array, so positions must hold count
    // values.
    auto gradient = adopt(CGGradientCreateWithColors(getDefaultColorSpace(), cgColors.get(), positions));
    if (!gradient)
        return nullptr;
    return makeOwned<CGGradientImpl>(std::move(gradient), std::move(stops));
}

} // namespace Korvalune::Graphics
