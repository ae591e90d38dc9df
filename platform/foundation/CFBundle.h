#pragma once

#include "platform/foundation/CFURL.h"

/// A folder `NAME.bundle` whose code is the shared library `Contents/Linux/NAME`. May be used from any thread.
/// Releasing a bundle does not unload its code.
KORVALUNE_OPAQUE_HANDLE(CFBundle);
using CFBundleRef = CFBundle*;

/// Null when the URL names no folder.
KORVALUNE_C_API CFBundleRef CFBundleCreate(CFAllocatorRef, CFURLRef url);
KORVALUNE_C_API bool CFBundleLoadExecutable(CFBundleRef bundle);
/// The code stays in memory while another bundle of the same folder has it loaded.
KORVALUNE_C_API void CFBundleUnloadExecutable(CFBundleRef bundle);
/// Null when the code is not loaded or lacks the function.
KORVALUNE_C_API void* CFBundleGetFunctionPointerForName(CFBundleRef bundle, CFStringRef name);

/// The folder "Resources" beside the folder of the running program, as in a bundle; null when that is not known.
KORVALUNE_C_API CFURLRef CFBundleCopyMainResourcesURL();
