#pragma once

#include "graphics/filters/FilterBase.h"

#include <array>

namespace Korvalune::Graphics::BitmapFilterImplementation {

/// Shifts hue, saturation and luminance of premultiplied pixels.
class AdjustHSL final : public FilterBase {
public:
    using FilterBase::FilterBase;

    void setDefaults() override;
    void process() override;
    ResultCode setParameter(const char8* name, const FVariant& value) override;

private:
    void rebuildCurve(double saturation, double luminance);

    double saturationFactor = 1;
    /// Lightness in, lightness out, by the lightness byte.
    std::array<double, 256> luminanceCurve{};
    bool curveStale = true;
};

/// Turns straight pixels grey.
class Desaturate final : public FilterBase {
public:
    using FilterBase::FilterBase;

    void setDefaults() override;
    void process() override;
};

/// Swaps one exact straight colour for another.
class ReplaceColor final : public FilterBase {
public:
    using FilterBase::FilterBase;

    void setDefaults() override;
    void process() override;
};

/// Gives straight pixels the hue of one colour while keeping their weighted luminance.
class Tint final : public FilterBase {
public:
    using FilterBase::FilterBase;

    void setDefaults() override;
    void process() override;
};

/// The mean of the premultiplied pixels, as the integer output "color".
class MeanColor final : public FilterBase {
public:
    using FilterBase::FilterBase;

    void setDefaults() override;
    void process() override;

    const char8* getParameterName(int32 index, int32 direction) override;
    uint32 getParameterType(int32 index, int32 direction) override;
    ResultCode setParameter(const char8* name, const FVariant& value) override;
    ResultCode getParameter(const char8* name, FVariant& value, int32 direction) override;

private:
    uint32 color = 0;
    bool computed = false;
};

} // namespace Korvalune::Graphics::BitmapFilterImplementation
