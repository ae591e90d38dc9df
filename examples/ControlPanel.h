/*
 * Declares a panel that prepares its fonts, gradients and bitmaps on construction and can then be
 * drawn repeatedly through a const method.
 */
#pragma once

#include "graphics/IBitmap.h"
#include "graphics/IDrawDevice.h"
#include "graphics/IFactory.h"
#include "graphics/IFont.h"
#include "graphics/IGradient.h"
#include "graphics/IGraphicsPath.h"

namespace Demo {

using namespace Korvalune;
using namespace Korvalune::Graphics;

/// A mixer channel's controls. The resources are made once; drawing works on any device.
class ControlPanel {
public:
    // Callers size their bitmaps and render targets from this, as the layout is fixed and does not
    // scale.
    static constexpr VSize<double> kSize{640, 360};

    explicit ControlPanel(IFactory& factory);

    void draw(IDrawDevice& device) const;

private:
    IPtr<IGraphicsPath> roundedRect(const VRect<double>& rect, double radius) const;
    void drawKnob(IDrawDevice& device, const VPoint<double>& center, double value, const char16* label) const;
    void drawMeter(IDrawDevice& device, double x, double level) const;
    void drawWaveform(IDrawDevice& device) const;

    // Held by reference and used again on each draw to make paths, so the factory must outlive the
    // panel.
    IFactory& factory;
    IPtr<IFontFace> titleFont;
    IPtr<IFontFace> labelFont;
    IPtr<IGradient> surface;
    IPtr<IGradient> metal;
    IPtr<IGradient> levels;
    IPtr<IBitmap> grid;
    IPtr<IBitmap> lamp;
};

} // namespace Demo
