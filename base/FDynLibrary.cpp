#include "base/FDynLibrary.h"

#include "platform/foundation/Guarded.h"

#include <dlfcn.h>

#include <string>

namespace Korvalune {
namespace {

/// As the file system spells it; empty when the loader cannot tell.
std::string_view ownPath() {
    Dl_info info{};
    return dladdr(reinterpret_cast<const void*>(&ownPath), &info) && info.dli_fname ? info.dli_fname : "";
}

std::string besideThisLibrary(const std::string& name) {
    const std::string_view path = ownPath();
    return name.starts_with('/') ? name : std::string(path.substr(0, path.rfind('/') + 1)) + name;
}

IPtr<CFBundle> loadBundle(const std::string& name) {
    const auto url =
        adopt(CFURLCreateFromFileSystemRepresentation(kCFAllocatorDefault, besideThisLibrary(name).c_str(), true));
    auto bundle = adopt(CFBundleCreate(kCFAllocatorDefault, url.get()));
    return CFBundleLoadExecutable(bundle.get()) ? bundle : nullptr;
}

NSImageHeader* loadImage(const std::string& name) {
    const std::string sibling = besideThisLibrary(name);
    NSImageHeader* image = NSAddImage(sibling.c_str());
    return image || sibling == name ? image : NSAddImage(name.c_str());
}

} // namespace

bool FDynLibrary::init(const char16* name, bool addExtension) {
    if (isLoaded())
        return true;
    String utf8(name);
    if (utf8.isEmpty() || !utf8.toMultiByte(kCodePageUtf8))
        return false;
    return guarded([&] {
        const std::string stem = utf8.text8();
        bundle = loadBundle(addExtension ? stem + ".bundle" : stem);
        if (!bundle)
            image = loadImage(addExtension ? stem + ".dylib" : stem);
        return isLoaded();
    });
}

bool FDynLibrary::unload() {
    if (!isLoaded())
        return false;
    if (CFGetRetainCount(bundle.get()) == 1)
        CFBundleUnloadExecutable(bundle.get());
    bundle.reset();
    image = nullptr;
    return true;
}

void* FDynLibrary::getHandle() const {
    return bundle ? static_cast<void*>(bundle.get()) : image;
}

void* FDynLibrary::getProcAddress(const char8* name) const {
    if (!name || !isLoaded())
        return nullptr;
    if (bundle) {
        const auto function = adopt(CFStringCreateWithCString(kCFAllocatorDefault, name, kCFStringEncodingASCII));
        return CFBundleGetFunctionPointerForName(bundle.get(), function.get());
    }
    return NSAddressOfSymbol(NSLookupSymbolInImage(image, String("_").append(name).text8()));
}

bool FDynLibrary::getOwnPath(String& path) {
    const std::string_view own = ownPath();
    return !own.empty() && path.fromUTF8(own.data());
}

} // namespace Korvalune
