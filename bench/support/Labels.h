/*
 * Times one label per iteration on each side, cycling through the list, with surfaces, fonts and
 * converted text prepared before the timed loop. compareLabels passes two bodies to compare:
 * drawOurs, which gets its device from createDevice, and drawWithCairo, which draws on a Cairo
 * image surface whichever Surface is chosen. Both use the same canvas size, start position, font
 * family and colour, so a change to one side needs its match in the other. The label list must not
 * be empty, because its size is the divisor that wraps the index.
 */
#pragma once

#include "bench/support/Comparison.h"
#include "graphics/IBitmapFactory.h"
#include "graphics/IDrawDevice.h"
#include "graphics/IFactory.h"
#include "graphics/IFont.h"
#include "graphics/IQuartz.h"

#include <cairo.h>

#include <string>
#include <vector>

/// One line of text drawn again and again: ours with `drawString` on a device over a bitmap context, Cairo's with
/// `cairo_show_text`.
namespace Korvalune::Bench::TextLabels {

using namespace Graphics;

constexpr int kWidth = 1024;
constexpr int kHeight = 128;
constexpr double kX = 10;
constexpr double kY = 20;

using Labels = std::vector<std::string>;

/// Where our text is drawn: a host's bitmap context, or one of the library's bitmaps.
enum class Surface { hostContext, offscreen };

inline IPtr<IDrawDevice> createDevice(IFactory& factory, Surface surface) {
    if (surface == Surface::offscreen) {
        const auto bitmap = adopt(factory.getBitmapFactory()->createBitmap({kWidth, kHeight}));
        return adopt(factory.createOffscreenDrawDevice(bitmap.get()));
    }
    const auto quartz = query<IQuartzFactory>(&factory);
    // Null data and a row size of 0 leave the allocation and the stride to Core Graphics. The
    // flags give 32-bit premultiplied pixels with alpha in the top byte, the layout of
    // CAIRO_FORMAT_ARGB32.
    const auto context = adopt(CGBitmapContextCreate(nullptr, kWidth, kHeight, 8, 0, quartz->getColorSpace(),
                                                     kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Little));
    // Bitmap contexts have their origin at the bottom left; this flip makes y grow downwards, so y
    // = 20 maps to 128 - 20 = 108, which is 20 pixels below the top edge.
    CGContextConcatCTM(context.get(), {1, 0, 0, -1, 0, kHeight});
    return adopt(quartz->createDrawDevice(context.get(), 0, nullptr));
}

inline void drawOurs(benchmark::State& state, const Labels& labels, double size, Surface surface) {
    const auto factory = adopt(createGraphicsFactory("default"));
    const auto device = createDevice(*factory, surface);
    const auto font = adopt(factory->getFontCollection()->findFamily(u"DejaVu Sans")->createFont(size, kRegular));
    std::vector<std::u16string> texts;
    // Each byte becomes one UTF-16 unit, so labels must be ASCII for both sides to draw the same
    // text: Cairo reads them as UTF-8.
    for (const std::string& label : labels)
        texts.emplace_back(label.begin(), label.end());

    size_t next = 0;
    for (auto _ : state) {
        const char16* text = texts[next++ % texts.size()].c_str();
        if (device->drawString(text, {kX, kY, kWidth, kHeight}, font.get(), 0xFF203040, kLeft | kTop) != resultOk)
            state.SkipWithError("the text was not drawn");
    }
}

inline void drawWithCairo(benchmark::State& state, const Labels& labels, double size) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cairo = cairo_create(surface);
    cairo_select_font_face(cairo, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cairo, size);
    // The colour 0xFF203040 of drawOurs, as fractions: 0x20 is 32 / 255, about 0.125.
    cairo_set_source_rgb(cairo, 0x20 / 255.0, 0x30 / 255.0, 0x40 / 255.0);
    size_t next = 0;
    for (auto _ : state) {
        // Cairo places text by its baseline, so the font size is added to the top: at size 12 the
        // baseline is 32. Showing text advances the current point, so it is set anew each time.
        cairo_move_to(cairo, kX, kY + size);
        cairo_show_text(cairo, labels[next++ % labels.size()].c_str());
    }
    cairo_destroy(cairo);
    cairo_surface_destroy(surface);
}

inline void compareLabels(const std::string& name, Target target, const Labels& labels, double size,
                          Surface surface = Surface::hostContext) {
    // Capturing by value gives each body its own copy of the labels, independent of the caller's
    // list.
    compare(
        name, target, [=](benchmark::State& state) { drawOurs(state, labels, size, surface); },
        [=](benchmark::State& state) { drawWithCairo(state, labels, size); });
}

} // namespace Korvalune::Bench::TextLabels
