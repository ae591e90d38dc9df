/*
 * Decodes stored fixtures and small files built byte by byte, and compares the pixels with
 * pictures computed by formula. The stored files are also cut at each length and damaged at random
 * places, with the standard error stream captured so that a decoder's own messages fail the test.
 * pngChunk(), deflated() and grayPng() build PNG files whose lengths and checksums are right, so
 * that a test can make one thing wrong at a time.
 */
#include "tests/platform/imageio/Decoding.h"

#include <zlib.h>

#include <random>

namespace Korvalune::Testing {
namespace {

using namespace std::string_literals;

std::vector<Fixture> fixtures() {
    return loadFixtures(KORVALUNE_TEST_DIR "/fixtures");
}

// PNG stores its numbers with the highest byte first: 100000 becomes 00 01 86 A0.
std::string bigEndian(uint32_t value) {
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

// The first four characters are the chunk's type. The checksum covers them but the length does
// not, so "IEND" alone has length 0.
std::string pngChunk(const std::string& typeAndData) {
    const uLong checksum = crc32(0, reinterpret_cast<const Bytef*>(typeAndData.data()), typeAndData.size());
    return bigEndian(typeAndData.size() - 4) + typeAndData + bigEndian(checksum);
}

std::string deflated(const std::string& bytes) {
    uLongf size = compressBound(bytes.size());
    std::string packed(size, '\0');
    // On return, size holds the bytes really used, which the last line cuts the string to.
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
             bytes.size());
    return packed.substr(0, size);
}

// The depth is appended as a raw byte. The four zeros after it mean gray samples, the standard
// compression and filtering, and no interlacing; without the s suffix the literal would end at its
// first zero.
std::string grayPng(uint32_t width, uint32_t height, char depth, const std::string& chunks) {
    return "\x89PNG\r\n\x1A\n" + pngChunk("IHDR" + bigEndian(width) + bigEndian(height) + depth + "\0\0\0\0"s) +
           chunks + pngChunk("IEND");
}

TEST(ImageSource, DecodesAnotherEncodersFiles) {
    for (const auto& [path, name, bytes] : fixtures())
        EXPECT_TRUE(samePixels(decode(bytes), premultiplied(picture(name)), toleranceOf(name))) << name;
}

TEST(ImageSource, RefusesTruncatedFilesSilently) {
    testing::internal::CaptureStderr();
    for (const auto& [path, name, bytes] : fixtures()) {
        const Pixels whole = decode(bytes);
        for (size_t length = 0; length < bytes.size(); ++length) {
            // A TIFF file has no end mark: what is lost may be a later page, or a tag that the pixels do not need.
            const Pixels pixels = decode(bytes.substr(0, length));
            EXPECT_TRUE(pixels.empty() || (name.ends_with(".tif") && pixels == whole)) << name << " cut at " << length;
        }
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(ImageSource, SurvivesDamagedFilesSilently) {
    testing::internal::CaptureStderr();
    for (const auto& [path, name, bytes] : fixtures()) {
        // Seeded anew for each fixture, so that its damage does not depend on which files came
        // before.
        std::mt19937 random{1};
        for (int round = 0; round < 300; ++round) {
            std::string damaged = bytes;
            const size_t position = random() % bytes.size();
            // The mask lies between 1 and 255, never 0, so the byte always changes.
            damaged[position] ^= char(1 + random() % 255);
            const auto image = decodeImage(damaged);
            // Checksums cover every byte of a PNG file.
            EXPECT_FALSE(image && name.ends_with(".png")) << name << " damaged at " << position;
        }
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(ImageSource, ChecksTheCompressedDataOfAPng) {
    // One row: filter type 0, then the sample 0x40.
    std::string data = deflated("\0\x40"s);
    EXPECT_EQ(decode(grayPng(1, 1, 8, pngChunk("IDAT" + data))), Pixels{0xFF404040});
    // The last byte belongs to the checksum that ends the zlib stream. The chunk's own checksum is
    // computed afterwards and is right, so the refusal must come from the inner one.
    data.back() ^= 1;
    EXPECT_FALSE(decodeImage(grayPng(1, 1, 8, pngChunk("IDAT" + data))));
}

TEST(ImageSource, AppliesNeitherGammaNorProfiles) {
    // A gamma of 1.0, which PNG stores times 100,000, and a profile whose data is no zlib stream.
    // The sample must come out as 0x40 in spite of both.
    const std::string chunks = pngChunk("gAMA" + bigEndian(100000)) + pngChunk("iCCP"s + "broken\0\0profile"s);
    EXPECT_EQ(decode(grayPng(1, 1, 8, chunks + pngChunk("IDAT" + deflated("\0\x40"s)))), Pixels{0xFF404040});
}

TEST(ImageSource, RefusesASoundFileWithTooManyPixels) {
    // 16384 x 16385 makes 268,451,840 pixels, one row more than 2^28. At one bit each, a row takes
    // a filter byte and 2048 bytes of samples.
    constexpr uint32_t kWidth = 1 << 14, kHeight = kWidth + 1;
    const std::string rows((1 + kWidth / 8) * kHeight, '\0');
    EXPECT_FALSE(decodeImage(grayPng(kWidth, kHeight, 1, pngChunk("IDAT" + deflated(rows)))));
}

TEST(ImageSource, RefusesAJpegWhoseScanEndsEarly) {
    std::string file = fixture("ramp-baseline.jpg");
    // Cuts 40 bytes out of the scan's end but keeps the last two, the end marker, so that the file
    // still looks finished.
    EXPECT_FALSE(decodeImage(file.erase(file.size() - 42, 40)));
}

TEST(ImageSource, SkipsLongJpegSegments) {
    std::string file = fixture("ramp-baseline.jpg");
    const Pixels expected = decode(file);
    // Inserts a comment segment right after the two-byte start marker. Its length 0xC002 counts
    // its own two bytes and 0xC000 of filler.
    EXPECT_EQ(decode(file.insert(2, "\xFF\xFE\xC0\x02" + std::string(0xC000, '\xFF'))), expected);
}

TEST(ImageSource, PlacesAGifFrameOnItsCanvas) {
    // A 2 x 2 canvas with a table of two colors, of which the first is 0x102030.
    const std::string screen = "GIF89a\2\0\2\0\x80\0\0"s + "\x10\x20\x30\0\0\0"s;
    // The rest of a 1 x 1 frame. Its codes are three bits wide, lowest bits first: 0x44 0x01 reads
    // as 4 (clear), 0 (the first color) and 5 (end).
    const std::string onePixel = "\1\0\1\0\0"s + "\2\2\x44\1\0;"s;
    EXPECT_EQ(decode(screen + ",\1\0\1\0"s + onePixel), (Pixels{0, 0, 0, 0xFF102030}));
    // A frame at x = 2 lies beside the canvas, which widens to three columns; pixels that no frame
    // covers stay transparent.
    EXPECT_EQ(decode(screen + ",\2\0\0\0"s + onePixel), (Pixels{0, 0, 0xFF102030, 0, 0, 0}));
}

} // namespace
} // namespace Korvalune::Testing
