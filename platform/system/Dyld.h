#pragma once

#include "platform/foundation/Export.h"

// Shared libraries that stay loaded for good. Every call answers null when it fails.

struct NSImageHeader;
using NSSymbol = struct NSSymbolEntry*;

/// A name without a slash is looked for in the loader's usual places. All symbols are bound at once.
KORVALUNE_C_API NSImageHeader* NSAddImage(const char* path);
/// The symbol of a C function is its name with an underscore in front.
KORVALUNE_C_API NSSymbol NSLookupSymbolInImage(NSImageHeader* image, const char* symbolName);
KORVALUNE_C_API void* NSAddressOfSymbol(NSSymbol symbol);
