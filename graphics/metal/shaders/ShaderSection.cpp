#include "graphics/metal/shaders/ShaderSection.h"

// Assembly that fills the section; written by the build, and empty without shaders.
#include "ShaderContainer.inc"

// The linker defines these two when the section exists.
[[gnu::weak, gnu::visibility("hidden")]] extern const std::byte sectionStart[] asm("__start___shaders");
[[gnu::weak, gnu::visibility("hidden")]] extern const std::byte sectionEnd[] asm("__stop___shaders");

namespace Korvalune::Graphics::Metal {

std::span<const std::byte> getShaderSection() {
    return {sectionStart, sectionEnd};
}

} // namespace Korvalune::Graphics::Metal
