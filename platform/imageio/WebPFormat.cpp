/*
 * Reads WebP images with libwebp and describes the format in a table entry. Decoding first reads
 * the size from the header and allocates an image of that size, then hands the RIFF data to the
 * demuxer and decodes the first frame into its place on the canvas. A failure at any of these
 * steps gives no image.
 */
#include "platform/imageio/ImageFormat.h"

#include <webp/decode.h>
#include <webp/demux.h>

namespace Korvalune::Platform {
namespace {

constexpr uint64_t kRiffLengthOffset = 4;
constexpr uint64_t kRiffHeaderSize = 8;
/// Reaches past the size in each of the three kinds of first chunk.
constexpr uint64_t kSizeHeaderLength = 64;

std::optional<ImageSize> readSize(ByteSource& file) {
    const Bytes header = file.peek(0, kSizeHeaderLength);
    int width = 0, height = 0;
    if (!WebPGetInfo(header.data(), header.size(), &width, &height))
        return std::nullopt;
    return ImageSize{static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
}

/// A still image counts as the one frame of an animation; a frame may cover only a part of the canvas.
bool readFirstFrame(const WebPDemuxer& demuxer, const FileImage& image) {
    WebPIterator frame;
    if (!WebPDemuxGetFrame(&demuxer, 1, &frame))
        return false;
    // The sums are made in 64 bits, where an offset plus a length cannot overflow.
    const bool inside = int64_t{frame.x_offset} + frame.width <= image.width() &&
                        int64_t{frame.y_offset} + frame.height <= image.height();
    bool decoded = false;
    if (inside) {
        auto* corner = reinterpret_cast<uint8_t*>(image.row(frame.y_offset) + frame.x_offset);
        // The stride is that of the whole canvas, and the room runs from the frame's corner to the
        // end of the image.
        decoded = WebPDecodeBGRAInto(frame.fragment.bytes, frame.fragment.size, corner,
                                     image.rowBytes(image.height()) - corner, static_cast<int>(image.bytesPerRow()));
    }
    WebPDemuxReleaseIterator(&frame);
    return decoded;
}

std::optional<FileImage> decode(ByteSource& file) {
    const auto size = readSize(file);
    auto image = size ? FileImage::allocate(*size, FileImage::Alpha::straight) : std::nullopt;
    if (!image)
        return std::nullopt;
    // The length field does not count the eight bytes up to its own end: 1000 there means 1008
    // bytes.
    const Bytes bytes = file.peek(0, kRiffHeaderSize + littleEndian(file.peek(kRiffLengthOffset, sizeof(uint32_t))));
    const WebPData data{bytes.data(), bytes.size()};
    // The demuxer refers to these bytes without copying them, so they must outlast it.
    const std::unique_ptr<WebPDemuxer, decltype(&WebPDemuxDelete)> demuxer{WebPDemux(&data), WebPDemuxDelete};
    if (!demuxer || !readFirstFrame(*demuxer, *image))
        return std::nullopt;
    return image;
}

} // namespace

constinit const ImageFormat kWebPFormat{
    .identifier = "org.webmproject.webp",
    .description = "WebP image",
    .extensions = {"webp"},
    .recognises =
        [](ByteSource& file) { return hasSignature(file, "RIFF") && hasSignature(file, "WEBP", kRiffHeaderSize); },
    .readSize = readSize,
    .decode = decode,
};

} // namespace Korvalune::Platform
