/*
 * Times loading PNG and JPEG files through the bitmap factory against libpng and libjpeg, and
 * locking a bitmap's pixels against one memcpy of them. `registerComparisons` paints two synthetic
 * 4K pictures and encodes them with the factory's own codecs into memory, so both sides of a
 * loading row decode the same bytes. The timed bodies capture the factory, streams and bitmaps by
 * value and so hold them after registration returns.
 */
#include "bench/support/Comparison.h"
#include "graphics/IBitmapFactory.h"
#include "graphics/IFactory.h"
#include "tests/support/HostObjects.h"
#include "tests/support/Streams.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>

#include <jpeglib.h>
#include <png.h>

namespace Korvalune::Bench {
namespace {

using namespace Graphics;
using namespace Testing;

constexpr uint32 kWidth = 3840, kHeight = 2160;
// Four bytes per pixel: 15,360 in a row and 33,177,600 in the picture, with no padding between
// rows.
constexpr size_t kBytesPerRow = 4 * kWidth, kByteCount = kBytesPerRow * kHeight;

/// Smooth waves with a little noise, which compress about as well as a photograph.
IPtr<IBitmap> createPicture(IBitmapFactory& factory, bool translucent) {
    const auto bitmap = adopt(factory.createBitmap({kWidth, kHeight}));
    const auto accessor = adopt(bitmap->lockPixels(IBitmap::kLockWrite));
    // The default seed gives the same noise, and so the same files, in every run.
    std::minstd_rand random;
    for (uint32 y = 0; y < kHeight; ++y) {
        auto* row = static_cast<uint8*>(accessor->getAddress(y));
        for (uint32 i = 0; i < kBytesPerRow; ++i) {
            const uint32 channel = i % 4;
            // Each channel has its own wavelengths, with divisors of 300, 390, 480 and 570 along
            // the row.
            const float wave = std::sin(float(i) / float(300 + 90 * channel) + float(y) / float(70 + 20 * channel));
            // The sum stays within a byte: 124 - 110 = 14 at the least and 124 + 110 + 7 = 241 at
            // the most.
            row[i] = channel == 3 && !translucent ? 255 : static_cast<uint8>(124 + 110 * wave + float(random() % 8));
        }
    }
    return bitmap;
}

// The stream stays empty when no codec has the type asked for.
IPtr<HostStream> encode(IBitmapFactory& factory, IBitmap* bitmap, std::u16string_view type) {
    const auto stream = makeOwned<HostStream>();
    HostObjectList codecs;
    factory.enumerateCodecs(&codecs);
    for (const auto& object : codecs.objects) {
        if (const auto codec = query<IBitmapCodec>(object); codec->getTypeIdentifier() == type) {
            const auto encoder = adopt(codec->createEncoder());
            encoder->addImage(bitmap, nullptr);
            encoder->encode(stream.get());
        }
    }
    return stream;
}

void decodePng(const std::string& file, uint8* pixels) {
    png_image image{.version = PNG_IMAGE_VERSION};
    png_image_begin_read_from_memory(&image, file.data(), file.size());
    // Set between the two calls, because the first stores the file's own format here and the
    // second converts to what it finds. The row stride of 0 below means tightly packed rows.
    image.format = PNG_FORMAT_BGRA;
    png_image_finish_read(&image, nullptr, pixels, 0, nullptr);
}

void decodeJpeg(const std::string& file, uint8* pixels) {
    jpeg_error_mgr errors;
    jpeg_decompress_struct codec{.err = jpeg_std_error(&errors)};
    jpeg_create_decompress(&codec);
    jpeg_mem_src(&codec, reinterpret_cast<const uint8*>(file.data()), file.size());
    jpeg_read_header(&codec, TRUE);
    // Has to follow `jpeg_read_header`, which resets the output colour space to a default, and
    // precede the start, which fixes it.
    codec.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&codec);
    for (JSAMPROW row = pixels; row < pixels + kByteCount; row += kBytesPerRow)
        jpeg_read_scanlines(&codec, &row, 1);
    jpeg_finish_decompress(&codec);
    jpeg_destroy_decompress(&codec);
}

/// Both sides end with the picture in memory that they had to allocate.
void compareLoading(const std::string& name, IPtr<IBitmapFactory> factory, IPtr<HostStream> file,
                    void (*decode)(const std::string&, uint8*)) {
    const auto ours = [=](benchmark::State& state) {
        for (auto _ : state) {
            file->position = 0;
            if (!adopt(factory->loadFromStream(file.get())))
                state.SkipWithError("the file was refused");
        }
    };
    const auto reference = [=](benchmark::State& state) {
        // The buffer is left uninitialised, so the reference is not charged for clearing it, and
        // it lives until `decode` returns.
        for (auto _ : state)
            decode(file->bytes, std::make_unique_for_overwrite<uint8[]>(kByteCount).get());
    };
    compare(name, timesAsLong(1.3), ours, reference);
}

void compareLocking(const std::string& name, IPtr<IBitmap> bitmap) {
    const auto ours = [=](benchmark::State& state) {
        for (auto _ : state)
            adopt(bitmap->lockPixels(IBitmap::kLockWrite));
    };
    const auto reference = [=](benchmark::State& state) {
        // Locked once, outside the loop, so that only the copy is timed.
        const auto accessor = adopt(bitmap->lockPixels(IBitmap::kLockPremultiplied));
        std::vector<uint8> copy(kByteCount, 1);
        for (auto _ : state)
            benchmark::DoNotOptimize(std::memcpy(copy.data(), accessor->getAddress(0), kByteCount));
    };
    compare(name, timesAsLong(3), ours, reference);
}

} // namespace

void registerComparisons() {
    const auto factory = share(adopt(createGraphicsFactory("default"))->getBitmapFactory());
    const auto opaque = createPicture(*factory, false), translucent = createPicture(*factory, true);
    compareLoading("load 4K PNG, opaque", factory, encode(*factory, opaque.get(), u"public.png"), decodePng);
    compareLoading("load 4K PNG, translucent", factory, encode(*factory, translucent.get(), u"public.png"), decodePng);
    // JPEG stores no alpha, so only the opaque picture is used.
    compareLoading("load 4K JPEG", factory, encode(*factory, opaque.get(), u"public.jpeg"), decodeJpeg);
    compareLocking("straight lock of 4K, opaque", opaque);
    compareLocking("straight lock of 4K, translucent", translucent);
}

} // namespace Korvalune::Bench
