/*
 * Recolours pixels with the tint while aiming to keep their own luminance, then mixes the outcome
 * with the original by the factor. For each pixel, process spreads the difference in luminance
 * over the channels in proportion to their part in the tint's luminance. A channel pushed out of
 * [0, 1] is clamped, and the luminance it could not take goes to the channels that can still move.
 * Colours are read and written with straight alpha, and alpha is copied.
 */
#include "graphics/filters/ColorFilters.h"

#include <cmath>

namespace Korvalune::Graphics::BitmapFilterImplementation {
namespace {

constexpr const char8* kColor = "color";
constexpr const char8* kFactor = "factor";
constexpr uint32 kOpaqueRed = 0xFFFF0000;

// Luminance weights, their sums in pairs and their reciprocals, all in single precision.
constexpr float kRedWeight = 0.349f, kGreenWeight = 0.537f, kBlueWeight = 0.114f;
constexpr float kGreenBlue = 0.651f, kRedBlue = 0.463f, kRedGreen = 0.886f;
constexpr float kPerRed = 2.8653295f, kPerGreen = 1.8621974f, kPerBlue = 8.77193f;

/// A channel that may leave [0, 1].
struct Channel {
    float value;
    // Marks a clamped channel, so that later excess goes to the channels that can still move.
    bool fixed = false;

    /// Clamps the value and answers how far it was out: negative below 0, positive above 1, else 0.
    float clampExcess() {
        if (value < 0) {
            const float excess = value;
            value = 0;
            return excess;
        }
        if (value - 1 > 0) {
            const float excess = value - 1;
            value = 1;
            return excess;
        }
        return 0;
    }

    bool outOfRange() const { return value < 0 || value - 1 > 0; }
};

uint8 blended(double factor, uint8 source, float tinted) {
    // Example: factor 0.5, source 100 and tinted 1 give 50 + 127.5 = 177.5, stored as 177. A
    // factor outside [0, 1] can leave the byte range, which truncatedByte then limits.
    const auto mixed = static_cast<float>(std::floor((1 - factor) * source + factor * tinted * 255));
    return truncatedByte(mixed);
}

} // namespace

void Tint::setDefaults() {
    addParameter(kColor, kOpaqueRed);
    addParameter(kFactor, 1.0);
}

void Tint::process() {
    IBitmap* input = getInputBitmap();
    if (!input || !(result = createOutputBitmap()))
        return;
    const uint32 color = getInteger(kColor);
    const double factor = getFloat(kFactor);

    const float tintRed = static_cast<float>(color >> 16 & 0xFF) / 255;
    const float tintGreen = static_cast<float>(color >> 8 & 0xFF) / 255;
    const float tintBlue = static_cast<float>(color & 0xFF) / 255;
    const float redPart = tintRed * kRedWeight, greenPart = tintGreen * kGreenWeight, bluePart = tintBlue * kBlueWeight;
    const float tintLuminance = bluePart + (redPart + greenPart);
    // A tint without luminance has no hue to give: the pixel keeps its own luminance, as grey.
    const bool hasHue = tintLuminance > 0;
    // With a hue the three shares add up to 1, apart from rounding; pure red has the shares 1, 0
    // and 0.
    const float redShare = hasHue ? redPart / tintLuminance : 0;
    const float greenShare = hasHue ? greenPart / tintLuminance : 0;
    const float blueShare = hasHue ? bluePart / tintLuminance : 0;

    BitmapPixelAccess source(input, kReadStraight), target(result.get(), kWriteStraight);
    walkInStep(source, target, [&](const uint8* from, uint8* to) {
        const uint8 sourceRed = from[source.red], sourceGreen = from[source.green], sourceBlue = from[source.blue];
        const float luminance = static_cast<float>(sourceRed) / 255 * kRedWeight +
                                static_cast<float>(sourceGreen) / 255 * kGreenWeight +
                                static_cast<float>(sourceBlue) / 255 * kBlueWeight;
        Channel red{luminance}, green{luminance}, blue{luminance};
        if (hasHue) {
            // Example: a white pixel under pure red has delta 1 - 0.349 = 0.651, all of it red's.
            // Red reaches about 2.865 and is clamped, and its excess of 1.865 * 0.349 = 0.651 is
            // split into 0.537 for green and 0.114 for blue. Both reach about 1, so white stays
            // white.
            const float delta = luminance - tintLuminance;
            float shareRed = redShare * delta, shareGreen = greenShare * delta, shareBlue = blueShare * delta;
            float spillRed = 0, spillGreen = 0, spillBlue = 0, spillGreen2 = 0;

            // Shares are amounts of luminance; dividing by the weight, here as a product with its
            // reciprocal, turns them into a change of the channel.
            red.value = tintRed + shareRed * kPerRed;
            if (red.outOfRange()) {
                // Back from channel value to luminance, the measure in which excess is passed on.
                const float over = red.clampExcess() * kRedWeight;
                red.fixed = true;
                shareGreen += over / kGreenBlue * kGreenWeight;
                shareBlue += over / kGreenBlue * kBlueWeight;
            }
            green.value = tintGreen + shareGreen * kPerGreen;
            if (green.outOfRange()) {
                const float over = green.clampExcess() * kGreenWeight;
                green.fixed = true;
                if (red.fixed) {
                    // Red can take no more, so blue receives the whole excess.
                    shareBlue += over / kRedBlue * kRedBlue;
                } else {
                    // Red has already been computed, so its part waits in spillRed until blue is
                    // known too.
                    spillRed = over / kRedBlue * kRedWeight;
                    shareBlue += over / kRedBlue * kBlueWeight;
                }
            }
            blue.value = tintBlue + shareBlue * kPerBlue;
            if (blue.outOfRange()) {
                const float over = blue.clampExcess() * kBlueWeight;
                blue.fixed = true;
                // Blue comes last, so its excess can only go back: split between red and green by
                // weight when both are free, else whole to the one that is.
                if (!red.fixed && !green.fixed) {
                    spillRed += over / kRedGreen * kRedWeight;
                    spillGreen = over / kRedGreen * kGreenWeight;
                } else if (!red.fixed) {
                    spillRed += over / kRedGreen * kRedGreen;
                } else if (!green.fixed) {
                    spillGreen = over / kRedGreen * kRedGreen;
                }
            }
            // Green's spill is applied before red's, because what green cannot take may still be
            // added to spillRed.
            if (spillGreen != 0) {
                green.value += spillGreen * kPerGreen;
                if (green.outOfRange()) {
                    const float excess = green.clampExcess();
                    green.fixed = true;
                    if (!red.fixed)
                        spillRed += excess * kGreenWeight;
                }
            }
            if (spillRed != 0) {
                red.value += spillRed * kPerRed;
                if (red.outOfRange()) {
                    const float over = red.clampExcess() * kRedWeight;
                    // Excess from red's second change goes to green and blue; spillGreen2 is
                    // separate because spillGreen has already been applied.
                    if (!green.fixed && !blue.fixed) {
                        spillGreen2 = over / kGreenBlue * kGreenWeight;
                        spillBlue = over / kGreenBlue * kBlueWeight;
                    } else if (!green.fixed) {
                        spillGreen2 = over / kGreenBlue * kGreenBlue;
                    } else if (!blue.fixed) {
                        spillBlue = over / kGreenBlue * kGreenBlue;
                    }
                }
            }
            if (spillGreen2 != 0) {
                green.value += spillGreen2 * kPerGreen;
                if (green.outOfRange()) {
                    const float excess = green.clampExcess();
                    // Blue is the last channel left to take what green cannot.
                    if (!blue.fixed)
                        spillBlue += excess * kGreenWeight;
                }
            }
            if (spillBlue != 0) {
                blue.value += spillBlue * kPerBlue;
                // The answer is ignored: what blue cannot take here is dropped, and the luminance
                // is then not fully kept.
                blue.clampExcess();
            }
        }
        to[target.red] = blended(factor, sourceRed, red.value);
        to[target.green] = blended(factor, sourceGreen, green.value);
        const uint8 newBlue = blended(factor, sourceBlue, blue.value);
        // Blue is stored as at least 1, whatever the factor; the other channels may be 0.
        to[target.blue] = newBlue == 0 ? 1 : newBlue;
        to[target.alpha] = from[source.alpha];
    });
}

} // namespace Korvalune::Graphics::BitmapFilterImplementation
