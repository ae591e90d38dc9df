#pragma once

#include "platform/foundation/CFString.h"

#include <string>
#include <string_view>

/// Between CoreFoundation strings and the UTF-16 text of the library's interfaces.
namespace Korvalune::Graphics {

/// Empty for a null string.
inline std::u16string toUTF16String(CFStringRef string) {
    const CFIndex length = string ? CFStringGetLength(string) : 0;
    if (length == 0)
        return {};
    return {CFStringGetCharactersPtr(string), static_cast<size_t>(length)};
}

/// Null when there is no memory.
inline IPtr<const CFString> createCFString(std::u16string_view text) {
    return adopt(CFStringCreateWithCharacters(kCFAllocatorDefault, text.empty() ? u"" : text.data(),
                                              static_cast<CFIndex>(text.size())));
}

} // namespace Korvalune::Graphics
