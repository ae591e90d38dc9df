#pragma once

#include "base/FUnknownImpl.h"
#include "graphics/IBitmapFactory.h"
#include "graphics/IBitmapFilter.h"
#include "graphics/IDrawRecorder.h"
#include "graphics/IFactory.h"
#include "graphics/IFont.h"
#include "graphics/IQuartz.h"

#include <atomic>
#include <mutex>

namespace Korvalune::Graphics {

/// The factory of the CPU backend, which the Metal factory extends. May be used from any thread.
class QuartzFactory
    : public Implements<Directly<IFactory2, IQuartzFactory, IQuartzCacheFactory>, Indirectly<IFactory>> {
public:
    IBitmapFactory* getBitmapFactory() override;
    IBitmapFilterFactory* getBitmapFilterFactory() override;
    IFontCollection* getFontCollection() override;
    IGraphicsPath* createGraphicsPath() override;
    IDrawDevice* createOffscreenDrawDevice(IBitmap* bitmap) override;
    IGradient* createGradient(uint32 count, const Color* colors, const double* positions) override;
    IGraphicsPath* createTextPath(const char16* text, IFontFace* font) override;
    IDrawRecorderFactory* getDrawRecorderFactory() override;

    IDrawDevice* createDrawDevice(CGContextRef context, uint64 cacheOwner, CGColorSpaceRef colorSpace) override;
    CGColorSpaceRef getColorSpace() override;

    ResultCode retainCacheEntry(uint64 key) override;
    ResultCode releaseCacheEntry(uint64 key) override;

private:
    /// An object made by the first caller while later ones wait. A maker that fails is tried again by the next caller.
    template <typename Interface>
    class SubFactory {
    public:
        template <typename Maker>
        Interface* get(Maker make);

    private:
        std::atomic<bool> made{false};
        std::mutex mutex;
        IPtr<Interface> object;
    };

    SubFactory<IBitmapFactory> bitmapFactory;
    SubFactory<IFontCollection> fontCollection;
    SubFactory<IBitmapFilterFactory> filterFactory;
    SubFactory<IDrawRecorderFactory> recorderFactory;
};

} // namespace Korvalune::Graphics
