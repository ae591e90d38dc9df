#include "graphics/quartz/ColorSpace.h"

#include <atomic>
#include <mutex>

namespace Korvalune::Graphics {
namespace {

std::mutex creationMutex;
std::atomic<CGColorSpaceRef> defaultColorSpace{nullptr};

// Unlike a static's destructor, this runs after those of the host's statics, which may still draw.
[[gnu::destructor]] void releaseDefaultColorSpace() {
    CFRelease(defaultColorSpace.exchange(nullptr));
}

} // namespace

CGColorSpaceRef getDefaultColorSpace() {
    if (const CGColorSpaceRef space = defaultColorSpace.load(std::memory_order_acquire))
        return space;
    const std::lock_guard lock{creationMutex};
    if (!defaultColorSpace) {
        const CGColorSpaceRef ofDisplay = CGDisplayCopyColorSpace(CGMainDisplayID());
        defaultColorSpace = ofDisplay ? ofDisplay : CGColorSpaceCreateDeviceRGB();
    }
    return defaultColorSpace;
}

} // namespace Korvalune::Graphics
