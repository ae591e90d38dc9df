/*
 * Describes the pixel formats of textures in a constant table and derives row layouts and colour
 * conversions from it. `computeMemoryTextureLayout` fills in a description for a wanted format,
 * and `makeableFormat` checks a description before a texture is made of it. Conversions are looked
 * up by standard and range in matrices computed at compile time.
 */
#include "graphics/metal/TextureFormats.h"

#include <array>
#include <limits>

namespace Korvalune::Graphics::Metal {

namespace {

// Row sizes are stored in 32 bits, so sums are done in 64 bits and compared with this before they
// are narrowed.
constexpr uint64 kMaxBytes = std::numeric_limits<uint32>::max();
constexpr uint32 kPackedAlignment = 32;

constexpr TextureFormatInfo kRgb{kBGRA, 0, 0, 1, 4, MTLPixelFormatBGRA8Unorm};
// Indexed by the format's number, so the rows must keep the order of `PixelFormat`. The first four
// numbers share the row whose kind is `kBGRA`.
constexpr TextureFormatInfo kFormats[] = {
    kRgb,
    kRgb,
    kRgb,
    kRgb,
    {kPackedGBGR422, 1, 0, 1, 2, MTLPixelFormatGBGR422},
    {kPackedBGRG422, 1, 0, 1, 2, MTLPixelFormatBGRG422},
    {kBiPlanar420, 1, 1, 2, 1, MTLPixelFormatR8Unorm},
    {kPlanar420, 1, 1, 3, 1, MTLPixelFormatR8Unorm},
    {kPlanar422, 1, 0, 3, 1, MTLPixelFormatR8Unorm},
    {kPlanar444, 0, 0, 3, 1, MTLPixelFormatR8Unorm},
};

using ColorMatrix = std::array<float, 12>;

/// The full-range and the video-range matrix of a standard, from its luma weights of red and blue.
constexpr std::array<ColorMatrix, 2> matricesOf(double red, double blue) {
    const auto matrix = [=](float luma, double chroma, float lumaOffset) {
        const double green = 1 - red - blue;
        const auto scaled = [=](double factor) { return static_cast<float>(2 * factor * chroma); };
        // In groups of three, these are what luma, blue chroma and red chroma add to red, green
        // and blue, then the offsets to add before multiplying. For weights 0.299 and 0.114 at
        // full range, red gains 1.402 times red chroma and blue 1.772 times blue chroma. At video
        // range, luma 16/255 becomes 0 and 235/255 becomes 1.
        return ColorMatrix{luma,
                           luma,
                           luma,
                           0,
                           scaled(-blue * (1 - blue) / green),
                           scaled(1 - blue),
                           scaled(1 - red),
                           scaled(-red * (1 - red) / green),
                           0,
                           lumaOffset,
                           -0.5f,
                           -0.5f};
    };
    return {matrix(1, 1, 0), matrix(255.0f / 219, 255.0 / 224, -16.0f / 255)};
}

// Looked up as standard first, range second, so the order here must match both sets of constants.
constexpr std::array kColorMatrices{matricesOf(0.299, 0.114), matricesOf(0.2126, 0.0722), matricesOf(0.2627, 0.0593)};

} // namespace

const TextureFormatInfo* getTextureFormatInfo(PixelFormat format) {
    return format < std::size(kFormats) ? &kFormats[format] : nullptr;
}

const TextureFormatInfo* makeableFormat(const TextureDescription& description) {
    const TextureFormatInfo* format = getTextureFormatInfo(description.pixelFormat);
    // The kind test turns away formats that another one stands in for. The size limit counts the
    // first plane only.
    const bool sound = format && format->kind == description.pixelFormat &&
                       description.bytesPerRow >= uint64{description.width} * format->bytesPerPixel &&
                       uint64{description.bytesPerRow} * description.height <= kMaxBytes;
    return sound ? format : nullptr;
}

ResultCode computeMemoryTextureLayout(MTLDevice& device, uint32 width, uint32 height, PixelFormat format,
                                      TextureDescription& description) {
    const TextureFormatInfo* info = getTextureFormatInfo(format);
    if (!info)
        return resultInvalidArgument;
    const uint32 alignment =
        info->isPacked() ? kPackedAlignment
                         : static_cast<uint32>(device.minimumLinearTextureAlignmentForPixelFormat(info->pixelFormat));
    // A packed row of 101 pixels takes 202 bytes and is rounded up to 224.
    const uint64 bytesPerRow = roundUp(uint64{width} * info->bytesPerPixel, alignment);
    if (bytesPerRow > kMaxBytes)
        return resultInvalidArgument;
    // The description receives the kind rather than the requested format, so that `makeableFormat`
    // accepts it. It is left untouched on failure.
    description = {width, height, static_cast<uint32>(bytesPerRow), alignment, info->kind, 1, 1, 1};
    return resultOk;
}

const float* colorMatrixOf(const YUVConversion& conversion) {
    if (conversion.standard > YUVConversion::kBT2020 || conversion.range > YUVConversion::kVideoRange)
        return nullptr;
    return kColorMatrices[conversion.standard][conversion.range].data();
}

YUVConversion defaultConversion(uint32 width) {
    // A width of 720 gives BT.601, 1024 and 1920 give BT.709, and 1921 gives BT.2020.
    const uint8 standard = width < 1024    ? YUVConversion::kBT601
                           : width <= 1920 ? YUVConversion::kBT709
                                           : YUVConversion::kBT2020;
    return {YUVConversion::kVideoRange, standard, {0, 1}};
}

} // namespace Korvalune::Graphics::Metal
