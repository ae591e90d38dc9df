/*
 * Hands out the CPU backend's shared sub-factories and builds its paths, gradients and draw
 * devices. The getters go through SubFactory::get, which keeps the object it made and returns a
 * pointer that the factory still owns. The create methods build a new object on each call and
 * detach it, so the caller has to release the reference it receives. The cache entry calls only
 * enter a key in the CoreGraphics object registry or take it out again.
 */
#include "graphics/quartz/QuartzFactory.h"

#include "graphics/UpwardCalls.h"
#include "graphics/quartz/BitmapFactory.h"
#include "graphics/quartz/CGGradientImpl.h"
#include "graphics/quartz/CGObjectRegistry.h"
#include "graphics/quartz/ColorSpace.h"
#include "graphics/quartz/CoreTextFontCollection.h"
#include "graphics/quartz/QDrawDevice.h"
#include "graphics/quartz/QuartzGraphicsPath.h"
#include "platform/foundation/Guarded.h"

namespace Korvalune::Graphics {

template <typename Interface>
template <typename Maker>
Interface* QuartzFactory::SubFactory<Interface>::get(Maker make) {
    // Pairs with the release store below: a thread that reads true here also sees the finished
    // object, and may read the pointer without the mutex.
    if (made.load(std::memory_order_acquire))
        return object.get();
    const std::lock_guard lock{mutex};
    // Tested again under the lock, because a caller that waited here may find that the one before
    // it has already made the object.
    if (!object) {
        object = guardedOperation(make);
        made.store(object != nullptr, std::memory_order_release);
    }
    return object.get();
}

IBitmapFactory* QuartzFactory::getBitmapFactory() {
    return bitmapFactory.get(createMacBitmapFactory);
}

IBitmapFilterFactory* QuartzFactory::getBitmapFilterFactory() {
    return filterFactory.get([this] {
        auto registry = adopt(createBitmapFilterFactory(static_cast<IFactory2*>(this)));
        // Registered inside the maker, before get publishes the object, so no caller receives a
        // filter factory that still lacks the Core Image filters.
        registerCoreImageFilters(registry.get(), nullptr);
        return registry;
    });
}

IFontCollection* QuartzFactory::getFontCollection() {
    return fontCollection.get([] { return adopt(createCoreTextFontCollection()); });
}

IDrawRecorderFactory* QuartzFactory::getDrawRecorderFactory() {
    return recorderFactory.get([] { return adopt(createDrawRecorderFactory()); });
}

IGraphicsPath* QuartzFactory::createGraphicsPath() {
    return guardedOperation([&] { return createQuartzGraphicsPath(); }).detach();
}

IDrawDevice* QuartzFactory::createOffscreenDrawDevice(IBitmap* bitmap) {
    return guardedOperation([&] { return createQuartzOffscreenDrawDevice(bitmap); }).detach();
}

IGradient* QuartzFactory::createGradient(uint32 count, const Color* colors, const double* positions) {
    return guardedOperation([&] { return createCGGradient(count, colors, positions); }).detach();
}

IGraphicsPath* QuartzFactory::createTextPath(const char16* text, IFontFace* font) {
    return guardedOperation([&] { return createQuartzTextPath(text, font); }).detach();
}

IDrawDevice* QuartzFactory::createDrawDevice(CGContextRef context, uint64 cacheOwner, CGColorSpaceRef colorSpace) {
    return guardedOperation([&] { return createQuartzDrawDevice(context, cacheOwner, colorSpace); }).detach();
}

CGColorSpaceRef QuartzFactory::getColorSpace() {
    return getDefaultColorSpace();
}

ResultCode QuartzFactory::retainCacheEntry(uint64 key) {
    return guardedOperation([&] {
        getCGObjectRegistry().registerOwner(key);
        return resultOk;
    });
}

ResultCode QuartzFactory::releaseCacheEntry(uint64 key) {
    getCGObjectRegistry().unregisterOwner(key);
    return resultOk;
}

} // namespace Korvalune::Graphics
