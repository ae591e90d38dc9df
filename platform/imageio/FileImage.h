#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>

namespace Korvalune::Platform {

struct ImageSize {
    uint32_t width, height;
};

/// The pixels of one image on their way from or to a file: BGRA, top row first, without padding.
class FileImage {
public:
    struct Pixel {
        uint8_t blue, green, red, alpha;
    };

    enum class Alpha { opaque, straight, premultiplied };

    static constexpr uint8_t kOpaque = 255;
    static constexpr uint64_t kMaxPixels = uint64_t{1} << 28;

    /// Transparent pixels; none for a size that is empty or above `kMaxPixels`, or when there is no memory.
    static std::optional<FileImage> allocate(ImageSize size, Alpha alpha);

    uint32_t width() const { return size.width; }
    uint32_t height() const { return size.height; }
    size_t bytesPerRow() const { return size.width * sizeof(Pixel); }
    size_t pixelCount() const { return size_t{size.width} * size.height; }
    size_t byteCount() const { return pixelCount() * sizeof(Pixel); }

    Pixel* row(uint32_t y) const { return pixels.get() + size_t{y} * size.width; }
    uint8_t* rowBytes(uint32_t y) const { return reinterpret_cast<uint8_t*>(row(y)); }

    Alpha alpha;

private:
    struct Free {
        void operator()(Pixel* memory) const { std::free(memory); }
    };

    FileImage(ImageSize size, Alpha alpha, Pixel* pixels) : alpha(alpha), size(size), pixels(pixels) {}

    ImageSize size;
    std::unique_ptr<Pixel, Free> pixels;
};

/// The product of two 8-bit fractions, rounded to nearest.
constexpr uint8_t multiplySamples(unsigned a, unsigned b) {
    return static_cast<uint8_t>((a * b + 127) / 255);
}

} // namespace Korvalune::Platform
