/*
 * Shared helpers that read fixture files and decode an image file held in memory, either to a
 * CGImage or on to plain pixels for comparison.
 */
#pragma once

#include "platform/drawing/CGContext.h"
#include "platform/imageio/CGImageSource.h"
#include "tests/platform/imageio/Pictures.h"

namespace Korvalune::Testing {

inline std::string fixture(const std::string& name) {
    return readFile(KORVALUNE_TEST_DIR "/fixtures/" + name);
}

inline IPtr<CGImage> decodeImage(std::string_view file) {
    // No release callback is given, so the bytes stay the caller's and must outlive the provider's
    // use of them.
    const auto provider = adopt(CGDataProviderCreateWithData(nullptr, file.data(), file.size(), nullptr));
    const auto source = adopt(CGImageSourceCreateWithDataProvider(provider.get(), nullptr));
    return adopt(CGImageSourceCreateImageAtIndex(source.get(), 0, nullptr));
}

/// Premultiplied; empty when the file is refused.
inline Pixels decode(std::string_view file) {
    const auto image = decodeImage(file);
    // A refused file gives a null image whose sizes read as 0, hence the empty result.
    const size_t width = CGImageGetWidth(image.get()), height = CGImageGetHeight(image.get());
    Pixels pixels(width * height);
    // The image's own colour space is used, so drawing converts no colours.
    const auto context =
        adopt(CGBitmapContextCreate(pixels.data(), width, height, 8, 4 * width, CGImageGetColorSpace(image.get()),
                                    kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Little));
    CGContextDrawImage(context.get(), CGRectMake(0, 0, width, height), image.get());
    return pixels;
}

} // namespace Korvalune::Testing
