#pragma once

#include "platform/foundation/CFString.h"

/// The location of a file or a folder. It also serves where Foundation takes an `NSURL`.
KORVALUNE_OPAQUE_HANDLE(CFURL);
using CFURLRef = const CFURL*;

enum CFURLPathStyle { kCFURLPOSIXPathStyle };

/// Null for a path that is null or empty.
KORVALUNE_C_API CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef, CFStringRef path, CFURLPathStyle,
                                                       bool isDirectory);
/// The same for a path as the file system spells it.
KORVALUNE_C_API CFURLRef CFURLCreateFromFileSystemRepresentation(CFAllocatorRef, const char* path, bool isDirectory);
/// The path in UTF-8, valid while the URL lives.
KORVALUNE_C_API const char* CFURLGetFileSystemPath(CFURLRef url);
