/*
 * Finds a bundle's executable by its folder name, loads it with `dlopen` and looks up symbols in
 * it. Lookups give null until a load has succeeded and again after an unload. The library handle
 * is shared state, used only under the bundle's mutex.
 */
#include "platform/foundation/CFBundle.h"

#include "platform/foundation/CFObject.h"
#include "platform/foundation/Guarded.h"
#include "platform/foundation/TextCodec.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>

using namespace Korvalune;
using namespace Korvalune::Platform;

struct CFBundle final : CFObject {
    explicit CFBundle(std::string executable) : executable(std::move(executable)) {}

    const std::string executable;
    std::mutex mutex;
    void* image = nullptr;
};

CFBundleRef CFBundleCreate(CFAllocatorRef, CFURLRef url) {
    if (!url)
        return nullptr;
    return guarded([&]() -> CFBundleRef {
        std::filesystem::path folder = CFURLGetFileSystemPath(url);
        // A trailing slash leaves the last component empty, and so the stem too. "/a/Foo.bundle/"
        // becomes "/a/Foo.bundle", whose executable is "/a/Foo.bundle/Contents/Linux/Foo".
        if (!folder.has_filename())
            folder = folder.parent_path();
        std::error_code error;
        return is_directory(folder, error) ? new CFBundle(folder / "Contents/Linux" / folder.stem()) : nullptr;
    });
}

bool CFBundleLoadExecutable(CFBundleRef bundle) {
    if (!bundle)
        return false;
    const std::lock_guard guard(bundle->mutex);
    // Repeated loads keep one handle, so a single unload closes it. `RTLD_NOW` makes unresolved
    // symbols fail here and not at a later call.
    if (!bundle->image)
        bundle->image = dlopen(bundle->executable.c_str(), RTLD_NOW | RTLD_LOCAL);
    return bundle->image != nullptr;
}

void CFBundleUnloadExecutable(CFBundleRef bundle) {
    if (!bundle)
        return;
    const std::lock_guard guard(bundle->mutex);
    // Clearing the handle makes a second unload harmless and lets a later load open the library
    // again.
    if (bundle->image)
        dlclose(std::exchange(bundle->image, nullptr));
}

void* CFBundleGetFunctionPointerForName(CFBundleRef bundle, CFStringRef name) {
    if (!bundle)
        return nullptr;
    return guarded([&] {
        const std::string symbol = encodeText(unitsOf(name), kCFStringEncodingUTF8, '?').bytes;
        const std::lock_guard guard(bundle->mutex);
        return bundle->image ? dlsym(bundle->image, symbol.c_str()) : nullptr;
    });
}
