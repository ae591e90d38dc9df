/*
 * Pure per-pixel arithmetic on premultiplied colours, with no state kept between calls. The colour
 * adjustments divide by alpha into Straight, change the three components and multiply back, so
 * alpha itself passes through, limited to [0, 1]. The two compositing functions work on the
 * premultiplied numbers directly.
 */
#include "platform/imagefilter/ColorKernels.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Korvalune::Platform::ImageFilter::ColorKernels {
namespace {

// The comparison is false for NaN, so NaN becomes 0 here.
float unit(float value) {
    return value > 0 ? std::min(value, 1.0f) : 0.0f;
}

/// The straight colour of a premultiplied pixel, and back.
struct Straight {
    explicit Straight(const Rgba& pixel) : alpha(unit(pixel[3])) {
        // A fully transparent pixel has no colour to recover, so it becomes black instead of
        // dividing by zero.
        for (int c = 0; c < 3; ++c)
            rgb[c] = alpha > 0 ? unit(pixel[c] / alpha) : 0;
    }

    Rgba premultiplied() const { return {unit(rgb[0]) * alpha, unit(rgb[1]) * alpha, unit(rgb[2]) * alpha, alpha}; }

    float rgb[3];
    float alpha;
};

} // namespace

float luma(float red, float green, float blue) {
    return 0.2125f * red + 0.7154f * green + 0.0721f * blue;
}

Rgba colorControls(const Rgba& pixel, float saturation, float brightness, float contrast) {
    Straight color(pixel);
    const float gray = luma(color.rgb[0], color.rgb[1], color.rgb[2]);
    for (float& c : color.rgb) {
        const float saturated = gray + (c - gray) * saturation;
        // Contrast pivots on 0.5: with contrast 2, 0.75 becomes 1 and 0.5 stays.
        c = (saturated + brightness - 0.5f) * contrast + 0.5f;
    }
    return color.premultiplied();
}

Rgba colorInvert(const Rgba& pixel) {
    Straight color(pixel);
    for (float& c : color.rgb)
        c = 1 - c;
    return color.premultiplied();
}

Rgba colorMonochrome(const Rgba& pixel, const Rgba& tint, float intensity) {
    Straight color(pixel);
    const float gray = luma(color.rgb[0], color.rgb[1], color.rgb[2]);
    const float tintAlpha = tint[3];
    for (int c = 0; c < 3; ++c) {
        // The tint arrives premultiplied as well, so its alpha is divided out before it scales the
        // grey.
        const float toned = gray * (tintAlpha > 0 ? tint[c] / tintAlpha : 0);
        color.rgb[c] = color.rgb[c] + (toned - color.rgb[c]) * intensity;
    }
    return color.premultiplied();
}

Rgba hueAdjust(const Rgba& pixel, float angle) {
    // Rodrigues' rotation about the axis (1, 1, 1) / sqrt 3, which keeps greys grey.
    Straight color(pixel);
    const float cosine = std::cos(angle), sine = std::sin(angle), k = 1 / std::numbers::sqrt3_v<float>;
    const float r = color.rgb[0], g = color.rgb[1], b = color.rgb[2];
    // At angle 0 this term and the sine term vanish and the colour stays as it was.
    const float along = k * (r + g + b) * k * (1 - cosine);
    const float cross[3] = {k * (b - g), k * (r - b), k * (g - r)};
    const float in[3] = {r, g, b};
    for (int c = 0; c < 3; ++c)
        color.rgb[c] = in[c] * cosine + cross[c] * sine + along;
    return color.premultiplied();
}

Rgba exposureAdjust(const Rgba& pixel, float ev) {
    Straight color(pixel);
    // At 128 the float factor is infinite; black times it is NaN, which premultiplied() turns back
    // into 0.
    const float factor = std::exp2(std::clamp(std::isnan(ev) ? 0.0f : ev, -128.0f, 128.0f));
    for (float& c : color.rgb)
        c *= factor;
    return color.premultiplied();
}

Rgba sourceOver(const Rgba& source, const Rgba& background) {
    Rgba out;
    for (int i = 0; i < 4; ++i)
        out[i] = source[i] + background[i] * (1 - source[3]);
    return out;
}

Rgba multiply(const Rgba& source, const Rgba& background) {
    Rgba out;
    // Where one layer is transparent the other shows unchanged: with a background of zeros only
    // source[i] * 1 is left.
    for (int i = 0; i < 3; ++i)
        out[i] = source[i] * background[i] + source[i] * (1 - background[3]) + background[i] * (1 - source[3]);
    out[3] = source[3] + background[3] * (1 - source[3]);
    return out;
}

} // namespace Korvalune::Platform::ImageFilter::ColorKernels
