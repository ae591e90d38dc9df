/*
 * Computes the reference pictures, compares pixels with them and loads the fixture files. A file's
 * name ties it to its picture, since picture() picks the formula by the part before the first dash
 * or dot. Its result has straight alpha, so tests pass it through premultiplied() before
 * samePixels() sets it against decoded pixels.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Korvalune::Testing {

/// 0xAARRGGBB, top row first.
using Pixels = std::vector<uint32_t>;

// The formulas in picture() rely on this size. At x = 12 and y = 8, red is 228, green 224, blue 44
// and alpha 3; at x = 13 alpha would fall below 0 and wrap.
constexpr uint32_t kPictureWidth = 13, kPictureHeight = 9;

/// The straight pixels of the picture that a fixture's name starts with.
inline Pixels picture(std::string_view fileName) {
    const std::string_view name = fileName.substr(0, fileName.find_first_of("-."));
    Pixels pixels;
    for (uint32_t y = 0; y < kPictureHeight; ++y) {
        for (uint32_t x = 0; x < kPictureWidth; ++x) {
            // Counts 0 to 7 along a row and starts 3 further on in each next row, which makes
            // slanted stripes. A name that no formula below knows keeps the white and black ones.
            const uint32_t i = (x + 3 * y) % 8;
            uint32_t color = i < 3 ? 0xFFFFFF : 0, alpha = 255;
            if (name == "ramp" || name == "fade")
                color = 19 * x << 16 | 28 * y << 8 | (200 - 7 * x - 9 * y);
            if (name == "tiles" || name == "holes")
                color = (i & 1 ? 0xFF0000 : 0) | (i & 2 ? 0xFF00 : 0) | (i & 4 ? 0xFF : 0);
            if (name == "gray" || name == "mist")
                color = i % 4 * 0x555555;
            if (name == "fade" || name == "mist")
                alpha = 255 - 21 * x;
            // The color here stays 0xFF00FF under alpha 0; premultiplying turns it into 0.
            if (name == "holes" && i == 5)
                alpha = 0;
            pixels.push_back(alpha << 24 | color);
        }
    }
    return pixels;
}

inline Pixels premultiplied(Pixels pixels) {
    for (uint32_t& pixel : pixels) {
        const uint32_t alpha = pixel >> 24;
        // Adding 127 rounds to the nearest: 3 at alpha 128 is 1.51 and gives (384 + 127) / 255 =
        // 2.
        const auto scaled = [&](int shift) { return ((pixel >> shift & 0xFF) * alpha + 127) / 255 << shift; };
        pixel = alpha << 24 | scaled(16) | scaled(8) | scaled(0);
    }
    return pixels;
}

inline testing::AssertionResult samePixels(const Pixels& actual, const Pixels& expected, int tolerance = 0) {
    // Besides guarding the loop, this tells a failed decode, which has no pixels, from a wrong
    // one.
    if (actual.size() != expected.size())
        return testing::AssertionFailure() << actual.size() << " pixels instead of " << expected.size();
    for (size_t i = 0; i < actual.size(); ++i) {
        for (const int shift : {0, 8, 16, 24}) {
            // The bytes are promoted to int, so the difference may be negative before its absolute
            // value is taken.
            if (std::abs(uint8_t(actual[i] >> shift) - uint8_t(expected[i] >> shift)) > tolerance) {
                return testing::AssertionFailure() << (testing::Message() << "pixel " << i << " is " << std::hex
                                                                          << actual[i] << ", not " << expected[i]);
            }
        }
    }
    return testing::AssertionSuccess();
}

/// How far a file's samples may lie from its picture.
inline int toleranceOf(std::string_view fileName) {
    return fileName.ends_with(".jpg") || fileName.ends_with("lossy.webp") ? 4 : 0;
}

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream file{path, std::ios::binary};
    return {std::istreambuf_iterator<char>{file}, {}};
}

struct Fixture {
    std::filesystem::path path;
    std::string name, bytes;
};

inline std::vector<Fixture> loadFixtures(const std::filesystem::path& folder) {
    std::vector<Fixture> fixtures;
    for (const std::filesystem::path& path : std::filesystem::directory_iterator{folder}) {
        // Entries without an extension, such as plainly named folders, are passed over.
        if (path.has_extension())
            fixtures.push_back({path, path.filename(), readFile(path)});
    }
    // Otherwise a test that loops over the fixtures would pass without checking anything.
    EXPECT_FALSE(fixtures.empty());
    return fixtures;
}

} // namespace Korvalune::Testing
