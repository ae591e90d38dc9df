/*
 * Copies the input and gives pixels that match one colour exactly, alpha included, another colour.
 * process reads both bitmaps with straight alpha and picks one of two paths: whole words when the
 * layouts agree, else packing each pixel and storing it channel by channel.
 */
#include "graphics/filters/ColorFilters.h"

#include <cstring>

namespace Korvalune::Graphics::BitmapFilterImplementation {
namespace {

constexpr const char8* kColorToReplace = "colorToReplace";
constexpr const char8* kReplaceColor = "replaceColor";

constexpr uint32 kOpaqueBlack = 0xFF000000, kOpaqueGray = 0xFF808080;

/// The pixel as 0xAARRGGBB.
uint32 packed(const uint8* pixel, const BitmapPixelAccess& access) {
    return uint32{pixel[access.alpha]} << 24 | uint32{pixel[access.red]} << 16 | uint32{pixel[access.green]} << 8 |
           pixel[access.blue];
}

/// The 0xAARRGGBB colour as the four bytes of a pixel in memory, read as one word.
uint32 inMemory(uint32 color, const BitmapPixelAccess& access) {
    // Going through memory makes the word match what memcpy reads from a pixel, whatever the byte
    // order of the machine.
    uint8 bytes[4];
    bytes[access.alpha] = static_cast<uint8>(color >> 24);
    bytes[access.red] = static_cast<uint8>(color >> 16);
    bytes[access.green] = static_cast<uint8>(color >> 8);
    bytes[access.blue] = static_cast<uint8>(color);
    uint32 word;
    std::memcpy(&word, bytes, 4);
    return word;
}

} // namespace

void ReplaceColor::setDefaults() {
    // The uint32 constants choose the integer overload of addParameter, the kind that getInteger
    // reads back.
    addParameter(kColorToReplace, kOpaqueBlack);
    addParameter(kReplaceColor, kOpaqueGray);
}

void ReplaceColor::process() {
    IBitmap* input = getInputBitmap();
    if (!input || !(result = createOutputBitmap()))
        return;
    const uint32 from = getInteger(kColorToReplace), to = getInteger(kReplaceColor);
    BitmapPixelAccess source(input, kReadStraight), target(result.get(), kWriteStraight);
    // Pixels that do not match are passed on as unchanged words, which is right only if both
    // bitmaps keep their channels in the same places.
    if (sameLayout(source, target)) {
        // Compared and written as whole words of memory: the colours laid out as the pixels are.
        const uint32 fromWord = inMemory(from, source), toWord = inMemory(to, target);
        walkRows(source, target, [&](const uint8* in, uint8* out, uint32 width) {
            for (uint32 x = 0; x < width; ++x) {
                uint32 word;
                std::memcpy(&word, in + 4 * x, 4);
                // With the default colours, opaque black becomes opaque gray, while 0x80000000,
                // black at half alpha, stays as it is.
                word = word == fromWord ? toWord : word;
                std::memcpy(out + 4 * x, &word, 4);
            }
        });
        return;
    }
    walkInStep(source, target, [&](const uint8* pixel, uint8* out) {
        const uint32 color = packed(pixel, source) == from ? to : packed(pixel, source);
        out[target.alpha] = static_cast<uint8>(color >> 24);
        out[target.red] = static_cast<uint8>(color >> 16);
        out[target.green] = static_cast<uint8>(color >> 8);
        out[target.blue] = static_cast<uint8>(color);
    });
}

} // namespace Korvalune::Graphics::BitmapFilterImplementation
