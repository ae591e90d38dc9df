#pragma once

#include "platform/foundation/CFString.h"

#include <optional>
#include <string>
#include <string_view>

namespace Korvalune::Platform {

/// The string's code units; empty for null.
inline std::u16string_view unitsOf(CFStringRef string) {
    return {CFStringGetCharactersPtr(string), static_cast<size_t>(CFStringGetLength(string))};
}

/// Nothing when the bytes are not valid in the encoding.
std::optional<std::u16string> decodeText(std::string_view bytes, CFStringEncoding encoding);

struct EncodedText {
    std::string bytes;
    size_t unitsConverted = 0;
};

/// Encodes whole characters until `maxBytes` are used up. A character that the encoding lacks becomes `lossByte`,
/// or ends the conversion when that is 0.
EncodedText encodeText(std::u16string_view text, CFStringEncoding encoding, char lossByte = 0,
                       size_t maxBytes = std::string::npos);

} // namespace Korvalune::Platform
