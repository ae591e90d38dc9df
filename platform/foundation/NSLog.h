#pragma once

#include "platform/foundation/CFString.h"

/// Writes one line to the standard error stream. The format is that of `CFStringCreateWithFormatAndArguments`:
/// as for `printf`, with `%@` for a `CFStringRef`, which may be null.
KORVALUNE_C_API void NSLog(const char* format, ...);
