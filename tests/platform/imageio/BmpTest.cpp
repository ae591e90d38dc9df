/*
 * Builds small BMP files in memory and checks what the decoder makes of them. words writes little
 * endian fields and bmp puts headers, palette or masks and pixel data together; one test compares
 * decoded pixels, the other expects damaged or oversized files to be refused.
 */
#include "tests/platform/imageio/Decoding.h"

namespace Korvalune::Testing {
namespace {

using namespace std::string_literals;

// Pixels are 0xAARRGGBB.
constexpr uint32_t R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF, K = 0xFF000000;

// Takes 64-bit values so that masks such as 0xFF000000 and negative heights both fit; only the low
// 32 bits are written.
std::string words(std::initializer_list<int64_t> values) {
    std::string bytes;
    for (const int64_t value : values)
        bytes += {char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
    return bytes;
}

/// `table` is the palette or the masks.
std::string bmp(int width, int height, int bits, int compression, const std::string& table, const std::string& data) {
    // The file header takes 14 bytes and the info header 40. One word holds two 16-bit fields: the
    // plane count of 1 below, the bit depth above.
    const int64_t offset = 54 + std::ssize(table);
    return "BM" + words({offset + std::ssize(data), 0, offset}) +
           words({40, width, height, 1 | bits << 16, compression, 0, 0, 0, 0, 0}) + table + data;
}

// Only three entries, so index 3 lies past the end and must decode as opaque black.
const std::string kPalette = words({0xFF0000, 0xFF00, 0xFF});

TEST(Bmp, DecodesTheLayoutsThatEncodersRarelyWrite) {
    // Rows are stored bottom up unless the height is negative. In the 16-bit case, blue 16 of 31
    // becomes 132, or 0x84. With alpha fields, alpha 8 of 15 becomes 0x88 and full red is
    // premultiplied to the same. In the last case the move goes up one row at column 3, and the
    // skipped pixels stay transparent.
    const struct {
        const char* name;
        std::string file;
        Pixels expected;
    } cases[] = {
        {"2 bits, index past the palette", bmp(4, 1, 2, 0, kPalette, "\x1B\0\0\0"s), {R, G, B, K}},
        {"16 bits", bmp(2, 1, 16, 0, "", "\x00\x7C\x10\x00"s), {R, 0xFF000084}},
        {"32 bits, top down", bmp(1, -2, 32, 0, "", words({0xFF0000, 0x120000FF})), {R, B}},
        {"10-bit fields", bmp(1, 1, 32, 3, words({0x3FF, 0xFFC00, 0x3FF00000}), words({0x200003FF})), {0xFFFF0080}},
        {"alpha fields", bmp(1, 1, 16, 6, words({0xF00, 0xF0, 0xF, 0xF000}), words({0x8F00})), {0x88880000}},
        {"4-bit runs", bmp(4, 2, 4, 2, kPalette, "\4\x01\0\0"s + "\0\3\x21\x00\1\x20\0\1"s), {B, G, R, B, R, G, R, G}},
        {"8-bit runs with a move",
         bmp(4, 2, 8, 1, kPalette, "\0\3\0\1\2\0"s + "\0\2\0\1\1\1\0\1"s),
         {0, 0, 0, G, R, G, B, 0}},
    };
    for (const auto& [name, file, expected] : cases)
        EXPECT_TRUE(samePixels(decode(file), expected)) << name;
}

TEST(Bmp, RefusesHostileFiles) {
    // INT32_MIN is the one height that cannot be negated in 32 bits. The mask 5 is binary 101,
    // whose bits are not adjacent.
    const std::pair<const char*, std::string> cases[] = {
        {"run past the row", bmp(4, 1, 8, 1, kPalette, "\xFF\1\0\1"s)},
        {"run past the last row", bmp(4, 1, 8, 1, kPalette, "\0\0\1\1\0\1"s)},
        {"move out of the image", bmp(4, 1, 8, 1, kPalette, "\0\2\0\xFF\1\1\0\1"s)},
        {"too many pixels", bmp(1 << 14, (1 << 14) + 1, 8, 1, kPalette, "\0\1"s)},
        {"negative width", bmp(-1, 1, 32, 0, "", words({0}))},
        {"lowest height", bmp(1, INT32_MIN, 32, 0, "", words({0}))},
        {"no bits", bmp(1, 1, 0, 0, "", words({0}))},
        {"mask with a gap", bmp(1, 1, 32, 3, words({5, 0xF0, 0xF00}), words({0}))},
    };
    for (const auto& [name, file] : cases)
        EXPECT_FALSE(decodeImage(file)) << name;
}

} // namespace
} // namespace Korvalune::Testing
