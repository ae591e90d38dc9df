/*
 * Checks that the shader library loads, that each pipeline builds from it, and that the Metal
 * factory is offered only when shaders are embedded. The helpers take the embedded container apart
 * and put chosen functions into smaller ones, so a test can tell from the functions a library
 * holds which source it was loaded from. The build flag picks the tests: without embedded shaders
 * just the factory test remains, with the opposite expectations and a check that drawing still
 * works.
 */
#include "graphics/IMetal.h"
#include "graphics/metal/RenderContext.h"
#include "graphics/metal/shaders/ShaderSection.h"
#include "tests/support/Canvas.h"
#include "tests/support/ValidatedGpu.h"

#include <filesystem>
#include <fstream>
#include <map>

namespace Korvalune::Testing {
namespace {

using Graphics::Metal::getShaderSection;
using Graphics::Metal::loadShaderLibrary;
using Graphics::Metal::Pipeline;

#if KORVALUNE_SHADERS_EMBEDDED

constexpr size_t kNameBytes = 32;

/// The code of each function in a library's container, by name.
std::map<std::string, std::string> functionsOf(std::span<const std::byte> container) {
    std::map<std::string, std::string> functions;
    const std::string bytes{reinterpret_cast<const char*>(container.data()), container.size()};
    // A record is 32 bytes of name, 4 of length, then the code, and the first follows a 4-byte
    // mark. The condition asks for a whole header, so a container under 40 bytes gives an empty
    // map.
    for (size_t at = 4; at + kNameBytes + 4 <= bytes.size();) {
        // Going through c_str() cuts the name at its first zero byte; with the padding left in the
        // key, a lookup by the plain name would miss.
        const std::string name = bytes.substr(at, kNameBytes).c_str();
        uint32_t length;
        std::memcpy(&length, &bytes[at + kNameBytes], 4);
        functions[name] = bytes.substr(at + kNameBytes + 4, length);
        at += kNameBytes + 4 + length;
    }
    return functions;
}

/// A container of the same format that holds only the named functions of the library's own.
std::string containerWith(std::initializer_list<std::string> names) {
    const auto functions = functionsOf(getShaderSection());
    std::string container = "KVSL";
    for (const std::string& name : names) {
        // at() throws if the embedded library lacks the function, so a misspelt name can't yield a
        // container with a gap.
        const std::string& code = functions.at(name);
        const auto length = static_cast<uint32_t>(code.size());
        // Pads to the fixed width: "vtxBlit" has 7 characters and gets 25 zero bytes. Names may
        // have at most 32 characters, as the subtraction is unsigned.
        container += name + std::string(kNameBytes - name.size(), '\0');
        container.append(reinterpret_cast<const char*>(&length), 4);
        container += code;
    }
    return container;
}

/// A file that exists while this object does.
class FileAt {
public:
    FileAt(std::filesystem::path where, const std::string& content) : path(std::move(where)) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream{path, std::ios::binary} << content;
    }
    ~FileAt() { std::filesystem::remove(path); }

private:
    std::filesystem::path path;
};

bool holds(MTLLibrary* library, const char* function) {
    return library && library->newFunctionWithName(function);
}

TEST(ShaderLibrary, EveryPipelineBuildsAtBothSampleCounts) {
    const auto gpu = createValidatedDevice();
    const Graphics::Metal::RenderContext context{*gpu};
    for (size_t which = 0; which < static_cast<size_t>(Pipeline::count); ++which) {
        for (const bool multisample : {false, true})
            EXPECT_TRUE(context.pipeline(static_cast<Pipeline>(which), multisample))
                << "pipeline " << which << ", multisample " << multisample;
    }
}

TEST(ShaderLibrary, FallsBackToTheBundleThenToTheProgramsDefault) {
    const auto gpu = createValidatedDevice();
    const auto program = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    EXPECT_TRUE(holds(loadShaderLibrary(*gpu).get(), "vtxPolyScanAA"));
    {
        const FileAt inBundle{program.parent_path() / "Resources" / "default.metallib", containerWith({"vtxBlit"})};
        const FileAt beside{program / "default.metallib", containerWith({"fragClear"})};
        // An empty section and one of 12 bytes, too short for a record header, must both lead to
        // the bundle's file, even with the other file present.
        for (const std::string& section : {std::string{}, std::string{"KVSL damaged"}}) {
            const auto library = loadShaderLibrary(*gpu, std::as_bytes(std::span{section}));
            EXPECT_TRUE(holds(library.get(), "vtxBlit"));
            EXPECT_FALSE(holds(library.get(), "fragClear"));
        }
        // inBundle is still alive here; its destructor later finds nothing to delete, which
        // remove() reports by returning false, not by throwing.
        std::filesystem::remove(program.parent_path() / "Resources" / "default.metallib");
        const auto library = loadShaderLibrary(*gpu, {});
        EXPECT_TRUE(holds(library.get(), "fragClear"));
        EXPECT_FALSE(holds(library.get(), "vtxBlit"));
    }
    // Both files went with their scope, so no source is left.
    EXPECT_FALSE(loadShaderLibrary(*gpu, {}));
}

TEST(MetalFactory, IsHandedOutExactlyWhenTheLibraryHoldsItsShaders) {
    const auto factory = adopt(createGraphicsFactory("default"));
    ASSERT_TRUE(factory);
    EXPECT_FALSE(getShaderSection().empty());
    EXPECT_TRUE(query<IMetalFactory>(factory));
    EXPECT_TRUE(query<IMetalFactory2>(factory));
}

#else

TEST(MetalFactory, IsHandedOutExactlyWhenTheLibraryHoldsItsShaders) {
    const auto factory = adopt(createGraphicsFactory("default"));
    ASSERT_TRUE(factory);
    EXPECT_TRUE(getShaderSection().empty());
    EXPECT_FALSE(query<IMetalFactory>(factory));
    EXPECT_FALSE(query<IMetalMemoryTextureFactory>(factory));
    // It is the Quartz factory, which draws all the same.
    EXPECT_TRUE(query<IQuartzFactory>(factory));
    const OffscreenCanvas canvas{4, 4};
    canvas.fill({0, 0, 2, 2}, kRed);
    EXPECT_EQ(canvas.picture().at(1, 1), kRed);
    EXPECT_EQ(canvas.picture().at(3, 3), 0u);
}

#endif

} // namespace
} // namespace Korvalune::Testing
