/*
 * Reads and writes TIFF through libtiff, whose file access goes to a client: one kind serves it
 * from the ByteSource, the other from a vector in memory. The client also notes complaints,
 * because libtiff can report success although data was lacking. Decoding checks the sizes in the
 * header, lets libtiff render the first page as packed RGBA and unpacks that in place. Encoding
 * adds page after page to the vector and hands it to the sink once libtiff has closed the file
 * without an error.
 */
#include "platform/foundation/Guarded.h"
#include "platform/imageio/ImageFormat.h"

#include <tiffio.h>

#include <algorithm>
#include <bit>
#include <cstdio>

namespace Korvalune::Platform {
namespace {

using namespace std::string_view_literals;
using Pixel = FileImage::Pixel;
using Tiff = std::unique_ptr<TIFF, decltype(&TIFFClose)>;

/// Enough for the largest image as one strip of 16-bit samples.
constexpr tmsize_t kBytesPerWideSample = 2;
// That is 2^28 pixels of four samples of two bytes, or 2^31 bytes.
constexpr tmsize_t kMaxAllocation = FileImage::kMaxPixels * sizeof(Pixel) * kBytesPerWideSample;
/// A tile may be larger than its image, but a header must not buy a huge buffer that way.
constexpr uint64_t kMaxOversizedTilePixels = uint64_t{1} << 24;

/// What libtiff reads or writes through, and where it reports to.
class Client {
public:
    // libtiff keeps the address of this client and calls it until the file is closed, so the
    // client must outlive the Tiff. Callers therefore declare it first.
    Tiff open(const char* mode) {
        const std::unique_ptr<TIFFOpenOptions, decltype(&TIFFOpenOptionsFree)> options{TIFFOpenOptionsAlloc(),
                                                                                       TIFFOpenOptionsFree};
        if (!options)
            return {nullptr, TIFFClose};
        TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kMaxAllocation);
        TIFFOpenOptionsSetErrorHandlerExtR(options.get(), noteComplaint, this);
        TIFFOpenOptionsSetWarningHandlerExtR(options.get(), noteWarning, this);
        // The two nulls stand for memory mapping. Without it libtiff fetches its data through
        // onRead.
        return {TIFFClientOpenExt("", mode, this, onRead, onWrite, onSeek, onClose, onSize, nullptr, nullptr,
                                  options.get()),
                TIFFClose};
    }

    /// Set by every error, and by the warnings with which a decompressor makes up for data that it lacks.
    bool complained = false;

protected:
    ~Client() = default;

    virtual Bytes peek(uint64_t offset, uint64_t count) = 0;
    virtual bool write(uint64_t, Bytes) { return false; }
    virtual uint64_t size() = 0;

private:
    static Client& of(thandle_t handle) { return *static_cast<Client*>(handle); }

    // The answer 1 tells libtiff that the message is dealt with, so its global handler does not
    // print it.
    static int noteComplaint(TIFF*, void* client, const char*, const char*, va_list) {
        of(client).complained = true;
        return 1;
    }

    static int noteWarning(TIFF*, void* client, const char* module, const char*, va_list) {
        const std::string_view origin = module ? module : "";
        // These modules are the JPEG and fax decoders. Other warnings, such as one about an
        // unknown tag, do not count against the file.
        if (origin == "JPEGLib" || origin.starts_with("Fax"))
            of(client).complained = true;
        return 1;
    }

    static tmsize_t onRead(thandle_t handle, void* buffer, tmsize_t count) {
        Client& self = of(handle);
        const Bytes bytes = self.peek(self.position, count);
        std::copy(bytes.begin(), bytes.end(), static_cast<uint8_t*>(buffer));
        self.position += bytes.size();
        return static_cast<tmsize_t>(bytes.size());
    }

    static tmsize_t onWrite(thandle_t handle, void* buffer, tmsize_t count) {
        Client& self = of(handle);
        const Bytes bytes{static_cast<const uint8_t*>(buffer), static_cast<size_t>(count)};
        // Growing the vector may throw, and an exception must not pass through the C code of
        // libtiff, hence guarded. The answer 0 reports that nothing was written, and the position
        // stays.
        if (!guarded([&] { return self.write(self.position, bytes); }))
            return 0;
        self.position += bytes.size();
        return count;
    }

    static toff_t onSeek(thandle_t handle, toff_t offset, int whence) {
        Client& self = of(handle);
        // The sum is unsigned, so a step back wraps and still comes out right: from the end of 100
        // bytes, -10 gives 90. The position may also lie beyond the end.
        return self.position = offset + (whence == SEEK_END ? self.size() : whence == SEEK_CUR ? self.position : 0);
    }

    static toff_t onSize(thandle_t handle) { return of(handle).size(); }
    // There is nothing to close, since the client belongs to whoever opened the file.
    static int onClose(thandle_t) { return 0; }

    uint64_t position = 0;
};

class Input final : public Client {
public:
    explicit Input(ByteSource& file) : file(file) {}

private:
    Bytes peek(uint64_t offset, uint64_t count) override { return file.peek(offset, count); }
    uint64_t size() override { return file.size(); }

    ByteSource& file;
};

/// libtiff goes back to link each page to the next, so a file is put together in memory.
class Output final : public Client {
public:
    std::vector<uint8_t> bytes;

private:
    Bytes peek(uint64_t offset, uint64_t count) override {
        // An offset beyond the end gives an empty rest, and a count beyond the end is cut to what
        // there is.
        const Bytes rest = Bytes{bytes}.subspan(std::min(offset, size()));
        return rest.first(std::min<uint64_t>(count, rest.size()));
    }

    bool write(uint64_t offset, Bytes added) override {
        // The vector grows but does not shrink. Of 100 bytes, writing 8 at offset 4 leaves 100,
        // and writing 20 at 90 makes 110. A gap before the offset is filled with zeros.
        bytes.resize(std::max(size(), offset + added.size()));
        std::copy(added.begin(), added.end(), bytes.data() + offset);
        return true;
    }

    uint64_t size() override { return bytes.size(); }
};

std::optional<ImageSize> sizeOf(TIFF* tiff) {
    ImageSize size{};
    // The null test lets callers pass on the result of open unchecked.
    if (!tiff || !TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &size.width) ||
        !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &size.height))
        return std::nullopt;
    return size;
}

bool hasSaneTiles(TIFF* tiff, ImageSize size) {
    // An image in strips has no tile tags, so both stay zero and it passes. For an image of 100 by
    // 100 a tile may hold up to 10000 + 16777216 pixels.
    uint32_t width = 0, height = 0;
    TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_TILELENGTH, &height);
    return uint64_t{width} * height <= uint64_t{size.width} * size.height + kMaxOversizedTilePixels;
}

/// libtiff premultiplies what it reads, except for interleaved gray with straight alpha.
bool staysStraight(const TIFFRGBAImage& reader) {
    const bool gray = reader.photometric == PHOTOMETRIC_MINISBLACK || reader.photometric == PHOTOMETRIC_MINISWHITE;
    return gray && reader.isContig && reader.alpha == EXTRASAMPLE_UNASSALPHA;
}

/// From libtiff's packed words, in place. A premultiplied sample above its alpha would overflow when it is blended.
void unpack(const FileImage& image) {
    for (Pixel& pixel : std::span{image.row(0), image.pixelCount()}) {
        // libtiff's macros take the channels out by shifting, so the pixel is first read back as
        // the word that libtiff wrote. With alpha 100, a premultiplied red of 120 becomes 100,
        // while a straight one stays 120.
        const auto word = std::bit_cast<uint32_t>(pixel);
        const auto alpha = static_cast<uint8_t>(TIFFGetA(word));
        const uint32_t limit = image.alpha == FileImage::Alpha::straight ? FileImage::kOpaque : alpha;
        const auto sample = [&](uint32_t value) { return static_cast<uint8_t>(std::min(value, limit)); };
        pixel = {sample(TIFFGetB(word)), sample(TIFFGetG(word)), sample(TIFFGetR(word)), alpha};
    }
}

std::optional<ImageSize> readSize(ByteSource& file) {
    Input input{file};
    // The file is closed at the end of this statement, while input still exists.
    return sizeOf(input.open("r").get());
}

std::optional<FileImage> decode(ByteSource& file) {
    Input input{file};
    const Tiff tiff = input.open("r");
    const auto size = sizeOf(tiff.get());
    // This must come before rendering, where libtiff allocates a buffer for a whole tile.
    if (!size || !hasSaneTiles(tiff.get(), *size))
        return std::nullopt;
    auto image = FileImage::allocate(*size, FileImage::Alpha::premultiplied);
    TIFFRGBAImage reader{};
    // libtiff expects room for 1024 characters here. The text is not used.
    char message[1024];
    if (!image || !TIFFRGBAImageBegin(&reader, tiff.get(), true, message))
        return std::nullopt;

    if (staysStraight(reader))
        image->alpha = FileImage::Alpha::straight;
    // libtiff would otherwise put the bottom row first. It must be set before the image is
    // fetched.
    reader.req_orientation = ORIENTATION_TOPLEFT;
    // An error in a tag that libtiff could do without says nothing about the pixels.
    input.complained = false;
    const bool read = TIFFRGBAImageGet(&reader, reinterpret_cast<uint32_t*>(image->row(0)), size->width, size->height);
    TIFFRGBAImageEnd(&reader);
    // A decoder that filled in missing data may still report success, so the complaints count as
    // well.
    if (!read || input.complained)
        return std::nullopt;
    unpack(*image);
    return image;
}

// The results of TIFFSetField are not tested here: an error sets complained, which encode looks at
// in the end.
bool writePage(TIFF* tiff, const FileImage& page) {
    const bool opaque = page.alpha == FileImage::Alpha::opaque;
    const int samplesPerPixel = opaque ? 3 : 4;
    const uint16_t extraSample = EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, page.width());
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, page.height());
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samplesPerPixel);
    // This marks the fourth sample as straight alpha. Without it a reader could not tell what the
    // sample means.
    if (!opaque)
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &extraSample);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    // The predictor tag belongs to the LZW codec, so libtiff knows it only after the compression
    // is set.
    TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    // The default is worked out from the size of a row, so the width and the sample layout must be
    // set by now.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));

    std::vector<uint8_t> samples(page.bytesPerRow());
    for (uint32_t y = 0; y < page.height(); ++y) {
        uint8_t* next = samples.data();
        for (const Pixel& pixel : std::span{page.row(y), page.width()}) {
            const uint8_t rgba[] = {pixel.red, pixel.green, pixel.blue, pixel.alpha};
            // An opaque page copies three of the four samples and so drops alpha. The buffer has
            // four bytes per pixel, which is enough for both cases.
            next = std::copy_n(rgba, samplesPerPixel, next);
        }
        if (TIFFWriteScanline(tiff, samples.data(), y, 0) < 0)
            return false;
    }
    // This finishes the page, and tags set afterwards belong to the next one.
    return TIFFWriteDirectory(tiff);
}

bool encode(std::span<const FileImage> pages, const ByteSink& sink) {
    Output output;
    Tiff tiff = output.open("w");
    if (!tiff || !std::ranges::all_of(pages, [&](const FileImage& page) { return writePage(tiff.get(), page); }))
        return false;
    // Closing can still write, and can fail in doing so. It must therefore come before complained
    // is tested and the bytes are handed over.
    tiff.reset();
    return !output.complained && sink(output.bytes);
}

bool recognises(ByteSource& file) {
    // The first two letters give the byte order; the number after them is 42 for classic files and
    // 43 for BigTIFF. The sv suffix keeps the zero bytes, where a plain literal would end at the
    // first.
    constexpr std::string_view kSignatures[] = {"II*\0"sv, "MM\0*"sv, "II+\0"sv, "MM\0+"sv};
    return std::ranges::any_of(kSignatures, [&](std::string_view signature) { return hasSignature(file, signature); });
}

} // namespace

constinit const ImageFormat kTiffFormat{
    .identifier = "public.tiff",
    .description = "TIFF image",
    .extensions = {"tiff", "tif"},
    .recognises = recognises,
    .readSize = readSize,
    .decode = decode,
    .encode = encode,
    .holdsSeveralPages = true,
};

} // namespace Korvalune::Platform
