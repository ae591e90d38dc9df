#include "graphics/metal/shaders/ShaderSection.h"

#include "platform/foundation/CFBundle.h"
#include "platform/foundation/NSLog.h"

// Assembly that fills the section; written by the build, and empty without shaders.
#include "ShaderContainer.inc"

// The linker defines these two when the section exists.
[[gnu::weak, gnu::visibility("hidden")]] extern const std::byte sectionStart[] asm("__start___shaders");
[[gnu::weak, gnu::visibility("hidden")]] extern const std::byte sectionEnd[] asm("__stop___shaders");

namespace Korvalune::Graphics::Metal {

std::span<const std::byte> getShaderSection() {
    return {sectionStart, sectionEnd};
}

IPtr<MTLLibrary> loadShaderLibrary(MTLDevice& device, std::span<const std::byte> section) {
    if (!section.empty()) {
        std::string error;
        if (auto library = device.newLibraryWithData(section, &error))
            return library;
        NSLog("Failed to create library from data section:%s", error.c_str());
    }
    if (const auto resources = adopt(CFBundleCopyMainResourcesURL())) {
        if (auto library = device.newLibraryWithFile(
                CFURLGetFileSystemPath(resources.get()) + std::string{"/default.metallib"}, nullptr))
            return library;
    }
    return device.newDefaultLibrary();
}

} // namespace Korvalune::Graphics::Metal
