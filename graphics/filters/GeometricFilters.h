#pragma once

#include "graphics/filters/FilterBase.h"

namespace Korvalune::Graphics::BitmapFilterImplementation {

/// Flips premultiplied pixels horizontally, vertically or both.
class Mirror final : public FilterBase {
public:
    using FilterBase::FilterBase;

    void setDefaults() override;
    void process() override;
};

/// Turns a picture about a centre, by nearest or bilinear sampling, optionally into the bounds of the turned picture.
class Rotate final : public FilterBase {
public:
    using FilterBase::FilterBase;

    void setDefaults() override;
    void process() override;
};

/// Resamples to a new size by averaging areas in fixed point, the colours weighted by alpha.
class PNMScale final : public FilterBase {
public:
    using FilterBase::FilterBase;

    void setDefaults() override;
    void process() override;
};

} // namespace Korvalune::Graphics::BitmapFilterImplementation
