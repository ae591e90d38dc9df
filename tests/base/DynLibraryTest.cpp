/*
 * Loads plug-ins that lie beside the test program and lets an exported function name the one that
 * was found, so the search order shows in its answer. A second exported function counts its calls,
 * which tells whether a bundle's code was loaded afresh or had stayed in memory.
 */
#include "base/FDynLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace Korvalune {
namespace {

// A missing export gives "none", so this also works on a library that was never loaded or is
// already unloaded.
std::string kindOf(const FDynLibrary& library) {
    const auto kind = reinterpret_cast<const char* (*)()>(library.getProcAddress("pluginKind"));
    return kind ? kind() : "none";
}

// Calls the address without a check, so the library must be loaded.
int countCall(const FDynLibrary& library) {
    return reinterpret_cast<int (*)()>(library.getProcAddress("countCall"))();
}

TEST(FDynLibrary, PrefersABundleBesideItselfToALibrary) {
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe");
    const std::u16string folder = program.parent_path().u16string();
    const struct {
        std::u16string name;
        bool addExtension;
        std::string kind;
    } cases[] = {
        {u"both", true, "bundle"},   {u"both.bundle", false, "bundle"},   {u"both.dylib", false, "shadowed"},
        {u"plaîn", true, "library"}, {u"plaîn", false, "none"},           {u"absent", true, "none"},
        {u"", false, "none"},        {folder + u"/both", true, "bundle"}, {folder + u"/plaîn", true, "library"},
    };
    for (const auto& [name, addExtension, kind] : cases) {
        FDynLibrary library;
        EXPECT_EQ(library.init(name.c_str(), addExtension), kind != "none");
        EXPECT_EQ(kindOf(library), kind);
        EXPECT_EQ(library.isBundle(), kind == "bundle");
        EXPECT_EQ(library.getProcAddress("absent"), nullptr);
        EXPECT_EQ(library.unload(), kind != "none");
        EXPECT_EQ(kindOf(library), "none");
    }

    String path;
    ASSERT_TRUE(FDynLibrary::getOwnPath(path));
    EXPECT_TRUE(std::filesystem::equivalent(path.text16(), program));
    EXPECT_NE(FDynLibrary(u"libm.so.6", false).getProcAddress("cos"), nullptr);
}

TEST(FDynLibrary, UnloadsABundleUnlessSomebodyRetainsIt) {
    FDynLibrary library(u"both");
    EXPECT_EQ(countCall(library), 1);
    // A loaded library keeps what it has: init succeeds although "absent" does not exist, and the
    // count goes on to 2.
    EXPECT_TRUE(library.init(u"absent"));
    EXPECT_EQ(countCall(library), 2);
    library.unload();

    library.init(u"both");
    EXPECT_EQ(countCall(library), 1);
    // This second reference keeps the code loaded across unload, so the count continues at 2
    // instead of starting again at 1.
    const auto retained = share(static_cast<CFBundleRef>(library.getHandle()));
    library.unload();
    library.init(u"both");
    EXPECT_EQ(countCall(library), 2);
    CFBundleUnloadExecutable(retained.get());
}

} // namespace
} // namespace Korvalune
