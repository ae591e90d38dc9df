/*
 * Reads and writes JPEG through libjpeg, with the file's bytes moved in blocks by a source and a
 * destination manager. A reader first parses the header, which sets up the codec, and then reads
 * the pixels from that same state. Both of these steps, and the whole of encoding, run inside an
 * error trap, so a fatal error, a warning of corrupt data or an excess of scans jumps back there
 * and comes out as false. The codec is destroyed outside the trap, whatever the outcome.
 */
#include "platform/imageio/ImageFormat.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include <jerror.h>

namespace Korvalune::Platform {
namespace {

using Pixel = FileImage::Pixel;

constexpr size_t kBufferSize = 16 * 1024;
constexpr int kQuality = 90;
/// Every scan costs a pass over the image but only a few bytes of the file. Encoders write about ten.
constexpr int kMaxScans = 256;

// libjpeg hands its callbacks the codec alone. As codec->err points to this object, the callbacks
// can cast it back and reach the jump buffer.
class ErrorTrap : public jpeg_error_mgr {
public:
    ErrorTrap() {
        // This fills in all the handlers, so the two replacements must come after it.
        jpeg_std_error(this);
        error_exit = abandon;
        emit_message = judgeMessage;
    }

    /// False when libjpeg reports an error. It does so by a long jump, so the body must own nothing with a destructor.
    template <typename Body>
    bool attempt(Body body) {
        // setjmp answers 0 at first and 1 when abandon jumps back. The buffer is valid only while
        // attempt runs, so a libjpeg call that can fail belongs in the body.
        if (setjmp(start))
            return false;
        body();
        return true;
    }

    [[noreturn]] static void abandon(j_common_ptr codec) {
        std::longjmp(static_cast<ErrorTrap*>(codec->err)->start, 1);
    }

private:
    /// libjpeg only warns of corrupt data, and makes up the pixels that it lacks.
    static void judgeMessage(j_common_ptr codec, int level) {
        const int code = codec->err->msg_code;
        // Negative levels are warnings, the others mere traces. The two warnings let through
        // concern an unknown version or transform code in a marker, not damaged data.
        if (level < 0 && code != JWRN_JFIF_MAJOR && code != JWRN_ADOBE_XFORM)
            abandon(codec);
    }

    std::jmp_buf start;
};

struct Source : jpeg_source_mgr {
    explicit Source(ByteSource& file) : jpeg_source_mgr{}, cursor{file} {
        // There is nothing to prepare: bytes_in_buffer starts at zero, so libjpeg calls fill for
        // its first byte.
        init_source = term_source = [](j_decompress_ptr) {};
        fill_input_buffer = fill;
        skip_input_data = skip;
        resync_to_restart = jpeg_resync_to_restart;
    }

    static boolean fill(j_decompress_ptr codec) {
        auto& self = *static_cast<Source*>(codec->src);
        const Bytes bytes = self.cursor.take(kBufferSize);
        // An error here ends the decoding of a file that is cut short. ERREXIT does not return,
        // because error_exit jumps.
        if (bytes.empty())
            ERREXIT(codec, JERR_INPUT_EOF);
        self.next_input_byte = bytes.data();
        self.bytes_in_buffer = bytes.size();
        return TRUE;
    }

    static void skip(j_decompress_ptr codec, long count) {
        auto& self = *static_cast<Source*>(codec->src);
        // The cursor already stands behind the whole buffer, so the unread bytes are taken off. At
        // position 16384 with 1000 bytes unread, skipping 5000 leads to 20384. Skipping 200 leads
        // back to 15584: the unsigned difference wraps, but the sum comes out right.
        self.cursor.position += static_cast<uint64_t>(std::max(count, 0L)) - self.bytes_in_buffer;
        // An empty buffer makes libjpeg call fill, which reads from the new position.
        self.bytes_in_buffer = 0;
    }

    ByteCursor cursor;
};

struct Destination : jpeg_destination_mgr {
    explicit Destination(const ByteSink& sink) : jpeg_destination_mgr{}, sink(sink) {
        // Flushing nothing merely points libjpeg at the start of the empty buffer.
        init_destination = [](j_compress_ptr codec) { flush(codec, 0); };
        // libjpeg calls this when the buffer is full and does not keep free_in_buffer up to date
        // for it, so the full size is written.
        empty_output_buffer = [](j_compress_ptr codec) { return flush(codec, kBufferSize); };
        // At the end only the used part is written: with 4000 bytes free, that is 12384 of 16384.
        term_destination = [](j_compress_ptr codec) { flush(codec, kBufferSize - codec->dest->free_in_buffer); };
    }

    static boolean flush(j_compress_ptr codec, size_t count) {
        auto& self = *static_cast<Destination*>(codec->dest);
        if (!self.sink({self.buffer, count}))
            ERREXIT(codec, JERR_FILE_WRITE);
        self.next_output_byte = self.buffer;
        self.free_in_buffer = kBufferSize;
        return TRUE;
    }

    const ByteSink& sink;
    JOCTET buffer[kBufferSize];
};

/// Turns a row of CMYK samples into pixels, in place. Files with an Adobe marker hold their inks inverted.
void convertInks(std::span<Pixel> row, bool inverted) {
    const unsigned flip = inverted ? 0 : 0xFF;
    for (Pixel& pixel : row) {
        // The samples lie in memory as cyan, magenta, yellow and black, so they are taken from the
        // fields blue, green, red and alpha in that order. They are copied first, as the pixel is
        // then overwritten.
        const auto [cyan, magenta, yellow, black] = pixel;
        // Flipping turns ink into light where the file has not done so. In a plain file cyan 255
        // with black 0 gives light 0 times white 255, so red becomes 0.
        const auto light = [&, white = black ^ flip](uint8_t ink) { return multiplySamples(ink ^ flip, white); };
        pixel = {light(yellow), light(magenta), light(cyan), FileImage::kOpaque};
    }
}

class JpegReader {
public:
    explicit JpegReader(ByteSource& file) : source(file) { codec.err = &trap; }
    JpegReader(const JpegReader&) = delete;
    ~JpegReader() { jpeg_destroy_decompress(&codec); }

    std::optional<ImageSize> readHeader() {
        const auto read = [&] {
            jpeg_create_decompress(&codec);
            // jpeg_create_decompress clears the struct but keeps err, so these pointers can only
            // be set after it.
            codec.src = &source;
            codec.progress = &progress;
            jpeg_read_header(&codec, TRUE);
        };
        if (!trap.attempt(read))
            return std::nullopt;
        return ImageSize{codec.image_width, codec.image_height};
    }

    bool readPixels(const FileImage& image) {
        return trap.attempt([&] {
            // jpeg_read_header has chosen an output space. libjpeg does not convert CMYK to RGB,
            // so such rows are read as they are, also four bytes to a pixel, and converted here.
            const bool inks = codec.out_color_space == JCS_CMYK;
            if (!inks)
                codec.out_color_space = JCS_EXT_BGRA;
            jpeg_start_decompress(&codec);
            for (uint32_t y = 0; y < image.height(); ++y) {
                JSAMPROW row = image.rowBytes(y);
                jpeg_read_scanlines(&codec, &row, 1);
                if (inks)
                    convertInks({image.row(y), image.width()}, codec.saw_Adobe_marker);
            }
            // This reads on to the end marker, so a file that stops right after its pixels still
            // fails.
            jpeg_finish_decompress(&codec);
        });
    }

private:
    // libjpeg calls this as it works, which stops a file with too many scans in the midst of
    // decoding.
    static void limitScans(j_common_ptr codec) {
        if (reinterpret_cast<j_decompress_ptr>(codec)->input_scan_number > kMaxScans)
            ErrorTrap::abandon(codec);
    }

    ErrorTrap trap;
    Source source;
    jpeg_progress_mgr progress{limitScans};
    jpeg_decompress_struct codec{};
};

std::optional<FileImage> decode(ByteSource& file) {
    JpegReader reader{file};
    const auto size = reader.readHeader();
    auto image = size ? FileImage::allocate(*size, FileImage::Alpha::opaque) : std::nullopt;
    if (!image || !reader.readPixels(*image))
        return std::nullopt;
    return image;
}

/// The format has no alpha, so a pixel is written as it looks on paper.
Pixel overWhite(Pixel pixel) {
    // Sample 100 at alpha 128 lies 155 below white; 155 * 128 / 255 rounds to 78, which gives 177.
    // At alpha 0 the result is 255.
    const auto blend = [&](uint8_t sample) -> uint8_t { return 0xFF - multiplySamples(0xFF - sample, pixel.alpha); };
    return {blend(pixel.blue), blend(pixel.green), blend(pixel.red), FileImage::kOpaque};
}

bool encode(std::span<const FileImage> pages, const ByteSink& sink) {
    const FileImage& image = pages.front();
    // This is made outside the body, since a long jump would pass over its destructor.
    std::vector<Pixel> flattened(image.width());
    ErrorTrap trap;
    Destination destination{sink};
    jpeg_compress_struct codec{};
    codec.err = &trap;
    const bool written = trap.attempt([&] {
        jpeg_create_compress(&codec);
        codec.dest = &destination;
        codec.image_width = image.width();
        codec.image_height = image.height();
        codec.input_components = sizeof(Pixel);
        codec.in_color_space = JCS_EXT_BGRX;
        jpeg_set_defaults(&codec);
        // jpeg_set_defaults sets a quality of its own, so this must follow it.
        jpeg_set_quality(&codec, kQuality, TRUE);
        jpeg_start_compress(&codec, TRUE);
        for (uint32_t y = 0; y < image.height(); ++y) {
            JSAMPROW row = image.rowBytes(y);
            if (image.alpha != FileImage::Alpha::opaque) {
                std::transform(image.row(y), image.row(y + 1), flattened.begin(), overWhite);
                row = reinterpret_cast<JSAMPROW>(flattened.data());
            }
            jpeg_write_scanlines(&codec, &row, 1);
        }
        jpeg_finish_compress(&codec);
    });
    jpeg_destroy_compress(&codec);
    return written;
}

} // namespace

constinit const ImageFormat kJpegFormat{
    .identifier = "public.jpeg",
    .description = "JPEG image",
    .extensions = {"jpeg", "jpg", "jpe"},
    .recognises = [](ByteSource& file) { return hasSignature(file, "\xFF\xD8\xFF"); },
    .readSize = [](ByteSource& file) { return JpegReader{file}.readHeader(); },
    .decode = decode,
    .encode = encode,
};

} // namespace Korvalune::Platform
