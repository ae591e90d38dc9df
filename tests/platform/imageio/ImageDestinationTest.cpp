/*
 * Encodes fixture images into a string through the CGImageDestination calls and judges the bytes
 * by reading them back. The TIFF goes through libtiff, a decoder of its own, and the JPEG through
 * decode(). encode() is the shared path: it decodes the fixtures, adds them in order and turns a
 * failed finalize into an empty string, which the refusal test compares with.
 */
#include "platform/imageio/CGImageDestination.h"
#include "tests/platform/imageio/Decoding.h"

#include <tiffio.h>

#include <unistd.h>

namespace Korvalune::Testing {
namespace {

/// Empty when the file could not be written.
std::string encode(const char* type, std::initializer_list<const char*> fixtures) {
    // Declared before the destination, whose consumer writes through a pointer to it, so that it
    // is destroyed after the destination.
    std::string file;
    const CGDataConsumerCallbacks callbacks{[](void* info, const void* bytes, size_t count) {
        static_cast<std::string*>(info)->append(static_cast<const char*>(bytes), count);
        return count;
    }};
    const auto destination = adopt(CGImageDestinationCreateWithDataConsumer(
        adopt(CGDataConsumerCreate(&file, &callbacks)).get(),
        adopt(CFStringCreateWithCString(kCFAllocatorDefault, type, kCFStringEncodingUTF8)).get(), fixtures.size(),
        nullptr));
    for (const char* name : fixtures)
        CGImageDestinationAddImage(destination.get(), decodeImage(fixture(name)).get(), nullptr);
    // The condition runs first, so the bytes that finalizing appends are in the string before it
    // is copied.
    return CGImageDestinationFinalize(destination.get()) ? file : "";
}

TEST(ImageDestination, WritesEveryPageOfATiff) {
    const auto names = {"fade-8.png", "tiles.gif", "mist-8.png"};
    const std::string file = encode("public.tiff", names);
    FILE* scratch = std::tmpfile();
    // Writing at a given offset leaves the descriptor's own position at 0, where the reader
    // starts.
    ASSERT_EQ(pwrite(fileno(scratch), file.data(), file.size(), 0), std::ssize(file));
    // The TIFF handle gets its own descriptor, since fclose() closes the first one and TIFFClose()
    // the second.
    TIFF* tiff = TIFFFdOpen(dup(fileno(scratch)), "pages", "r");
    std::fclose(scratch);
    ASSERT_TRUE(tiff);
    EXPECT_EQ(TIFFNumberOfDirectories(tiff), names.size());
    for (const char* name : names) {
        Pixels page(kPictureWidth * kPictureHeight);
        EXPECT_TRUE(TIFFReadRGBAImageOriented(tiff, kPictureWidth, kPictureHeight, page.data(), ORIENTATION_TOPLEFT));
        // libtiff packs red into the lowest byte: 0xFF332211 becomes 0xFF112233 in the order of
        // Pixels.
        for (uint32_t& pixel : page)
            pixel = TIFFGetA(pixel) << 24 | TIFFGetR(pixel) << 16 | TIFFGetG(pixel) << 8 | TIFFGetB(pixel);
        EXPECT_TRUE(samePixels(page, premultiplied(picture(name)))) << name;
        TIFFReadDirectory(tiff);
    }
    TIFFClose(tiff);
}

TEST(ImageDestination, ShowsTransparencyAsWhiteInAJpeg) {
    Pixels expected = premultiplied(picture("mist"));
    // Adds the white that shows through to each byte, alpha included. Gray 85 at alpha 234 is 78
    // when premultiplied, and 78 + 21 gives 99 at alpha 255. A premultiplied channel never exceeds
    // its alpha, so no byte carries into the next.
    for (uint32_t& pixel : expected)
        pixel += (255 - (pixel >> 24)) * 0x01010101;
    EXPECT_TRUE(samePixels(decode(encode("public.jpeg", {"mist-8.png"})), expected, 16));
}

TEST(ImageDestination, RefusesWhatTheTypeCannotHold) {
    EXPECT_EQ(encode("public.png", {"tiles.gif", "tiles.gif"}), "");
    EXPECT_EQ(encode("com.compuserve.gif", {"tiles.gif"}), "");
    EXPECT_EQ(encode("public.unknown", {"tiles.gif"}), "");
}

} // namespace
} // namespace Korvalune::Testing
