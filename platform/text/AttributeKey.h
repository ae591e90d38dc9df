#pragma once

#include "platform/foundation/CFString.h"

namespace Korvalune::Platform {

/// A dictionary key that lives as long as the process.
inline CFStringRef createAttributeKey(const char* name) noexcept {
    return CFStringCreateWithCString(kCFAllocatorDefault, name, kCFStringEncodingUTF8);
}

} // namespace Korvalune::Platform
