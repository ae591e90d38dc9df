#pragma once

#include "base/FUnknownImpl.h"
#include "graphics/IBitmapFactory.h"
#include "graphics/IQuartz.h"

namespace Korvalune::Graphics {

/// Where hosts get bitmaps. It has no state, so any number of threads may use it. Null arguments are refused.
class BitmapFactory
    : public Implements<
          Directly<IBitmapFactory, IBitmapFactory2, IBitmapFactory3, IBitmapFactory4, IQuartzBitmapFactory>> {
public:
    IBitmap* loadFromFile(FUnknown* path) override;
    IBitmap* loadFromStream(IBStream* stream) override;
    IBitmap* createBitmap(const VSize<double>& size) override;
    ResultCode enumerateCodecs(IObjectList* collector) override;

    IBitmap* createSubBitmap(IBitmap* source, const VRect<double>& rect) override;

    IBitmap* createExternalMemoryBitmap(const ExternalBitmapDescription& description, void* pixels, uint64 size,
                                        ReleaseFunction releaseFunction, void* context) override;
    ResultCode reservedBitmapOperation() override { return resultNotImplemented; }

    ResultCode copyPixels(IBitmap* source, IBitmap* destination) override;
    ResultCode getImageInfo(IBStream* stream, int32 size[2]) override;

    IBitmap* createFromCGImage(CGImageRef image) override;
};

/// Adds AppKit's images and the system's icons.
class MacBitmapFactory final : public ImplementsImpl<BitmapFactory, Directly<IMacOSXBitmapFactory>> {
public:
    IBitmap* createFromNSImage(NSImage* image) override;
    IBitmap* createIcon(Icon* icon) override;
};

IPtr<IBitmapFactory> createMacBitmapFactory();

} // namespace Korvalune::Graphics
