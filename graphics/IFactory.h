#pragma once

#include "base/FUnknown.h"
#include "graphics/DrawTypes.h"

// The entry point hands out a factory with one reference, which the caller releases; sub-factories from getters are
// borrowed from it, and every object from a create operation is the caller's. Operations answer null when they fail,
// for want of memory too.

namespace Korvalune::Graphics {

class IBitmap;
class IBitmapFactory;
class IBitmapFilterFactory;
class IDrawDevice;
class IDrawRecorderFactory;
class IFontCollection;
class IFontFace;
class IGradient;
class IGraphicsPath;

/// Makes every other object. May be used from any thread; each getter makes its object once and keeps it.
class IFactory : public FUnknown {
public:
    static constexpr UidBytes iid{0x8F42CCBF, 0x88AC43E5, 0xA075D378, 0x6D8ED9F9};

    virtual IBitmapFactory* getBitmapFactory() = 0;
    virtual IBitmapFilterFactory* getBitmapFilterFactory() = 0;
    virtual IFontCollection* getFontCollection() = 0;
    virtual IGraphicsPath* createGraphicsPath() = 0;
    /// A device that paints into one of the library's bitmaps, with y growing downwards. The bitmap counts as changed
    /// once the device is released.
    virtual IDrawDevice* createOffscreenDrawDevice(IBitmap* bitmap) = 0;
    /// Null for fewer than two stops. Positions run from 0 to 1.
    virtual IGradient* createGradient(uint32 count, const Color* colors, const double* positions) = 0;
    virtual IGraphicsPath* createTextPath(const char16* text, IFontFace* font) = 0;
};

class IFactory2 : public IFactory {
public:
    static constexpr UidBytes iid{0x08944F1B, 0x8BB949CF, 0x8C067F74, 0x79CBB6A7};

    virtual IDrawRecorderFactory* getDrawRecorderFactory() = 0;
};

} // namespace Korvalune::Graphics

/// The library's one entry point. Answers a new factory for the name "default", and null for any other.
KORVALUNE_C_API Korvalune::Graphics::IFactory2* createGraphicsFactory(const Korvalune::char8* name);
