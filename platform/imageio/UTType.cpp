/*
 * Answers questions about an image type from the entry that findImageFormat gives for its
 * identifier. The declaration is one dictionary inside another: the outer holds the tags, the
 * inner the file extensions. What is returned has been detached from its smart pointer, so the
 * caller owns it and has to release it.
 */
#include "platform/imageio/UTType.h"

#include "platform/imageio/ImageFormat.h"

using namespace Korvalune;
using namespace Korvalune::Platform;

const CFStringRef kUTTypeTagSpecificationKey = createString("UTTypeTagSpecification").detach();
const CFStringRef kUTTagClassFilenameExtension = createString("public.filename-extension").detach();

namespace {

/// Null when the value is.
IPtr<const CFDictionary> createDictionary(CFTypeRef key, CFTypeRef value) {
    return adopt(value ? CFDictionaryCreate(kCFAllocatorDefault, &key, &value, 1) : nullptr);
}

} // namespace

CFStringRef UTTypeCopyDescription(CFStringRef identifier) {
    const ImageFormat* format = findImageFormat(identifier);
    return format ? createString(format->description).detach() : nullptr;
}

CFDictionaryRef UTTypeCopyDeclaration(CFStringRef identifier) {
    const ImageFormat* format = findImageFormat(identifier);
    if (!format)
        return nullptr;
    // As the system declares them: a type with one extension names it as a string, others list theirs.
    const bool one = !format->extensions[1];
    const auto single = one ? createString(format->extensions[0]) : nullptr;
    const auto several = one ? nullptr : createStringArray(format->extensions);
    // Should the string or the array be null, that null passes through both calls, and the answer
    // is null instead of a declaration without extensions.
    const auto tags =
        createDictionary(kUTTagClassFilenameExtension, one ? static_cast<CFTypeRef>(single.get()) : several.get());
    return createDictionary(kUTTypeTagSpecificationKey, tags.get()).detach();
}
