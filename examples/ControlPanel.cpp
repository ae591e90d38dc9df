/*
 * Draws a mixer panel from fixed coordinates on a 640x360 canvas. The constructor prepares the
 * fonts, gradients and two small bitmaps, and draw then paints back to front: background, surface,
 * titles, lamp, waveform, meters and knobs. The helpers for the waveform, meters and knobs wrap
 * their clips and transforms in saveGlobalState and restoreGlobalState, so these do not reach the
 * next part. Paths and line or rectangle batches are made anew on each draw.
 */
#include "examples/ControlPanel.h"

#include "graphics/IBitmapFactory.h"
#include "graphics/IFastBatches.h"
#include "graphics/IQuartz.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace Demo {
namespace {

constexpr Color kBackground = 0xFF1B1E24;
constexpr Color kWell = 0xFF101216;
constexpr Color kTrack = 0xFF454C5A;
constexpr Color kAccent = 0xFF4FC3F7;
constexpr Color kLabel = 0xFFD8DEE9;
// The scope covers x 32 to 532 and y 72 to 200. Its whole-number width gives drawWaveform one
// column per pixel.
constexpr VRect<double> kScope{32, 72, 500, 128};

// Spreads the colours evenly from 0 to 1: three of them land at 0, 0.5 and 1. At least two are
// needed, as a single one would divide zero by zero.
IPtr<IGradient> evenGradient(IFactory& factory, const std::vector<Color>& colors) {
    std::vector<double> positions;
    for (size_t i = 0; i < colors.size(); ++i)
        positions.push_back(double(i) / double(colors.size() - 1));
    return adopt(factory.createGradient(uint32(colors.size()), colors.data(), positions.data()));
}

// The drawing device is a temporary that is released when the paint statement ends, before the
// bitmap is handed back.
template <typename Paint>
IPtr<IBitmap> paintedBitmap(IFactory& factory, double side, Paint paint) {
    auto bitmap = adopt(factory.getBitmapFactory()->createBitmap({side, side}));
    paint(adopt(factory.createOffscreenDrawDevice(bitmap.get())));
    return bitmap;
}

} // namespace

ControlPanel::ControlPanel(IFactory& factory)
    : factory(factory), surface(evenGradient(factory, {0xFF39404D, 0xFF262B34})),
      metal(evenGradient(factory, {0xFFB8C0CC, 0xFF4A5160})),
      levels(evenGradient(factory, {0xFF43D17A, 0xFFF2D14B, 0xFFF0524F})) {
    IFontDescription* family = factory.getFontCollection()->findFamily(u"DejaVu Sans");
    if (!family)
        family = factory.getFontCollection()->findFamily(u"System");
    titleFont = adopt(family->createFont(24, kBold));
    labelFont = adopt(family->createFont(13, kRegular));

    // Only the top and left edges are painted, so tiles laid side by side show one line at each
    // seam, not two.
    grid = paintedBitmap(factory, 16, [](const IPtr<IDrawDevice>& device) {
        device->setBrushColor(0xFF232833);
        device->drawRect({0, 0, 16, 1}, kFill);
        device->drawRect({0, 0, 1, 16}, kFill);
    });
    // Only Quartz devices cast shadows; in a bitmap, the lamp's glow reaches every device.
    lamp = paintedBitmap(factory, 40, [](const IPtr<IDrawDevice>& device) {
        query<IQuartzDrawDevice>(device)->setShadow(true, {0, 0}, 0xFFFF5040, 10);
        device->setDrawAntialiased(true);
        device->setBrushColor(0xFFFF8A70);
        device->drawEllipse({13, 13, 14, 14}, kFill);
    });
}

// The angles are in degrees and run clockwise on screen, from the left end of the top-left corner
// round to the bottom left. Each arc's box is twice the radius wide, so the radius must not exceed
// half the shorter side. At exactly half, as with the 50x50 knob cap and radius 25, the four boxes
// coincide and the shape is a circle.
IPtr<IGraphicsPath> ControlPanel::roundedRect(const VRect<double>& rect, double radius) const {
    auto path = adopt(factory.createGraphicsPath());
    const auto figure = adopt(path->createAccessor());
    const double corner = 2 * radius;
    const double right = rect.x + rect.width - corner;
    const double bottom = rect.y + rect.height - corner;
    figure->addArc({rect.x, rect.y, corner, corner}, 180, 270);
    figure->addArc({right, rect.y, corner, corner}, 270, 360);
    figure->addArc({right, bottom, corner, corner}, 0, 90);
    figure->addArc({rect.x, bottom, corner, corner}, 90, 180);
    figure->closeFigure(1);
    return path;
}

void ControlPanel::draw(IDrawDevice& device) const {
    device.setDrawAntialiased(true);
    device.setBrushColor(kBackground);
    device.drawRect({0, 0, kSize.width, kSize.height}, kFill);
    query<IDrawDeviceGradient>(&device)->drawLinearGradient(roundedRect({12, 12, 616, 336}, 12).get(), surface.get(),
                                                            {0, 12}, {0, 348}, nullptr, kFill, 1);
    device.drawString(u"Korvalune", {32, 22, 300, 40}, titleFont.get(), kWhite, kLeft);
    device.drawString(u"Channel 1 · 48 kHz · −6.0 dB", {232, 22, 300, 40}, labelFont.get(), kLabel, kRight);
    device.drawBitmap(lamp.get(), {0, 0, 40, 40}, {560, 22}, 1);

    drawWaveform(device);
    drawMeter(device, 556, 0.875);
    drawMeter(device, 584, 0.625);

    const struct {
        const char16* label;
        double value;
    } knobs[] = {{u"Gain", 0.75}, {u"Частота", 0.25}, {u"Ένταση", 0.5}, {u"الصدى", 0.875}, {u"איזון", 0.125}};
    // The centres run from 82 to 482 in steps of 100. With labels 96 wide, neighbours stay 4
    // pixels apart.
    double x = 82;
    for (const auto& [label, value] : knobs) {
        drawKnob(device, {x, 262}, value, label);
        x += 100;
    }
}

// Takes a value from 0 to 1 and maps it to an angle from 135 degrees, at the lower left, clockwise
// to 405, at the lower right. A value of 0.75 ends at 135 + 270 * 0.75 = 337.5 degrees.
void ControlPanel::drawKnob(IDrawDevice& device, const VPoint<double>& center, double value,
                            const char16* label) const {
    constexpr double kStart = 135;
    constexpr double kSweep = 270;
    device.saveGlobalState();
    // Everything below is placed around the origin. The matrix is multiplied onto the current one,
    // so without the restore at the end the next knob would be shifted by this centre as well.
    device.concatTransformMatrix({1, 0, 0, 1, center.x, center.y});
    device.setLineStyle({.cap = LineStyle::kCapRound});
    device.setPenWidth(4);
    // The full track goes first and the value's arc covers part of it; swapped, the track would
    // hide the value.
    for (const auto& [color, part] : {std::pair{kTrack, 1.0}, {kAccent, value}}) {
        const auto arc = adopt(factory.createGraphicsPath());
        adopt(arc->createAccessor())->addArc({-34, -34, 68, 68}, kStart, kStart + kSweep * part);
        device.setPenColor(color);
        device.drawPath(arc.get(), kFrame, nullptr);
    }
    // The well reaches from -26 to 28 vertically and the cap from -25 to 25, which leaves a
    // thicker dark rim below than above.
    device.setBrushColor(kWell);
    device.drawEllipse({-27, -26, 54, 54}, kFill);
    query<IDrawDeviceGradient>(&device)->drawRadialGradient(roundedRect({-25, -25, 50, 50}, 25).get(), metal.get(), {},
                                                            {-9, -12}, nullptr, kFill, 30, 1);

    const double angle = (kStart + kSweep * value) * std::numbers::pi / 180;
    // Rounding puts the pointer's ends on whole coordinates. At 337.5 degrees, radius 8 gives (7,
    // -3) and radius 22 gives (20, -8).
    const auto atRadius = [&](double radius) {
        return VPoint<double>{std::round(radius * std::cos(angle)), std::round(radius * std::sin(angle))};
    };
    device.setLineStyle({});
    device.setPenWidth(3);
    device.setPenColor(kWell);
    device.drawLine(atRadius(8), atRadius(22));
    device.drawString(label, {-48, 42, 96, 20}, labelFont.get(), kLabel, kCenter);
    device.restoreGlobalState();
}

void ControlPanel::drawMeter(IDrawDevice& device, double x, double level) const {
    const VRect<double> bar{x, 72, 20, 256};
    // Set before the state is saved, so the same colour is back after the restore, when the gaps
    // are painted.
    device.setBrushColor(kWell);
    device.drawRect(bar, kFill);
    device.saveGlobalState();
    // The clip shows the lower part of a full-height gradient, so a colour keeps its height
    // whatever the level. At 0.875 it starts at 72 + 256 * 0.125 = 104 and is 224 tall.
    device.setClip({x, bar.y + bar.height * (1 - level), bar.width, bar.height * level});
    query<IDrawDeviceGradient>(&device)->drawLinearGradient(roundedRect({x + 2, bar.y + 2, 16, 252}, 2).get(),
                                                            levels.get(), {0, bar.y + bar.height}, {0, bar.y}, nullptr,
                                                            kFill, 1);
    device.restoreGlobalState();

    // 32 segments of 8 pixels fill the bar's 256: a 2-pixel gap, then 6 pixels of colour.
    constexpr int32 kSegments = 32;
    const auto gaps = adopt(device.createFastRects(kSegments));
    for (int32 i = 0; i < kSegments; ++i)
        gaps->addRect({x, bar.y + 8 * i, bar.width, 2});
    device.drawFastRects(gaps.get(), kFill);
}

void ControlPanel::drawWaveform(IDrawDevice& device) const {
    device.saveGlobalState();
    // Peaks can be taller than the scope's half height of 64. Column 127 gives 67, so its line
    // would start at y 69, above the top edge at 72.
    device.setClip(kScope);
    device.setBrushColor(kWell);
    device.drawRect(kScope, kFill);
    query<IDrawDeviceExt1>(&device)->fillRectWithBitmap(kScope, grid.get(), 1);

    device.setPenWidth(1);
    device.setPenColor(kAccent);
    const double middle = kScope.y + kScope.height / 2;
    const auto columns = adopt(device.createFastLines(int32(kScope.width)));
    for (int column = 0; column < kScope.width; ++column) {
        // The envelope falls from 72 and starts again every 125 columns, which makes four bursts
        // across 500. The 1 added to the peak keeps a short line where the wave is zero, as at
        // column 0.
        const double envelope = 72 * std::exp(-(column % 125) / 48.0);
        const double peak = std::round(1 + envelope * std::abs(std::sin(column * 0.21) * std::cos(column * 0.047)));
        // The half pixel centres the one-pixel pen on its column; on a whole coordinate it would
        // straddle two.
        const double x = kScope.x + column + 0.5;
        columns->addLine({x, middle - peak}, {x, middle + peak});
    }
    device.drawFastLines(columns.get());

    device.setPenColor(0xFFF2D14B);
    device.setLineStyle({.dashCount = 2, .dashLengths = {6, 4}});
    device.drawLine({kScope.x, 96.5}, {kScope.x + kScope.width, 96.5});
    device.restoreGlobalState();
}

} // namespace Demo
