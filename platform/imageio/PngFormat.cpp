/*
 * Reads and writes PNG through libpng, whose callbacks pass the bytes to a ByteCursor or a
 * ByteSink. A reader must parse the header first; then it can be asked about alpha, and last it
 * converts the rows to four-byte BGRA and reads on to the end of the file. Parsing, reading and
 * writing each run inside a trap that turns a libpng error into false.
 */
#include "platform/imageio/ImageFormat.h"

#include <png.h>

namespace Korvalune::Platform {
namespace {

// libpng demands that an error handler does not return. The message is dropped, and the jump lands
// in the attempt that is running.
[[noreturn]] void abandon(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

/// False when libpng reports an error. It does so by a long jump, so the body must own nothing with a destructor.
template <typename Body>
bool attempt(png_structp png, Body body) {
    // The jump buffer is part of png, which must not be null here. Callers test info first, which
    // is null whenever png is.
    if (setjmp(png_jmpbuf(png)))
        return false;
    body();
    return true;
}

class PngReader {
public:
    explicit PngReader(ByteSource& file) : cursor{file} {}
    PngReader(const PngReader&) = delete;
    ~PngReader() { png_destroy_read_struct(&png, &info, nullptr); }

    std::optional<ImageSize> readHeader() {
        const auto read = [&] {
            png_set_read_fn(png, &cursor, readBytes);
            // By default libpng only warns of a wrong checksum in an optional chunk. This makes it
            // an error in those as in the critical ones.
            png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
            // libpng counts a wrong checksum of the compressed data among its benign errors.
            png_set_benign_errors(png, false);
            // Profiles, gamma and texts are not used, so they are neither inflated nor judged.
            png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
            // Skipping a chunk takes no memory, so its length needs no limit.
            png_set_chunk_malloc_max(png, 0);
            png_read_info(png, info);
        };
        if (!info || !attempt(png, read))
            return std::nullopt;
        return ImageSize{png_get_image_width(png, info), png_get_image_height(png, info)};
    }

    bool hasAlpha() const {
        // A palette, gray or RGB image can carry transparency in a tRNS chunk although its colour
        // type has no alpha. That chunk is still read when readHeader drops the other optional
        // ones.
        return (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    }

    bool readPixels(const FileImage& image) {
        return attempt(png, [&] {
            // Palettes become RGB, gray of fewer than 8 bits is widened, and a tRNS chunk becomes
            // an alpha channel.
            png_set_expand(png);
            png_set_scale_16(png);
            png_set_gray_to_rgb(png);
            png_set_bgr(png);
            // The filler goes only where there is no alpha channel, so a pixel takes four bytes in
            // either case, as the rows of the image require.
            png_set_filler(png, FileImage::kOpaque, PNG_FILLER_AFTER);
            // The answer is 7 for an interlaced file and 1 otherwise. Each pass adds its pixels to
            // the same rows, so these must keep their content in between.
            const int passes = png_set_interlace_handling(png);
            png_read_update_info(png, info);
            for (int pass = 0; pass < passes; ++pass) {
                for (uint32_t y = 0; y < image.height(); ++y)
                    png_read_row(png, image.rowBytes(y), nullptr);
            }
            // Reading up to the end chunk finds a file that is cut short after its pixels.
            png_read_end(png, info);
        });
    }

private:
    static void readBytes(png_structp png, png_bytep buffer, size_t count) {
        if (static_cast<ByteCursor*>(png_get_io_ptr(png))->read(buffer, count) != count)
            png_error(png, "the file is cut short");
    }

    ByteCursor cursor;
    // The order of these members matters, as info is made from png. If either fails, info is null
    // and readHeader answers nothing.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, abandon, ignoreWarning);
    png_infop info = png_create_info_struct(png);
};

std::optional<FileImage> decode(ByteSource& file) {
    PngReader reader{file};
    const auto size = reader.readHeader();
    if (!size)
        return std::nullopt;
    auto image = FileImage::allocate(*size, reader.hasAlpha() ? FileImage::Alpha::straight : FileImage::Alpha::opaque);
    if (!image || !reader.readPixels(*image))
        return std::nullopt;
    return image;
}

void writeBytes(png_structp png, png_bytep bytes, size_t count) {
    if (!(*static_cast<const ByteSink*>(png_get_io_ptr(png)))({bytes, count}))
        png_error(png, "the file cannot be written");
}

bool encode(std::span<const FileImage> pages, const ByteSink& sink) {
    const FileImage& image = pages.front();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, abandon, ignoreWarning);
    png_infop info = png_create_info_struct(png);
    const auto write = [&] {
        const bool opaque = image.alpha == FileImage::Alpha::opaque;
        // libpng takes a plain void pointer, hence the cast; writeBytes makes the sink const
        // again.
        png_set_write_fn(png, const_cast<ByteSink*>(&sink), writeBytes, [](png_structp) {});
        png_set_IHDR(png, info, image.width(), image.height(), 8, opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        png_set_bgr(png);
        // When writing, a filler is a byte to leave out, here the fourth of each pixel. libpng
        // looks at the colour type for this, which it knows only after png_write_info.
        if (opaque)
            png_set_filler(png, 0, PNG_FILLER_AFTER);
        for (uint32_t y = 0; y < image.height(); ++y)
            png_write_row(png, image.rowBytes(y));
        png_write_end(png, nullptr);
    };
    const bool written = info && attempt(png, write);
    // This also frees what exists when creation or writing failed.
    png_destroy_write_struct(&png, &info);
    return written;
}

} // namespace

constinit const ImageFormat kPngFormat{
    .identifier = "public.png",
    .description = "PNG image",
    .extensions = {"png"},
    .recognises = [](ByteSource& file) { return hasSignature(file, "\x89PNG\r\n\x1A\n"); },
    .readSize = [](ByteSource& file) { return PngReader{file}.readHeader(); },
    .decode = decode,
    .encode = encode,
};

} // namespace Korvalune::Platform
