/*
 * Reads the first frame of a GIF through giflib, which pulls its bytes from the ByteSource through
 * a cursor. The header step must come first: it walks the records up to that frame, notes a
 * transparent index on the way and leaves giflib at the pixels. The pixel step turns indices into
 * colours, and a last step walks the rest of the file to see that it is whole. Decoding runs the
 * three in turn and gives up at the first failure.
 */
#include "platform/imageio/ImageFormat.h"

#include <gif_lib.h>

#include <algorithm>

namespace Korvalune::Platform {
namespace {

/// The rows that one pass over a frame fills.
struct Pass {
    int first, step;
};

constexpr Pass kSequential[] = {{0, 1}};
// In a frame of 10 rows the passes fill rows 0 and 8, then 4, then 2 and 6, then 1, 3, 5, 7 and 9,
// so each row is filled once.
constexpr Pass kInterlaced[] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};

class GifReader {
public:
    // giflib keeps the address of the cursor and already reads from it while opening, so the
    // cursor is declared before gif and a reader cannot be copied.
    explicit GifReader(ByteSource& file) : cursor{file}, gif(DGifOpen(&cursor, readBytes, nullptr)) {}
    GifReader(const GifReader&) = delete;
    ~GifReader() { DGifCloseFile(gif, nullptr); }

    /// The canvas, grown to hold the first frame where a careless encoder made it too small.
    std::optional<ImageSize> readHeader() {
        if (!gif || findFrame() != IMAGE_DESC_RECORD_TYPE)
            return std::nullopt;
        const GifImageDesc& frame = gif->Image;
        if (frame.Width <= 0 || frame.Height <= 0)
            return std::nullopt;
        // A canvas 10 wide with a frame 8 wide at left 5 becomes 13 wide, so readPixels stays
        // inside the row when it writes the frame at its offset.
        return ImageSize{static_cast<uint32_t>(std::max(gif->SWidth, frame.Left + frame.Width)),
                         static_cast<uint32_t>(std::max(gif->SHeight, frame.Top + frame.Height))};
    }

    bool readPixels(const FileImage& image) {
        const GifImageDesc& frame = gif->Image;
        // A frame's own colour table goes before the one shared by the file.
        const ColorMapObject* colors = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
        if (!colors)
            return false;
        // Entries start as zeros, which is transparent. The transparent index and indices beyond
        // the colour table stay that way, and 256 entries cover any index byte.
        std::array<FileImage::Pixel, 256> palette{};
        for (int i = 0; i < colors->ColorCount; ++i) {
            if (i != control.TransparentColor)
                palette[i] = {colors->Colors[i].Blue, colors->Colors[i].Green, colors->Colors[i].Red,
                              FileImage::kOpaque};
        }

        std::vector<GifPixelType> indices(frame.Width);
        for (const Pass& pass : frame.Interlace ? std::span<const Pass>{kInterlaced} : kSequential) {
            for (int y = pass.first; y < frame.Height; y += pass.step) {
                if (DGifGetLine(gif, indices.data(), frame.Width) != GIF_OK)
                    return false;
                std::transform(indices.begin(), indices.end(), image.row(frame.Top + y) + frame.Left,
                               [&](GifPixelType index) { return palette[index]; });
            }
        }
        return true;
    }

    /// Passes over the later frames without decoding them; false when the file ends before its trailer.
    bool readToEnd() {
        GifRecordType record;
        while ((record = findFrame()) == IMAGE_DESC_RECORD_TYPE) {
            // giflib hands out the frame's compressed blocks one by one, and a null block marks
            // the end of the frame.
            GifByteType* block = nullptr;
            do {
                if (DGifGetCodeNext(gif, &block) != GIF_OK)
                    return false;
            } while (block);
        }
        return record == TERMINATE_RECORD_TYPE;
    }

private:
    static int readBytes(GifFileType* gif, GifByteType* buffer, int count) {
        return static_cast<int>(static_cast<ByteCursor*>(gif->UserData)->read(buffer, count));
    }

    /// Reads up to the next frame's pixels or the trailer, and says which it was.
    GifRecordType findFrame() {
        GifRecordType record;
        while (DGifGetRecordType(gif, &record) == GIF_OK) {
            if (record == TERMINATE_RECORD_TYPE)
                return record;
            // The image header is read here, so gif->Image describes the new frame once this
            // returns.
            if (record == IMAGE_DESC_RECORD_TYPE)
                return DGifGetImageHeader(gif) == GIF_OK ? record : UNDEFINED_RECORD_TYPE;
            if (!readExtension())
                break;
        }
        return UNDEFINED_RECORD_TYPE;
    }

    bool readExtension() {
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif, &code, &block) != GIF_OK)
            return false;
        // A block begins with its own length, hence block[0] as the size and block + 1 as the
        // data. Later frames may overwrite control, but readPixels has used it by then.
        if (code == GRAPHICS_EXT_FUNC_CODE && block && DGifExtensionToGCB(block[0], block + 1, &control) != GIF_OK)
            return false;
        // The remaining blocks must be consumed, or the next record would be looked for in the
        // middle of the extension.
        while (block) {
            if (DGifGetExtensionNext(gif, &block) != GIF_OK)
                return false;
        }
        return true;
    }

    ByteCursor cursor;
    GifFileType* gif;
    GraphicsControlBlock control{.TransparentColor = NO_TRANSPARENT_COLOR};
};

std::optional<FileImage> decode(ByteSource& file) {
    GifReader reader{file};
    const auto size = reader.readHeader();
    // Pixels are either opaque or all zero, so they already count as premultiplied.
    auto image = size ? FileImage::allocate(*size, FileImage::Alpha::premultiplied) : std::nullopt;
    if (!image || !reader.readPixels(*image) || !reader.readToEnd())
        return std::nullopt;
    return image;
}

} // namespace

constinit const ImageFormat kGifFormat{
    .identifier = "com.compuserve.gif",
    .description = "GIF image",
    .extensions = {"gif"},
    .recognises = [](ByteSource& file) { return hasSignature(file, "GIF87a") || hasSignature(file, "GIF89a"); },
    .readSize = [](ByteSource& file) { return GifReader{file}.readHeader(); },
    .decode = decode,
};

} // namespace Korvalune::Platform
