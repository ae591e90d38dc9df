#include "platform/imageio/FileImage.h"

namespace Korvalune::Platform {

std::optional<FileImage> FileImage::allocate(ImageSize size, Alpha alpha) {
    const uint64_t count = uint64_t{size.width} * size.height;
    if (count == 0 || count > kMaxPixels)
        return std::nullopt;
    // Large zeroed blocks are mapped lazily, so a file that lies about its size costs only the rows that it holds.
    auto* pixels = static_cast<Pixel*>(std::calloc(count, sizeof(Pixel)));
    if (!pixels)
        return std::nullopt;
    return FileImage{size, alpha, pixels};
}

} // namespace Korvalune::Platform
