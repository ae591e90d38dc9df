/*
 * Turns the headers of a BMP file into a `BmpHeader` and back. Reading looks up numbers at fixed
 * offsets, checks size, depth and compression, and only then fills in the palette or the channel
 * masks that the pixel readers depend on. Header versions differ in length, so optional numbers
 * beyond the end of a short one count as 0. Writing uses a single layout, with a 108-byte second
 * header.
 */
#include "platform/imageio/BmpHeader.h"

#include <algorithm>
#include <bit>

namespace Korvalune::Platform {
namespace {

constexpr uint32_t kFileHeaderSize = 14;

/// The second header's length is all that tells its versions apart.
enum HeaderSize : uint32_t {
    kCore = 12,
    kShortOS2 = 16,
    kInfo = 40,
    kInfoWithMasks = 52,
    kInfoWithAlpha = 56,
    kOS2 = 64,
    kVersion4 = 108,
    kVersion5 = 124,
};

/// A number's place, counted from the start of the file.
struct Field {
    uint32_t offset, size;
};

constexpr Field kSignature{0, 2}, kFileSize{2, 4}, kPixelOffset{10, 4}, kHeaderSize{14, 4};
constexpr Field kCoreWidth{18, 2}, kCoreHeight{20, 2}, kCoreBitsPerPixel{24, 2};
constexpr Field kWidth{18, 4}, kHeight{22, 4}, kPlanes{26, 2}, kBitsPerPixel{28, 2}, kCompression{30, 4};
constexpr Field kImageSize{34, 4}, kColorCount{46, 4};
constexpr Field kRedMask{54, 4}, kGreenMask{58, 4}, kBlueMask{62, 4}, kAlphaMask{66, 4}, kColorSpace{70, 4};

// Numbers are stored least significant byte first, so this one, 0x4D42, comes out as the letters B
// and M.
constexpr uint32_t kSignatureValue = 'B' | 'M' << 8;
constexpr uint32_t kSRGB = 's' << 24 | 'R' << 16 | 'G' << 8 | 'B';
constexpr BmpHeader::Masks kMasks555{0x7C00, 0x03E0, 0x001F, 0};
constexpr BmpHeader::Masks kMasks888{0xFF0000, 0xFF00, 0xFF, 0};
constexpr uint32_t kTopByte = 0xFF000000;

bool isOneOf(uint32_t value, std::initializer_list<uint32_t> choices) {
    return std::ranges::find(choices, value) != choices.end();
}

bool isSupported(uint32_t compression, uint32_t bitsPerPixel) {
    switch (compression) {
    case BmpHeader::kPlain:
        return isOneOf(bitsPerPixel, {1, 2, 4, 8, 16, 24, 32});
    case BmpHeader::kRuns8:
        return bitsPerPixel == 8;
    case BmpHeader::kRuns4:
        return bitsPerPixel == 4;
    case BmpHeader::kBitFields:
    case BmpHeader::kAlphaBitFields:
        return isOneOf(bitsPerPixel, {16, 32});
    }
    return false;
}

// Leading zeros, ones and trailing zeros add up to 32 only when the ones are adjacent: 0x7C00
// gives 17 + 5 + 10 = 32, but 0x0A gives 28 + 2 + 1 = 31. The mask 0 of an absent channel gives 64
// and passes.
bool isContiguous(uint32_t mask) {
    return std::countl_zero(mask) + std::popcount(mask) + std::countr_zero(mask) >= 32;
}

void readPalette(BmpHeader& header, Bytes entries, size_t entrySize, uint32_t declaredCount) {
    header.palette.fill({0, 0, 0, FileImage::kOpaque});
    // A declared count of 0 stands for all that the depth allows, 16 for 4 bits. Taking the
    // smallest limit keeps the loop within both `entries` and `palette`, and a partial last entry
    // is dropped.
    const size_t count = std::min({entries.size() / entrySize, header.palette.size(),
                                   size_t{declaredCount ? declaredCount : 1u << header.bitsPerPixel}});
    for (size_t i = 0; i < count; ++i) {
        const Bytes entry = entries.subspan(i * entrySize);
        header.palette[i] = {entry[0], entry[1], entry[2], FileImage::kOpaque};
    }
}

} // namespace

std::optional<BmpHeader> BmpHeader::read(ByteSource& file) {
    const auto field = [&](Field place) { return littleEndian(file.peek(place.offset, place.size)); };
    const uint32_t headerSize = field(kHeaderSize);
    if (!isOneOf(headerSize, {kCore, kShortOS2, kInfo, kInfoWithMasks, kInfoWithAlpha, kOS2, kVersion4, kVersion5}))
        return std::nullopt;
    const uint32_t headerEnd = kFileHeaderSize + headerSize;
    // A 16-byte header ends at offset 30, just where the compression would begin, so its
    // compression is 0, which is `kPlain`.
    const auto optionalField = [&](Field place) { return place.offset < headerEnd ? field(place) : 0; };

    const bool core = headerSize == kCore;
    const auto width = static_cast<int32_t>(field(core ? kCoreWidth : kWidth));
    const auto height = static_cast<int32_t>(field(core ? kCoreHeight : kHeight));
    // Numbers peeked from a file that is too short come out too small, so the whole header must be
    // there before the size is used. `INT32_MIN` is refused because `abs` cannot represent its
    // opposite.
    if (file.peek(0, headerEnd).size() < headerEnd || width <= 0 || height == 0 || height == INT32_MIN)
        return std::nullopt;

    BmpHeader header{
        .size = {static_cast<uint32_t>(width), static_cast<uint32_t>(std::abs(height))},
        .topDown = height < 0,
        .bitsPerPixel = field(core ? kCoreBitsPerPixel : kBitsPerPixel),
        .compression = optionalField(kCompression),
        .pixelOffset = field(kPixelOffset),
    };
    // Refusing an offset inside the headers also keeps `pixelOffset - headerEnd` below from
    // wrapping around.
    if (header.pixelOffset < headerEnd || !isSupported(header.compression, header.bitsPerPixel))
        return std::nullopt;

    if (header.isIndexed()) {
        const size_t entrySize = core ? 3 : 4;
        const uint32_t declaredCount = optionalField(kColorCount);
        const size_t room = std::min<size_t>(header.pixelOffset - headerEnd, header.palette.size() * entrySize);
        readPalette(header, file.peek(headerEnd, room), entrySize, declaredCount);
    } else if (header.compression == kPlain) {
        // Neither set has an alpha mask, so the fourth byte of a plain 32-bit pixel is ignored and
        // the pixel is opaque.
        header.masks = header.bitsPerPixel == 16 ? kMasks555 : kMasks888;
    } else {
        // The masks lie in the same place whether they belong to the header or follow it.
        header.masks = {field(kRedMask), field(kGreenMask), field(kBlueMask),
                        header.compression == kAlphaBitFields ? field(kAlphaMask) : optionalField(kAlphaMask)};
        // A 16-bit pixel never has higher bits set, so an alpha mask up there would make the whole
        // image transparent. Cut down to 0, it means opaque instead.
        if (header.bitsPerPixel == 16)
            header.masks.alpha &= UINT16_MAX;
        const auto [red, green, blue, alpha] = header.masks;
        if (!std::ranges::all_of(std::array{red, green, blue, alpha}, isContiguous))
            return std::nullopt;
    }
    return header;
}

std::vector<uint8_t> BmpHeader::write(const FileImage& image) {
    constexpr uint32_t kHeaderEnd = kFileHeaderSize + kVersion4;
    const auto imageSize = static_cast<uint32_t>(image.byteCount());
    const std::pair<Field, uint32_t> values[] = {
        {kSignature, kSignatureValue},
        {kFileSize, kHeaderEnd + imageSize},
        {kPixelOffset, kHeaderEnd},
        {kHeaderSize, kVersion4},
        {kWidth, image.width()},
        {kHeight, image.height()},
        {kPlanes, 1},
        {kBitsPerPixel, 32},
        {kCompression, kBitFields},
        {kImageSize, imageSize},
        {kRedMask, kMasks888.red},
        {kGreenMask, kMasks888.green},
        {kBlueMask, kMasks888.blue},
        {kAlphaMask, kTopByte},
        {kColorSpace, kSRGB},
    };
    // The bytes start as zeros, which is what header fields without an entry above keep.
    std::vector<uint8_t> bytes(kHeaderEnd);
    for (const auto& [place, value] : values) {
        for (uint32_t i = 0; i < place.size; ++i)
            bytes[place.offset + i] = static_cast<uint8_t>(value >> 8 * i);
    }
    return bytes;
}

} // namespace Korvalune::Platform
