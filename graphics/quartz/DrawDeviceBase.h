#pragma once

#include "base/FUnknownImpl.h"
#include "graphics/IDrawDevice.h"
#include "platform/foundation/Guarded.h"

#include <optional>
#include <unordered_map>

namespace Korvalune::Graphics {

/// Makes one platform colour for each `Color` that a device uses, and applies a colour only when it changes.
template <typename PlatformColor>
class DrawDeviceBase : public Implements<Directly<IDrawDevice>> {
public:
    ResultCode setPenColor(Color color) override {
        return apply(color, appliedPenColor, &DrawDeviceBase::setStrokeColor);
    }
    ResultCode setBrushColor(Color color) override {
        return apply(color, appliedBrushColor, &DrawDeviceBase::setFillColor);
    }

protected:
    virtual IPtr<PlatformColor> createColor(Color color) = 0;
    virtual void setStrokeColor(PlatformColor* color) = 0;
    virtual void setFillColor(PlatformColor* color) = 0;

    /// Valid while the device lives; null without memory.
    PlatformColor* getCachedColor(Color color) {
        return guarded([&] {
            IPtr<PlatformColor>& cached = colorCache[color];
            if (!cached)
                cached = createColor(color);
            return cached.get();
        });
    }

private:
    ResultCode apply(Color color, std::optional<Color>& applied, void (DrawDeviceBase::*set)(PlatformColor*)) {
        if (applied == color)
            return resultOk;
        PlatformColor* platformColor = getCachedColor(color);
        // The colour in force is no longer known, so the next call applies its colour whatever it is.
        if (!platformColor) {
            applied.reset();
            return resultOutOfMemory;
        }
        (this->*set)(platformColor);
        applied = color;
        return resultOk;
    }

    std::unordered_map<Color, IPtr<PlatformColor>> colorCache;
    std::optional<Color> appliedPenColor;
    std::optional<Color> appliedBrushColor;
};

} // namespace Korvalune::Graphics
