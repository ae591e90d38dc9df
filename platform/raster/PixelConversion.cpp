/*
 * Converts rows of pixels between byte orders, between premultiplied and plain colours, and to and
 * from gray. Highway compiles the row functions in the upper part again for each instruction set
 * it targets, while the part under `HWY_ONCE` is compiled once and picks among them at run time. A
 * conversion between two four-byte formats reorders the bytes into `to` first and then, if the
 * alpha handling differs, changes the colours there in place.
 */
#include "platform/raster/PixelConversion.h"

#include <array>
#include <cstring>

#undef HWY_TARGET_INCLUDE
// `foreach_target.h` includes this path once per target, so it must go on naming this very file.
#define HWY_TARGET_INCLUDE "platform/raster/PixelConversion.cpp"
#include <hwy/foreach_target.h>

#include "platform/raster/Lanes.h"

HWY_BEFORE_NAMESPACE();
namespace Korvalune::Platform::Raster::HWY_NAMESPACE {

// `kAlphaShift` is where alpha lies in the little-endian word: 0 when it is the first byte in
// memory, 24 when it is the last. Whatever `change` leaves in the alpha bits is dropped and the
// old alpha put back.
template <int kAlphaShift, typename Change>
HWY_INLINE void changeTranslucent(const uint8_t* from, uint8_t* to, size_t count, Change change) {
    const Pixels alphaBits = hn::Set(kWords, 0xFFu << kAlphaShift);
    // A lambda does not inherit the target's attributes from the function around it, hence
    // `HWY_ATTR` on each.
    forEachGroup(count, [&](size_t i, auto group) HWY_ATTR {
        const Pixels pixels = group.load(from + 4 * i);
        const Pixels alpha = hn::And(pixels, alphaBits);
        // Full alpha changes no colour, so a wholly opaque group is just copied, or left alone in
        // place.
        if (!hn::AllTrue(kWords, hn::Eq(alpha, alphaBits)))
            group.store(hn::Or(hn::AndNot(alphaBits, change(pixels, hn::ShiftRight<kAlphaShift>(alpha))), alpha),
                        to + 4 * i);
        else if (from != to)
            group.store(pixels, to + 4 * i);
    });
}

void premultiplyRow(const uint8_t* from, uint8_t* to, size_t count, bool alphaFirst) {
    const auto change = [](Pixels pixels, Pixels alpha) HWY_ATTR { return scale(pixels, alpha); };
    alphaFirst ? changeTranslucent<0>(from, to, count, change) : changeTranslucent<24>(from, to, count, change);
}

template <int kShift>
HWY_INLINE Pixels divideChannel(Pixels pixels, Floats factor) {
    // A little over a half, so that exact ties round up whatever the error of the factor.
    const Floats rounding = hn::Set(kFloats, 0.5f + 1.0f / 1024);
    const Floats channel = toFloats(hn::And(hn::ShiftRight<kShift>(pixels), hn::Set(kWords, 0xFF)));
    // The limit matters for a colour above its alpha: 200 at alpha 100 would come to 510 and spill
    // into the next channel. As for ties, 64 at alpha 128 gives 127.5, which becomes 128.
    return hn::ShiftLeft<kShift>(truncated(hn::Min(hn::MulAdd(channel, factor, rounding), hn::Set(kFloats, 255))));
}

template <int kFirstShift>
HWY_INLINE Pixels divideColors(Pixels pixels, Pixels alpha) {
    const Floats divisor = toFloats(alpha);
    // With zero alpha the factor is zero instead of infinite, so the colours come out as zero.
    const Floats factor =
        hn::IfThenZeroElse(hn::Eq(divisor, hn::Zero(kFloats)), hn::Div(hn::Set(kFloats, 255), divisor));
    return hn::Or(hn::Or(divideChannel<kFirstShift>(pixels, factor), divideChannel<kFirstShift + 8>(pixels, factor)),
                  divideChannel<kFirstShift + 16>(pixels, factor));
}

void unpremultiplyRow(const uint8_t* from, uint8_t* to, size_t count, bool alphaFirst) {
    if (alphaFirst)
        changeTranslucent<0>(from, to, count,
                             [](Pixels p, Pixels alpha) HWY_ATTR { return divideColors<8>(p, alpha); });
    else
        changeTranslucent<24>(from, to, count,
                              [](Pixels p, Pixels alpha) HWY_ATTR { return divideColors<0>(p, alpha); });
}

/// Byte i of each new pixel is byte `sources[i]` of the old one.
void reorderRow(const uint8_t* from, uint8_t* to, size_t count, std::array<uint8_t, 4> sources) {
    alignas(16) uint8_t table[16];
    // The lookup works within blocks of 16 bytes, so the table covers four pixels: sources 2, 1,
    // 0, 3 continue as 6, 5, 4, 7.
    for (size_t i = 0; i < sizeof table; ++i)
        table[i] = static_cast<uint8_t>(i / 4 * 4 + sources[i % 4]);
    const auto indices = hn::BitCast(kWords, hn::LoadDup128(kBytes, table));
    forEachGroup(count, [&](size_t i, auto group) HWY_ATTR {
        group.store(hn::TableLookupBytes(group.load(from + 4 * i), indices), to + 4 * i);
    });
}

} // namespace Korvalune::Platform::Raster::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace Korvalune::Platform::Raster {
namespace {

HWY_EXPORT(premultiplyRow);
HWY_EXPORT(unpremultiplyRow);
HWY_EXPORT(reorderRow);

/// Where blue, green, red and alpha lie in a pixel.
std::array<uint8_t, 4> channelOffsets(ByteOrder order) {
    // Rows follow the order of `ByteOrder`. There is none for gray, so only four-byte orders may
    // be passed.
    constexpr std::array<uint8_t, 4> offsets[] = {{0, 1, 2, 3}, {2, 1, 0, 3}, {3, 2, 1, 0}, {1, 2, 3, 0}};
    return offsets[static_cast<size_t>(order)];
}

void expandGray(const uint8_t* from, uint8_t* to, ByteOrder order, size_t count) {
    const Pixel opaque = 0xFFu << 8 * channelOffsets(order)[3];
    for (size_t i = 0; i < count; ++i) {
        // Gray 0x80 becomes 0x80808080, then 0xFF808080 with alpha last. Being opaque, it is the
        // same premultiplied or not.
        const Pixel pixel = from[i] * 0x01010101u | opaque;
        std::memcpy(to + 4 * i, &pixel, sizeof pixel);
    }
}

void reduceToGray(const uint8_t* from, PixelFormat format, uint8_t* to, size_t count) {
    const auto [blue, green, red, alpha] = channelOffsets(format.order);
    for (size_t i = 0; i < count; ++i, from += 4) {
        // The weights add up to 256, so white stays 255.
        const uint32_t luminance = (54u * from[red] + 183u * from[green] + 19u * from[blue] + 128) >> 8;
        to[i] = static_cast<uint8_t>(format.premultiplied ? luminance : multiply(luminance, from[alpha]));
    }
}

} // namespace

void premultiply(const uint8_t* from, uint8_t* to, size_t count, bool alphaFirst) {
    HWY_DYNAMIC_DISPATCH(premultiplyRow)(from, to, count, alphaFirst);
}

void unpremultiply(const uint8_t* from, uint8_t* to, size_t count, bool alphaFirst) {
    HWY_DYNAMIC_DISPATCH(unpremultiplyRow)(from, to, count, alphaFirst);
}

void convertPixels(const uint8_t* from, PixelFormat fromFormat, uint8_t* to, PixelFormat toFormat, size_t count) {
    if (fromFormat == toFormat) {
        std::memmove(to, from, count * toFormat.bytesPerPixel());
    } else if (fromFormat.order == ByteOrder::gray) {
        expandGray(from, to, toFormat.order, count);
    } else if (toFormat.order == ByteOrder::gray) {
        reduceToGray(from, fromFormat, to, count);
    } else {
        const auto fromOffsets = channelOffsets(fromFormat.order), toOffsets = channelOffsets(toFormat.order);
        if (fromFormat.order != toFormat.order) {
            std::array<uint8_t, 4> sources{};
            // From RGBA to ARGB this gives 3, 0, 1, 2: the new first byte, alpha, is the old last
            // one.
            for (size_t channel = 0; channel < sources.size(); ++channel)
                sources[toOffsets[channel]] = fromOffsets[channel];
            HWY_DYNAMIC_DISPATCH(reorderRow)(from, to, count, sources);
            from = to;
        }
        // The bytes already lie in the new order here, so alpha's place is taken from `toOffsets`.
        if (fromFormat.premultiplied != toFormat.premultiplied)
            (toFormat.premultiplied ? premultiply : unpremultiply)(from, to, count, toOffsets[3] == 0);
    }
}

} // namespace Korvalune::Platform::Raster
#endif
