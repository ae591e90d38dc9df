/*
 * Opens image files and makes a `CGImage` or a dictionary with the size from them. A source wraps
 * a reader, over a file descriptor or a data provider, in a `ByteSource` that keeps what was read.
 * Each request for index 0 finds the format from those bytes anew, then has it decode the pixels
 * or just read the size, so requests can be repeated in any order. Decoded pixels pass to the new
 * image without a copy.
 */
#include "platform/imageio/CGImageSource.h"

#include "platform/drawing/DataAccess.h"
#include "platform/drawing/ImagePixels.h"
#include "platform/foundation/CFObject.h"
#include "platform/foundation/Guarded.h"
#include "platform/imageio/ImageFormat.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Korvalune;
using namespace Korvalune::Platform;

struct CGImageSource final : CFObject {
    explicit CGImageSource(ByteSource::Reader reader) : file(std::move(reader)) {}

    ByteSource file;
};

const CFStringRef kCGImagePropertyPixelWidth = createString("PixelWidth").detach();
const CFStringRef kCGImagePropertyPixelHeight = createString("PixelHeight").detach();

namespace {

class InputFile {
public:
    // Without O_NONBLOCK, opening a pipe would wait for its writer.
    explicit InputFile(const char* path) : descriptor(open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)) {}
    // A copy would close the same descriptor a second time.
    InputFile(const InputFile&) = delete;

    ~InputFile() {
        if (descriptor >= 0)
            close(descriptor);
    }

    // Also false after a failed `open`, since `fstat` refuses the descriptor -1.
    bool isRegular() const {
        struct stat status;
        return fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
    }

    // A read that a signal interrupts is tried again. Other errors answer 0, which `ByteSource`
    // takes for the end of the file.
    size_t read(void* buffer, size_t count) const {
        ssize_t received = 0;
        do
            received = ::read(descriptor, buffer, count);
        while (received < 0 && errno == EINTR);
        return received > 0 ? static_cast<size_t>(received) : 0;
    }

private:
    const int descriptor;
};

const ImageFormat* formatAtIndex(CGImageSourceRef source, size_t index) {
    // Index 0 is the only one that has an image.
    return source && index == 0 ? findImageFormat(source->file) : nullptr;
}

CGImageRef createImageOwning(FileImage decoded) {
    auto* pixels = new FileImage{std::move(decoded)};
    const auto release = [](void* info, const void*, size_t) { delete static_cast<FileImage*>(info); };
    // The provider takes over the pixels and deletes them through `release` once it is no longer
    // referenced. Only when there is no provider do they have to be deleted here.
    const auto provider = adopt(CGDataProviderCreateWithData(pixels, pixels->row(0), pixels->byteCount(), release));
    if (!provider) {
        delete pixels;
        return nullptr;
    }
    // `provider` lives until the function returns, so `pixels` can still be read here. Opaque
    // pixels may pass as premultiplied, because full alpha changes no colour.
    return CGImageCreate(pixels->width(), pixels->height(), 8, 32, pixels->bytesPerRow(),
                         adopt(CGColorSpaceCreateDeviceRGB()).get(),
                         pixels->alpha == FileImage::Alpha::straight ? kStraightBGRA : kPremultipliedBGRA,
                         provider.get(), nullptr, false, kCGRenderingIntentDefault);
}

IPtr<const CFNumber> createNumber(int64_t value) {
    return adopt(CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt64Type, &value));
}

} // namespace

CFArrayRef CGImageSourceCopyTypeIdentifiers() {
    return createTypeIdentifiers([](const ImageFormat&) { return true; }).detach();
}

CGImageSourceRef CGImageSourceCreateWithURL(CFURLRef url, CFDictionaryRef) {
    if (!url)
        return nullptr;
    return guarded([&]() -> CGImageSourceRef {
        const auto file = std::make_shared<InputFile>(CFURLGetFileSystemPath(url));
        if (!file->isRegular())
            return nullptr;
        // A `std::function` needs a callable that can be copied, which `InputFile` cannot be.
        // Copies of the lambda share one file instead, and the descriptor is closed with the last
        // of them.
        return new CGImageSource{[file](void* buffer, size_t count) { return file->read(buffer, count); }};
    });
}

CGImageSourceRef CGImageSourceCreateWithDataProvider(CGDataProviderRef provider, CFDictionaryRef) {
    if (!provider)
        return nullptr;
    return guarded([&] { return new CGImageSource{std::bind_front(&ProviderReader::read, ProviderReader{provider})}; });
}

CGImageRef CGImageSourceCreateImageAtIndex(CGImageSourceRef source, size_t index, CFDictionaryRef) {
    return guarded([&] {
        const ImageFormat* format = formatAtIndex(source, index);
        auto decoded = format ? format->decode(source->file) : std::nullopt;
        return decoded ? createImageOwning(std::move(*decoded)) : nullptr;
    });
}

CFDictionaryRef CGImageSourceCopyPropertiesAtIndex(CGImageSourceRef source, size_t index, CFDictionaryRef) {
    return guarded([&]() -> CFDictionaryRef {
        const ImageFormat* format = formatAtIndex(source, index);
        // For a BMP file this parses the header and decodes no pixels.
        const auto size = format ? format->readSize(source->file) : std::nullopt;
        if (!size)
            return nullptr;
        const auto width = createNumber(size->width), height = createNumber(size->height);
        const CFTypeRef keys[] = {kCGImagePropertyPixelWidth, kCGImagePropertyPixelHeight};
        const CFTypeRef values[] = {width.get(), height.get()};
        return width && height ? CFDictionaryCreate(kCFAllocatorDefault, keys, values, std::ssize(keys)) : nullptr;
    });
}
