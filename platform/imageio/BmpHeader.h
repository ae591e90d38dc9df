#pragma once

#include "platform/imageio/ByteSource.h"
#include "platform/imageio/FileImage.h"

#include <array>

namespace Korvalune::Platform {

/// What the Windows and OS/2 headers of a BMP file say about its pixels.
struct BmpHeader {
    enum Compression : uint32_t { kPlain = 0, kRuns8 = 1, kRuns4 = 2, kBitFields = 3, kAlphaBitFields = 6 };

    /// The bits of a pixel that hold each channel; 0 for a channel that is absent.
    struct Masks {
        uint32_t red, green, blue, alpha;
    };

    /// None for a header that is cut short, contradicts itself or names a layout that is not supported.
    static std::optional<BmpHeader> read(ByteSource& file);
    /// The headers of a file that holds `image` bottom row first, in 32 bits with straight alpha.
    static std::vector<uint8_t> write(const FileImage& image);

    bool isIndexed() const { return bitsPerPixel <= 8; }
    bool hasRuns() const { return compression == kRuns8 || compression == kRuns4; }
    /// Rows are padded to whole 32-bit words.
    uint64_t bytesPerRow() const { return (uint64_t{size.width} * bitsPerPixel + 31) / 32 * 4; }

    ImageSize size;
    bool topDown;
    uint32_t bitsPerPixel;
    uint32_t compression;
    uint32_t pixelOffset;
    Masks masks;
    /// Black where the file has no entry.
    std::array<FileImage::Pixel, 256> palette;
};

} // namespace Korvalune::Platform
