/*
 * Decodes and encodes BMP pixels. Decoding starts from the header that `BmpHeader::read` accepted,
 * allocates the image and fills it from packed rows or from run-length codes, through a cursor
 * that begins at the header's pixel offset. Palette indices and bit fields become 8-bit channels
 * on the way. Encoding sends a header to the sink and then the rows from last to first.
 */
#include "platform/imageio/BmpHeader.h"
#include "platform/imageio/ImageFormat.h"

#include <bit>

namespace Korvalune::Platform {
namespace {

using Pixel = FileImage::Pixel;

/// One bit field of a pixel, scaled to 8 bits.
class Channel {
public:
    // `largest` is computed from the member `shift`, which must therefore stay declared before it.
    // A zero mask gets shift 0, because `countr_zero` would give 32, and shifting a 32-bit number
    // that far is undefined.
    Channel(uint32_t mask, uint8_t whenAbsent)
        : mask(mask), shift(mask ? std::countr_zero(mask) : 0), largest(mask >> shift), whenAbsent(whenAbsent) {}

    uint8_t operator()(uint32_t pixel) const {
        const uint64_t value = (pixel & mask) >> shift;
        if (largest == UINT8_MAX)
            return static_cast<uint8_t>(value);
        // Rounds to the nearest: 16 in a 5-bit field becomes (4080 + 15) / 31 = 132. The 64-bit
        // value keeps the product for a wide mask from overflowing, and testing the mask avoids a
        // division by 0.
        return mask ? static_cast<uint8_t>((value * UINT8_MAX + largest / 2) / largest) : whenAbsent;
    }

private:
    uint32_t mask;
    int shift;
    uint32_t largest;
    uint8_t whenAbsent;
};

/// The palette index of pixel `x` in packed bytes, which fill up from their most significant bit.
uint8_t indexAt(Bytes packed, uint64_t x, uint32_t bitsPerPixel) {
    // With 4 bits, pixel 5 starts at bit 20, so it is the low half of byte 2, shifted by 8 - 4 - 4
    // = 0.
    const uint64_t bit = x * bitsPerPixel;
    return packed[bit / 8] >> (8 - bitsPerPixel - bit % 8) & ((1 << bitsPerPixel) - 1);
}

Pixel* rowInFileOrder(const BmpHeader& header, const FileImage& image, uint32_t y) {
    return image.row(header.topDown ? y : image.height() - 1 - y);
}

bool readRows(const BmpHeader& header, ByteCursor cursor, const FileImage& image) {
    const Channel blue{header.masks.blue, 0}, green{header.masks.green, 0}, red{header.masks.red, 0};
    const Channel alpha{header.masks.alpha, FileImage::kOpaque};
    const size_t pixelSize = header.bitsPerPixel / 8;
    for (uint32_t y = 0; y < image.height(); ++y) {
        const Bytes packed = cursor.take(header.bytesPerRow());
        if (packed.size() < header.bytesPerRow())
            return false;
        Pixel* row = rowInFileOrder(header, image, y);
        for (uint32_t x = 0; x < image.width(); ++x) {
            if (header.isIndexed()) {
                row[x] = header.palette[indexAt(packed, x, header.bitsPerPixel)];
            } else {
                const uint32_t bits = littleEndian(packed.subspan(x * pixelSize, pixelSize));
                row[x] = {blue(bits), green(bits), red(bits), alpha(bits)};
            }
        }
    }
    return true;
}

/// Pixels that the runs pass over stay transparent.
bool readRuns(const BmpHeader& header, ByteCursor cursor, const FileImage& image) {
    enum Escape : uint8_t { kEndOfRow, kEndOfImage, kMove };
    const uint32_t bits = header.bitsPerPixel;
    // Some encoders include the padding of a row in its runs.
    const uint64_t paddedWidth = header.bytesPerRow() * 8 / bits;
    uint64_t x = 0, y = 0;

    const auto paint = [&](Bytes packed, uint32_t count) {
        // Pixels in the padding are accepted here and dropped by the loop below. Five 4-bit pixels
        // take 20 bits, padded to 32, so such a row may run to 8 pixels.
        if (y >= image.height() || x + count > paddedWidth)
            return false;
        Pixel* row = rowInFileOrder(header, image, static_cast<uint32_t>(y));
        // A run repeats its single byte, so the two 4-bit indices in it alternate. Literal data
        // holds at least `count` pixels and never wraps.
        const size_t period = packed.size() * 8 / bits;
        for (uint32_t i = 0; i < count && x + i < image.width(); ++i)
            row[x + i] = header.palette[indexAt(packed, i % period, bits)];
        x += count;
        return true;
    };

    // `y` may equal the height, so that an end-of-image code after the last end-of-row is still
    // read; `paint` refuses that row.
    for (uint8_t code[2]; y <= image.height() && cursor.read(code, sizeof code) == sizeof code;) {
        const auto [count, value] = code;
        if (count > 0) {
            if (!paint({&value, 1}, count))
                return false;
        } else if (value == kEndOfImage) {
            return true;
        } else if (value == kEndOfRow) {
            x = 0;
            ++y;
        } else if (value == kMove) {
            if (cursor.read(code, sizeof code) != sizeof code)
                return false;
            x += code[0];
            y += code[1];
        } else {
            // Literal pixels, padded to whole 16-bit words.
            const size_t length = (value * bits + 15) / 16 * 2;
            const Bytes packed = cursor.take(length);
            if (packed.size() < length || !paint(packed, value))
                return false;
        }
    }
    // Data that stops without an end-of-image code counts as a failure.
    return false;
}

std::optional<ImageSize> readSize(ByteSource& file) {
    const auto header = BmpHeader::read(file);
    return header ? std::optional{header->size} : std::nullopt;
}

std::optional<FileImage> decode(ByteSource& file) {
    const auto header = BmpHeader::read(file);
    if (!header)
        return std::nullopt;
    // Without an alpha mask a pixel is either opaque or untouched, and both look the same
    // premultiplied.
    auto image = FileImage::allocate(header->size, header->masks.alpha ? FileImage::Alpha::straight
                                                                       : FileImage::Alpha::premultiplied);
    const auto readPixels = header->hasRuns() ? readRuns : readRows;
    if (!image || !readPixels(*header, {file, header->pixelOffset}, *image))
        return std::nullopt;
    return image;
}

bool encode(std::span<const FileImage> pages, const ByteSink& sink) {
    const FileImage& image = pages.front();
    bool written = sink(BmpHeader::write(image));
    // Counting down to 1 and using `y - 1` keeps the unsigned `y` from wrapping below 0.
    for (uint32_t y = image.height(); written && y > 0; --y)
        written = sink({image.rowBytes(y - 1), image.bytesPerRow()});
    return written;
}

} // namespace

constinit const ImageFormat kBmpFormat{
    .identifier = "com.microsoft.bmp",
    .description = "Windows BMP image",
    .extensions = {"bmp", "dib"},
    .recognises = [](ByteSource& file) { return hasSignature(file, "BM"); },
    .readSize = readSize,
    .decode = decode,
    .encode = encode,
};

} // namespace Korvalune::Platform
