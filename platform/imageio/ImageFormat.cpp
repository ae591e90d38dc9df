/*
 * Looks up formats in the table kImageFormats, by type identifier or by the content of a file, and
 * builds the Core Foundation strings and arrays that describe them. Both lookups follow the order
 * of the table, and the first match wins.
 */
#include "platform/imageio/ImageFormat.h"

namespace Korvalune::Platform {

const ImageFormat* findImageFormat(CFStringRef identifier) {
    constexpr CFIndex kMaxIdentifierSize = 64;
    char text[kMaxIdentifierSize];
    // An identifier that does not fit in 64 bytes with its terminator fails to convert and counts
    // as unknown.
    if (!identifier || !CFStringGetCString(identifier, text, kMaxIdentifierSize, kCFStringEncodingUTF8))
        return nullptr;
    for (const ImageFormat* format : kImageFormats) {
        if (std::string_view{text} == format->identifier)
            return format;
    }
    return nullptr;
}

const ImageFormat* findImageFormat(ByteSource& file) {
    for (const ImageFormat* format : kImageFormats) {
        if (format->recognises(file))
            return format;
    }
    return nullptr;
}

bool hasSignature(ByteSource& file, std::string_view signature, uint64_t offset) {
    const Bytes found = file.peek(offset, signature.size());
    // The lengths are compared too, so fewer bytes than the signature has are no match.
    return std::string_view{reinterpret_cast<const char*>(found.data()), found.size()} == signature;
}

IPtr<const CFString> createString(const char* text) {
    return adopt(CFStringCreateWithCString(kCFAllocatorDefault, text, kCFStringEncodingUTF8));
}

IPtr<const CFArray> createStringArray(std::span<const char* const> texts) {
    auto array = adopt(CFArrayCreateMutable(kCFAllocatorDefault, 0));
    for (const char* text : texts) {
        if (!text)
            continue;
        const auto string = createString(text);
        if (!array || !string || !CFArrayAppendValue(array.get(), string.get()))
            return nullptr;
    }
    return array;
}

IPtr<const CFArray> createTypeIdentifiers(bool (*wanted)(const ImageFormat&)) {
    std::array<const char*, std::size(kImageFormats)> identifiers{};
    // Unwanted formats leave a null in their place, which createStringArray skips, so the result
    // keeps the order of the table without gaps.
    for (size_t i = 0; i < identifiers.size(); ++i)
        identifiers[i] = wanted(*kImageFormats[i]) ? kImageFormats[i]->identifier : nullptr;
    return createStringArray(identifiers);
}

} // namespace Korvalune::Platform
