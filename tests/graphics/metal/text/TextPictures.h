#pragma once

#include "graphics/IMetal.h"
#include "platform/imageio/CGImageDestination.h"
#include "tests/graphics/metal/MetalCanvas.h"

#include <cmath>
#include <fstream>
#include <string>

namespace Korvalune::Testing {

/// How far a picture of dark ink on white lies from another.
struct InkComparison {
    /// The bounds of the pixels at least half covered.
    VRect<double> expectedInk, drawnInk;
    /// Of the coverage, 0 to 1, over the union of both bounds.
    double meanError;
    /// The drawn picture's total coverage over the expected one's.
    double coverageRatio;
};

inline double coverageOf(Color pixel) {
    return 1 - static_cast<double>(pixel & 0xFF) / 255;
}

inline VRect<double> inkBounds(const Picture& picture) {
    Picture ink{picture.width, picture.pixels};
    for (Color& pixel : ink.pixels)
        pixel = coverageOf(pixel) >= 0.5 ? 1 : 0;
    return ink.inkedBounds();
}

inline InkComparison compareInk(const Picture& expected, const Picture& drawn) {
    InkComparison result{inkBounds(expected), inkBounds(drawn), 0, 0};
    const VRect<double>& a = result.expectedInk;
    const VRect<double>& b = result.drawnInk;
    const int left = static_cast<int>(std::min(a.x, b.x)), top = static_cast<int>(std::min(a.y, b.y));
    const int right = static_cast<int>(std::max(a.x + a.width, b.x + b.width));
    const int bottom = static_cast<int>(std::max(a.y + a.height, b.y + b.height));
    double error = 0, expectedSum = 0, drawnSum = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            error += std::abs(coverageOf(expected.at(x, y)) - coverageOf(drawn.at(x, y)));
            expectedSum += coverageOf(expected.at(x, y));
            drawnSum += coverageOf(drawn.at(x, y));
        }
    }
    result.meanError = error / std::max(1, (right - left) * (bottom - top));
    result.coverageRatio = drawnSum / std::max(expectedSum, 1e-9);
    return result;
}

/// The pictures' part at (x, y), one above the other, each pixel as a square of `factor` pixels.
inline Picture zoomed(std::initializer_list<const Picture*> pictures, int x, int y, int width, int height, int factor) {
    Picture result{width * factor, {}};
    for (const Picture* picture : pictures) {
        for (int row = 0; row < height * factor; ++row) {
            for (int column = 0; column < width * factor; ++column)
                result.pixels.push_back(picture->at(x + column / factor, y + row / factor));
        }
    }
    return result;
}

/// Writes the picture where the test's temporary files go, and answers the path.
inline std::string savePng(const Picture& picture, const std::string& name) {
    const std::string path = testing::TempDir() + name + ".png";
    std::string file;
    const CGDataConsumerCallbacks callbacks{[](void* info, const void* bytes, size_t count) {
        static_cast<std::string*>(info)->append(static_cast<const char*>(bytes), count);
        return count;
    }};
    const auto height = picture.pixels.size() / picture.width;
    const auto provider = adopt(
        CGDataProviderCreateWithData(nullptr, picture.pixels.data(), picture.pixels.size() * sizeof(Color), nullptr));
    const auto space = adopt(CGColorSpaceCreateDeviceRGB());
    const auto image = adopt(CGImageCreate(picture.width, height, 8, 32, picture.width * sizeof(Color), space.get(),
                                           kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Little, provider.get(),
                                           nullptr, false, kCGRenderingIntentDefault));
    const auto destination = adopt(CGImageDestinationCreateWithDataConsumer(
        adopt(CGDataConsumerCreate(&file, &callbacks)).get(),
        adopt(CFStringCreateWithCString(kCFAllocatorDefault, "public.png", kCFStringEncodingUTF8)).get(), 1, nullptr));
    CGImageDestinationAddImage(destination.get(), image.get(), nullptr);
    EXPECT_TRUE(CGImageDestinationFinalize(destination.get()));
    std::ofstream{path, std::ios::binary} << file;
    return path;
}

} // namespace Korvalune::Testing
