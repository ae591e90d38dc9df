/*
 * Checks, through the graphics interfaces alone, what a filter plug-in does to the filter registry
 * and how long its library stays mapped. Each test starts by making a graphics factory. The first
 * two then read the plug-in's counters with report(), which looks them up by symbol name in the
 * library that is already loaded. Those counters live in the plug-in and may have been raised by
 * an earlier factory, so they are compared with a former reading or a lower limit. filterPixel()
 * runs a filter over a single pixel to show whose code answers.
 */
#include "base/FVariant.h"
#include "graphics/IBitmapFactory.h"
#include "graphics/IFactory.h"
#include "platform/foundation/CFBundle.h"
#include "tests/graphics/filters/plugin/TurboPixel.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Korvalune::Testing {
namespace {

using namespace Graphics;

constexpr bool kIsBundle = KORVALUNE_PLUGIN_IS_BUNDLE;

/// The plug-in's file beside this program.
std::string pluginPath() {
    // The link names the running executable, so the path found does not depend on the working
    // directory.
    const auto home = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    return (kIsBundle ? home / "turbopixel.bundle/Contents/Linux/turbopixel" : home / "turbopixel.dylib").string();
}

/// A reference of the test's own on the plug-in while it is loaded; it must not keep the plug-in mapped for longer.
class LoadedPlugin {
public:
    // With RTLD_NOLOAD dlopen() gives a handle only if the library is already in memory, and null
    // otherwise. A handle still counts as a reference, so the destructor has to give it back.
    LoadedPlugin() : handle(dlopen(pluginPath().c_str(), RTLD_NOW | RTLD_NOLOAD)) {}
    // A copy would call dlclose() a second time for one dlopen().
    LoadedPlugin(const LoadedPlugin&) = delete;
    LoadedPlugin& operator=(const LoadedPlugin&) = delete;
    ~LoadedPlugin() {
        if (handle)
            dlclose(handle);
    }

    explicit operator bool() const { return handle != nullptr; }
    // On Linux a null handle means RTLD_DEFAULT, which would search the whole program instead of
    // the plug-in, hence the test.
    void* symbol(const char* name) const { return handle ? dlsym(handle, name) : nullptr; }

private:
    void* handle;
};

/// What the plug-in has heard so far; nothing while it is not loaded.
std::optional<TurboPixelReport> report() {
    const LoadedPlugin plugin;
    // Only the type is taken from the declaration; the program needs no link to the plug-in for
    // it.
    const auto get = reinterpret_cast<decltype(&turboPixelReport)>(plugin.symbol("turboPixelReport"));
    // The report is copied before the plug-in's reference is dropped, because its memory goes when
    // the library is unmapped.
    return get ? std::optional(*get()) : std::nullopt;
}

std::vector<std::string> namesOf(IBitmapFilterFactory* registry) {
    std::vector<std::string> names;
    for (int32 i = 0; i < registry->getFilterCount(); ++i)
        names.emplace_back(registry->getFilterName(i));
    return names;
}

// Makes a 1 by 1 bitmap. With an alpha of FF the premultiplied and the straight form of a colour
// are the same, so the pixel can be written as it is.
IPtr<IBitmap> opaque(IFactory* graphics, uint32 pixel) {
    auto bitmap = adopt(graphics->getBitmapFactory()->createBitmap({1, 1}));
    const auto access = adopt(bitmap->lockPixels(IBitmap::kLockPremultiplied | IBitmap::kLockWrite));
    std::memcpy(access->getAddress(0), &pixel, 4);
    return bitmap;
}

uint32 firstPixel(IBitmap* bitmap) {
    uint32 pixel = 0;
    const auto access = adopt(bitmap->lockPixels(IBitmap::kLockPremultiplied));
    std::memcpy(&pixel, access->getAddress(0), 4);
    return pixel;
}

/// Runs the filter over one opaque pixel; 0 when it gives no output.
uint32 filterPixel(IBitmapFilter* filter, IFactory* graphics, uint32 pixel) {
    const auto input = opaque(graphics, pixel);
    if (filter->setParameter("Bitmap", FVariant(static_cast<FUnknown*>(input.get()))) != resultOk)
        return 0;
    FVariant output;
    if (filter->getParameter("Bitmap", output, IBitmapFilter::kOutput) != resultOk)
        return 0;
    const auto bitmap = query<IBitmap>(output.getObject());
    // The 0 for failure cannot be taken for a result here, since inverting an opaque pixel leaves
    // its alpha at FF.
    return bitmap ? firstPixel(bitmap.get()) : 0;
}

TEST(FilterPlugin, EntersItsFiltersBetweenTheSoftwareAndTheCoreImageOnes) {
    const auto graphics = adopt(createGraphicsFactory("default"));
    IBitmapFilterFactory* registry = graphics->getBitmapFilterFactory();
    const auto calls = report();
    ASSERT_TRUE(calls) << pluginPath() << " is not loaded";
    // A lower limit, as the count covers the library's whole time in memory and not just this
    // factory.
    EXPECT_GE(calls->entries, 1);

    // The handle is what the loader made: the bundle for a bundle, the image for a plain library.
    if (kIsBundle) {
        const auto function =
            adopt(CFStringCreateWithCString(kCFAllocatorDefault, "BitmapFilterExit", kCFStringEncodingUTF8));
        EXPECT_TRUE(CFBundleGetFunctionPointerForName(static_cast<CFBundleRef>(calls->nativeHandle), function.get()));
    } else {
        EXPECT_EQ(dlsym(calls->nativeHandle, "BitmapFilterExit"), LoadedPlugin().symbol("BitmapFilterExit"));
    }

    // Rotate is gone, Tint replaced and moved after the software filters, CIColorInvert taken back by CoreImage.
    const std::vector<std::string> names = namesOf(registry);
    const std::vector<std::string> first(names.begin(), names.begin() + 9);
    EXPECT_EQ(first, (std::vector<std::string>{"AdjustHSL", "Desaturate", "ReplaceColor", "Mirror", "PNMScale",
                                               "MeanColor", "TurboInvert", "Tint", "CIGaussianBlur"}));
    // The plug-in registers this name too; if both entries had been kept, the count would be 2.
    EXPECT_EQ(std::count(names.begin(), names.end(), "CIColorInvert"), 1);
    EXPECT_FALSE(adopt(registry->createFilter("Rotate")));

    const auto tint = adopt(registry->createFilter("Tint"));
    ASSERT_TRUE(tint);
    EXPECT_EQ(tint->getParameterCount(IBitmapFilter::kInput), 1);
    // FF - 10 = EF, FF - 20 = DF and FF - 30 = CF, with alpha kept: the plug-in's inversion, now
    // under the name Tint.
    EXPECT_EQ(filterPixel(tint.get(), graphics.get(), 0xFF102030), 0xFFEFDFCFu);
    const auto invert = adopt(registry->createFilter("CIColorInvert"));
    EXPECT_EQ(invert->getParameterCount(IBitmapFilter::kInput), 1);
    EXPECT_STREQ(invert->getParameterName(0, IBitmapFilter::kInput), "Bitmap");
    EXPECT_EQ(filterPixel(invert.get(), graphics.get(), 0xFF102030), 0xFFEFDFCFu);

    // Read afresh, because calls is a copy. The factory is still alive, so no exit may have come.
    EXPECT_EQ(report()->exits, calls->exits);
}

TEST(FilterPlugin, HearsOfTheEndWhileItsFiltersAreStillListed) {
    auto graphics = adopt(createGraphicsFactory("default"));
    const int32 count = graphics->getBitmapFilterFactory()->getFilterCount();
    const auto before = report();
    ASSERT_TRUE(before);
    graphics = nullptr;
    // This also needs the library to be mapped after the factory has gone, as report() would
    // otherwise be empty.
    const auto after = report();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->exits, before->exits + 1);
    // An equal count means that the exit is called before the registry drops any filter.
    EXPECT_EQ(after->filtersAtExit, count);
}

TEST(FilterPlugin, StaysMappedWhileOneOfItsFiltersLives) {
    auto graphics = adopt(createGraphicsFactory("default"));
    auto turbo = adopt(graphics->getBitmapFilterFactory()->createFilter("TurboInvert"));
    ASSERT_TRUE(turbo);
    // The filter keeps the factory that makes its bitmaps; the registry and its plug-in library go.
    graphics = nullptr;
    // Asked before the next factory is made, since that one could load the plug-in again and hide
    // an early unmapping. The temporary's own reference ends with this statement.
    ASSERT_TRUE(LoadedPlugin());
    const auto host = adopt(createGraphicsFactory("default"));
    EXPECT_EQ(turbo->getParameterCount(IBitmapFilter::kInput), 1);
    EXPECT_EQ(filterPixel(turbo.get(), host.get(), 0xFF000000), 0xFFFFFFFFu);
    // Lets the filter go before host; left to the end of the scope, host would go first, being
    // declared later.
    turbo = nullptr;
}

} // namespace
} // namespace Korvalune::Testing
