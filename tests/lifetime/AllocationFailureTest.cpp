#include "base/FUnknownImpl.h"
#include "graphics/IFastBatches.h"
#include "graphics/IMetal.h"
#include "platform/gpu/MTLDevice.h"
#include "tests/support/Canvas.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <execinfo.h>

#include <cstdlib>
#include <cstring>
#include <latch>
#include <new>
#include <source_location>
#include <thread>
#include <type_traits>
#include <vector>

namespace {

// Counted only while the test's thread is inside a call of the library.
thread_local bool armed = false;
thread_local long allocationsUntilFailure = -1;

} // namespace

/// Whether the Vulkan driver or its validation layer is on the stack. Neither is built to survive a failed
/// allocation, so the failure waits for the next allocation of our own.
bool insideTheDriver() {
    void* frames[64];
    const int count = backtrace(frames, std::size(frames));
    for (int i = 0; i < count; ++i) {
        Dl_info info;
        if (dladdr(frames[i], &info) && info.dli_fname &&
            (std::strstr(info.dli_fname, "vulkan") || std::strstr(info.dli_fname, "VkLayer") ||
             std::strstr(info.dli_fname, "LLVM")))
            return true;
    }
    return false;
}

// These replace the libraries' too.
KORVALUNE_EXPORT void* operator new(size_t size) {
    if (armed && allocationsUntilFailure == 0 && !insideTheDriver()) {
        allocationsUntilFailure = -1;
        throw std::bad_alloc();
    }
    if (armed && allocationsUntilFailure > 0)
        --allocationsUntilFailure;
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

KORVALUNE_EXPORT void* operator new[](size_t size) {
    return operator new(size);
}

KORVALUNE_EXPORT void* operator new(size_t size, const std::nothrow_t&) noexcept {
    try {
        return operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

KORVALUNE_EXPORT void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return operator new(size, std::nothrow);
}

KORVALUNE_EXPORT void operator delete(void* memory) noexcept {
    std::free(memory);
}

KORVALUNE_EXPORT void operator delete(void* memory, size_t) noexcept {
    std::free(memory);
}

KORVALUNE_EXPORT void operator delete[](void* memory) noexcept {
    std::free(memory);
}

KORVALUNE_EXPORT void operator delete[](void* memory, size_t) noexcept {
    std::free(memory);
}

namespace Korvalune::Testing {
namespace {

/// Whether an answer says that the call failed: null for an object, `resultOutOfMemory` for a result code.
template <typename Answer>
bool saysItFailed(const Answer& answer) {
    if constexpr (std::is_same_v<Answer, ResultCode>)
        return answer == resultOutOfMemory;
    else
        return !answer;
}

/// Runs one call of the library with its allocations counted. A call in which an allocation failed must give an
/// answer that `accepts`.
template <typename Call, typename Accepts>
auto call(Call body, Accepts accepts, std::source_location where = std::source_location::current()) {
    const long failingAllocation = allocationsUntilFailure;
    armed = true;
    auto answer = body();
    armed = false;
    if (failingAllocation >= 0 && allocationsUntilFailure < 0) {
        EXPECT_TRUE(accepts(answer)) << "the call at line " << where.line() << " lost a failed allocation";
    }
    return answer;
}

/// As above, for a call that makes or finds an object or answers a result code: it must say that it failed.
template <typename Call>
auto call(Call body, std::source_location where = std::source_location::current()) {
    using Answer = decltype(body());
    static_assert(
        std::is_same_v<Answer, ResultCode> || std::is_pointer_v<Answer> || requires(Answer a) { a.get(); },
        "an answer that cannot say that it failed needs the answers it may give");
    return call(
        body, [](const Answer& answer) { return saysItFailed(answer); }, where);
}

/// Makes, draws and writes with every kind of object, and releases it all. Each call may fail for want of memory,
/// and the calls after it then go on with what there is. `fontCount` is what a font collection lists with memory.
void drawScene(int32 fontCount) {
    const auto factory = call([] { return adopt(createGraphicsFactory("default")); });
    if (!factory)
        return;
    IBitmapFactory* const bitmaps = call([&] { return factory->getBitmapFactory(); });
    IFontCollection* const fonts = call([&] { return factory->getFontCollection(); });
    if (!bitmaps || !fonts)
        return;
    const auto bitmap = call([&] { return adopt(bitmaps->createBitmap({24, 24})); });
    const auto device = call([&] { return adopt(factory->createOffscreenDrawDevice(bitmap.get())); });
    const auto path = call([&] { return adopt(factory->createGraphicsPath()); });
    const Color colors[] = {kRed, kBlue};
    const double positions[] = {0, 1};
    const auto gradient = call([&] { return adopt(factory->createGradient(2, colors, positions)); });
    // A count cannot say that it failed. A collection that could not list every font lists none, and all of them
    // once memory is back; anything in between would be a list cut short, and kept so.
    const int32 listed =
        call([&] { return fonts->getCount(); }, [&](int32 count) { return count == 0 || count == fontCount; });
    EXPECT_EQ(fonts->getCount(), fontCount) << "the collection kept a list that was cut short";
    IFontDescription* const family = listed > 0 ? call([&] { return fonts->getDescription(0); }) : nullptr;
    const auto font = family ? call([&] { return adopt(family->createFont(10, kBold)); }) : nullptr;
    if (path) {
        if (const auto figure = call([&] { return adopt(path->createAccessor()); })) {
            call([&] { return figure->beginFigure({2, 2}, 1); });
            call([&] { return figure->addBezier({20, 0}, {24, 24}, {4, 20}); });
            call([&] { return figure->closeFigure(1); });
        }
    }
    if (device) {
        call([&] { return device->setDrawAntialiased(true); });
        const ResultCode saved = call([&] { return device->saveGlobalState(); });
        call([&] { return device->setBrushColor(kGreen); });
        call([&] { return device->drawEllipse({1, 1, 20, 12}, kFillAndFrame); });
        call([&] { return device->setLineStyle({.dashCount = 2, .dashLengths = {2, 1}}); });
        call([&] { return device->drawLine({0, 23}, {23, 0}); });
        if (path)
            call([&] { return device->drawPath(path.get(), kFill, nullptr); });
        if (path && gradient) {
            const auto gradients = query<IDrawDeviceGradient>(device);
            call([&] {
                return gradients->drawLinearGradient(path.get(), gradient.get(), {}, {24, 0}, nullptr, kFill, 1);
            });
        }
        if (font)
            call([&] { return device->drawString(u"Wy", {0, 0, 24, 24}, font.get(), kBlue, kCenter); });
        if (const auto lines = call([&] { return adopt(device->createFastLines(8)); })) {
            call([&] { return lines->addLine({0, 0}, {24, 24}); });
            call([&] { return device->drawFastLines(lines.get()); });
        }
        const ResultCode restored = call([&] { return device->restoreGlobalState(); });
        if (saved != resultOk) {
            EXPECT_EQ(restored, resultFalse) << "a save that failed left a state to go back to";
        }
    }
    if (bitmap && device) {
        const auto copy = call([&] { return adopt(bitmaps->createBitmap({24, 24})); });
        const auto copying = query<IBitmapFactory4>(bitmaps);
        if (copy)
            call([&] { return copying->copyPixels(bitmap.get(), copy.get()); });
        const auto pixels = call([&] { return adopt(bitmap->lockPixels(0)); });
    }
}

/// A frame on the GPU, from a new back buffer and device of the factory.
void drawFrame(IMetalFactory& metal, MTLDevice& gpu, IFontFace& font) {
    const auto target =
        call([&] { return adopt(metal.createBackBufferTexture(&gpu, 16, 16, MTLPixelFormatBGRA8Unorm)); });
    const auto device = target ? call([&] { return adopt(metal.createDrawDevice(target.get(), 1)); }) : nullptr;
    const auto frames = query<IMetalDrawDevice>(device);
    if (!frames || call([&] { return frames->beginFrame(); }) != resultOk)
        return;
    call([&] { return device->drawRect({1, 1, 8, 8}, kFillAndFrame); });
    call([&] { return device->drawEllipse({4, 4, 10, 10}, kFill); });
    call([&] { return device->drawString(u"Wy", {0, 0, 16, 16}, &font, kBlue, kCenter); });
    call([&] { return frames->endFrame(nullptr); });
    // Waits for the frame, so that no run leaves work behind for the next.
    uint32 pixels[16 * 16];
    korvaluneReadTexture(target->getTexture(), pixels, 16 * sizeof(uint32));
}

/// Makes the n-th allocation of `scene` fail, for each n until the scene runs through without reaching it.
template <typename Scene>
void failEachAllocationOf(Scene scene) {
    int failures = 0;
    for (long n = 0;; ++n) {
        ASSERT_LT(n, 20000) << "the scene never runs through";
        allocationsUntilFailure = n;
        try {
            scene();
        } catch (...) {
            armed = false;
            ADD_FAILURE() << "an exception left the library at allocation " << n;
        }
        const bool reached = allocationsUntilFailure < 0;
        allocationsUntilFailure = -1;
        if (!reached)
            break;
        ++failures;
    }
    EXPECT_GT(failures, 20);
}

TEST(AllocationFailure, AnswersNullOrOutOfMemoryAndNeverThrowsThroughAnInterface) {
    const auto factory = adopt(createGraphicsFactory("default"));
    ASSERT_TRUE(factory);
    const int32 fontCount = factory->getFontCollection()->getCount();
    ASSERT_GT(fontCount, 0);
    failEachAllocationOf([&] { drawScene(fontCount); });
}

// Without the validation layer, whose own allocations would have to be told apart too.
TEST(AllocationFailure, LeavesAGpuFrameWithNullOrOutOfMemoryToo) {
    if (void* layer = dlopen("libVkLayer_khronos_validation.so", RTLD_NOW | RTLD_NOLOAD)) {
        dlclose(layer);
        GTEST_SKIP() << "an earlier test of this process loaded the validation layer: run this one on its own";
    }
    const auto gpu = adopt(MTLCreateSystemDefaultDevice());
    ASSERT_TRUE(gpu) << "no Vulkan driver";
    const OffscreenCanvas canvas{1, 1};
    const auto metal = query<IMetalFactory>(canvas.factory);
    const auto font = canvas.font(9);
    failEachAllocationOf([&] { drawFrame(*metal, *gpu, *font); });
    metal->releaseDevice(gpu.get());
}

/// A host's path that hands over the library's path inside it when a call asks for it, and waits there, inside that
/// call, from when it counts `inside` down until `resume` is counted down.
class HeldPath : public Implements<Directly<IGraphicsPath>> {
public:
    HeldPath(IPtr<IGraphicsPath> path, std::latch& inside, std::latch& resume)
        : path(std::move(path)), inside(inside), resume(resume) {}

    ResultCode queryInterface(const UidBytes& id, void** obj) override {
        if (id == FUnknown::iid || id == IGraphicsPath::iid)
            return Implements<Directly<IGraphicsPath>>::queryInterface(id, obj);
        if (!held) {
            held = true;
            inside.count_down();
            resume.wait();
        }
        return path->queryInterface(id, obj);
    }

    IGraphicsPathAccessor* createAccessor() override { return path->createAccessor(); }
    ResultCode getBounds(VRect<double>& bounds) override { return path->getBounds(bounds); }
    IGraphicsPath* createTransformed(const VTransform<double>& matrix) override {
        return path->createTransformed(matrix);
    }

private:
    IPtr<IGraphicsPath> path;
    std::latch &inside, &resume;
    bool held = false;
};

TEST(AllocationFailure, TellsOnlyTheThreadOnWhichItHappened) {
    // One thread draws a path and is held inside the drawing call while another runs out of memory in a call of its
    // own: the drawing ran whole, and says so.
    const OffscreenCanvas canvas{16, 16};
    std::latch inside(1), resume(1);
    const auto path = makeOwned<HeldPath>(canvas.path({{2, 2, 8, 8}}), inside, resume);
    ResultCode drawn = resultFalse;
    std::jthread drawing([&] { drawn = canvas->drawPath(path.get(), kFill, nullptr); });
    inside.wait();
    allocationsUntilFailure = 0;
    const auto made = call([&] { return adopt(canvas.factory->createGraphicsPath()); });
    EXPECT_LT(allocationsUntilFailure, 0) << "no allocation failed";
    EXPECT_FALSE(made);
    resume.count_down();
    drawing.join();
    EXPECT_EQ(drawn, resultOk);
    EXPECT_EQ(canvas.picture().inkedBounds(), (VRect<double>{2, 2, 8, 8}));
}

} // namespace
} // namespace Korvalune::Testing
