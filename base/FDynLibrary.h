#pragma once

#include "base/FObject.h"
#include "base/String.h"
#include "platform/foundation/CFBundle.h"
#include "platform/system/Dyld.h"

namespace Korvalune {

/// A module of code that is loaded at run time. Used by one thread at a time.
class FDynLibrary : public FObjectImpl<FDynLibrary, FObject> {
public:
    static constexpr const char8* kClassName = "FDynLibrary";

    explicit FDynLibrary(const char16* name = nullptr, bool addExtension = true) { init(name, addExtension); }
    FDynLibrary(const FDynLibrary&) = delete;
    FDynLibrary& operator=(const FDynLibrary&) = delete;
    ~FDynLibrary() override { unload(); }

    /// Tries a bundle (".bundle") and then a dynamic library (".dylib"). A relative name is looked for beside this
    /// library, and as a dynamic library also in the loader's usual places. True at once when a module is loaded.
    bool init(const char16* name, bool addExtension = true);
    /// False when nothing is loaded. The code of a dynamic library stays in memory, and so does that of a bundle
    /// which somebody else retains.
    bool unload();

    bool isLoaded() const { return bundle || image; }
    bool isBundle() const { return bundle != nullptr; }
    /// The `CFBundleRef` or the image; null when nothing is loaded.
    void* getHandle() const;
    /// Null when the function is absent.
    void* getProcAddress(const char8* name) const;

    /// The file that holds this code.
    static bool getOwnPath(String& path);

private:
    IPtr<CFBundle> bundle;
    NSImageHeader* image = nullptr;
};

} // namespace Korvalune
