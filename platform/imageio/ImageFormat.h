#pragma once

#include "platform/foundation/CFCollections.h"
#include "platform/foundation/CFString.h"
#include "platform/imageio/ByteSource.h"
#include "platform/imageio/FileImage.h"

#include <array>
#include <string_view>

namespace Korvalune::Platform {

/// Writes all the bytes or answers false. It does not throw, so codec callbacks may call it.
using ByteSink = std::function<bool(Bytes)>;

/// A file format and its codec. A codec prints nothing, and answers nothing for a file that is cut short or corrupt.
struct ImageFormat {
    const char* identifier;
    const char* description;
    /// The usual one first; unused places are null.
    std::array<const char*, 3> extensions;

    bool (*recognises)(ByteSource& file);
    /// The size of the first image, from the header alone.
    std::optional<ImageSize> (*readSize)(ByteSource& file);
    /// The first image.
    std::optional<FileImage> (*decode)(ByteSource& file);
    /// Null for a format that is only read. It is given one page or more, opaque or with straight alpha.
    bool (*encode)(std::span<const FileImage> pages, const ByteSink& sink);
    bool holdsSeveralPages;
};

extern const ImageFormat kPngFormat, kJpegFormat, kGifFormat, kTiffFormat, kBmpFormat, kWebPFormat;

inline constexpr const ImageFormat* kImageFormats[] = {&kPngFormat,  &kJpegFormat, &kGifFormat,
                                                       &kTiffFormat, &kBmpFormat,  &kWebPFormat};

/// Null for a type that is null or unknown.
const ImageFormat* findImageFormat(CFStringRef identifier);
/// The format that the file's first bytes announce, or null.
const ImageFormat* findImageFormat(ByteSource& file);

bool hasSignature(ByteSource& file, std::string_view signature, uint64_t offset = 0);

// These three answer null when there is no memory.
IPtr<const CFString> createString(const char* text);
/// Null texts are left out.
IPtr<const CFArray> createStringArray(std::span<const char* const> texts);
IPtr<const CFArray> createTypeIdentifiers(bool (*wanted)(const ImageFormat&));

} // namespace Korvalune::Platform
