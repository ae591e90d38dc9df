/*
 * Reads the size of a PNG or BMP image from its first bytes, without decoding any pixels. The
 * probe remembers the stream position, reads a fixed header and seeks back before the header is
 * parsed, so a short or unknown file also leaves the stream where it was.
 */
#include "graphics/quartz/ImageSizeProbe.h"

#include "graphics/quartz/StreamAdapters.h"

#include <cstdlib>
#include <numeric>
#include <string_view>

namespace Korvalune::Graphics {
namespace {

using namespace std::string_view_literals;

// The furthest field read is the BMP height, at bytes 22 to 25; PNG needs only 24. A shorter
// stream gives no size.
constexpr size_t kHeaderLength = 26;
/// The OS/2 header, the one with 16-bit sides, is known by its length.
constexpr uint32 kBmpCoreHeaderLength = 12;

// Without the cast a byte such as 0x89 could be sign-extended and overwrite the higher bits with
// ones.
uint32 appendByte(uint32 value, char byte) {
    return value << 8 | static_cast<uint8>(byte);
}

uint32 bigEndian(std::string_view bytes) {
    return std::accumulate(bytes.begin(), bytes.end(), 0u, appendByte);
}

// Walks backwards so that the last byte is the highest: 2C 01 gives 0x012C, which is 300.
uint32 littleEndian(std::string_view bytes) {
    return std::accumulate(bytes.rbegin(), bytes.rend(), 0u, appendByte);
}

// Takes 64-bit sides so that an unsigned value above INT32_MAX is rejected instead of turning
// negative.
std::optional<VSize<int32>> validSize(int64 width, int64 height) {
    if (width <= 0 || width > INT32_MAX || height <= 0 || height > INT32_MAX)
        return std::nullopt;
    return VSize<int32>{static_cast<int32>(width), static_cast<int32>(height)};
}

std::optional<VSize<int32>> sizeIn(std::string_view header) {
    if (header.starts_with("\x89PNG\r\n\x1A\n") && header.substr(12, 4) == "IHDR")
        return validSize(bigEndian(header.substr(16, 4)), bigEndian(header.substr(20, 4)));
    // The sv suffix keeps both zero bytes; a plain literal would compare as an empty string.
    if (!header.starts_with("BM") || header.substr(6, 2) != "\0\0"sv)
        return std::nullopt;
    if (littleEndian(header.substr(14, 4)) == kBmpCoreHeaderLength)
        return validSize(littleEndian(header.substr(18, 2)), littleEndian(header.substr(20, 2)));
    // A negative height means that the top row comes first.
    const int64 height = static_cast<int32>(littleEndian(header.substr(22, 4)));
    // Widened to 64 bits, even INT32_MIN has an absolute value, 2147483648, which validSize then
    // rejects.
    return validSize(littleEndian(header.substr(18, 4)), std::abs(height));
}

} // namespace

std::optional<VSize<int32>> probeImageSize(IBStream& stream) {
    int64 start = 0;
    if (stream.tell(&start) != resultOk)
        return std::nullopt;
    char header[kHeaderLength];
    const bool complete = readFully(stream, header, kHeaderLength) == kHeaderLength;
    stream.seek(start, IBStream::kSeekSet, nullptr);
    return complete ? sizeIn({header, kHeaderLength}) : std::nullopt;
}

} // namespace Korvalune::Graphics
