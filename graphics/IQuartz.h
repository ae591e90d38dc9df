#pragma once

#include "base/FUnknown.h"
#include "graphics/DrawTypes.h"
#include "platform/drawing/CGContext.h"

// The platform objects behind the library's own. A handle from a getter is borrowed; one from a create operation is
// the caller's to release. Each interface follows the thread rules of the object that offers it. Operations answer
// `resultOk`, or `resultInvalidArgument` for a null or foreign argument; those that make an object answer null.

KORVALUNE_OPAQUE_HANDLE(CFString);
KORVALUNE_OPAQUE_HANDLE(CTFont);
KORVALUNE_OPAQUE_HANDLE(CTLine);
KORVALUNE_OPAQUE_HANDLE(Icon);
class NSImage;

namespace Korvalune::Graphics {

class IBitmap;
class IDrawDevice;
class QBitmap;

class IQuartzFactory : public FUnknown {
public:
    static constexpr UidBytes iid{0x7123BD3D, 0xA49D49B2, 0x95CCF699, 0x38B28A3E};

    /// A device on the host's context, which it leaves as it found it. Bitmaps keep their converted images under
    /// `cacheOwner` (0 for none). `colorSpace` may be null.
    virtual IDrawDevice* createDrawDevice(CGContextRef context, uint64 cacheOwner, CGColorSpaceRef colorSpace) = 0;
    virtual CGColorSpaceRef getColorSpace() = 0;
};

/// Counts the users of a cache owner's key; the last release drops what is cached under it.
class IQuartzCacheFactory : public FUnknown {
public:
    static constexpr UidBytes iid{0x22FB81B5, 0xCB5949E7, 0x9A2065B2, 0x30D09755};

    virtual ResultCode retainCacheEntry(uint64 key) = 0;
    virtual ResultCode releaseCacheEntry(uint64 key) = 0;
};

class IQuartzDrawDevice : public FUnknown {
public:
    static constexpr UidBytes iid{0x42FC1016, 0x407D4278, 0x94965A18, 0x89CF4578};

    virtual CGContextRef getCGContext() = 0;
    /// The offset is in pixels with y growing upwards, whatever the transform.
    virtual ResultCode setShadow(bool on, const VPoint<double>& offset, Color color, double blur) = 0;
};

/// Marks a texture that Quartz devices can draw.
class IQuartzDrawDeviceTexture : public FUnknown {
public:
    static constexpr UidBytes iid{0x9716B46D, 0x92D04B3C, 0x9255F099, 0x0FA333F3};
};

class IQuartzFastLines : public FUnknown {
public:
    static constexpr UidBytes iid{0x1D099E2B, 0xC5CF4972, 0x86387846, 0x1FDFDCDF};

    /// Two points make a line.
    virtual const VPoint<double>* getPoints() = 0;
    virtual int32 getPointCount() = 0;
};

class IQuartzFastRects : public FUnknown {
public:
    static constexpr UidBytes iid{0x3A8C8F4A, 0x9CDF4EE8, 0xA5640B25, 0x10E73394};

    virtual const VRect<double>* getRects() = 0;
    virtual int32 getRectCount() = 0;
};

class IQuartzBitmap : public FUnknown {
public:
    static constexpr UidBytes iid{0x9426D814, 0x13DD4AA5, 0x9E11043F, 0xEC817293};

    virtual CGImageRef getCGImage() = 0;
    /// A context over the bitmap's own pixels. Call `invalidate` after drawing into it.
    virtual CGContextRef createBitmapContext() = 0;
    virtual void ensurePixels() = 0;
    virtual void invalidate() = 0;
    virtual void setColorSpace(CGColorSpaceRef colorSpace) = 0;
};

class IQuartzBitmapDrawer : public FUnknown {
public:
    static constexpr UidBytes iid{0xEB01A80A, 0x9E4A4519, 0xA2E64609, 0xFD85CF90};

    virtual void draw(CGContextRef context, const VRect<double>& rect, uint64 cacheOwner,
                      CGColorSpaceRef colorSpace) = 0;
    /// Clips the context to `rect` and repeats the image from the origin of user space.
    virtual void drawTiled(CGContextRef context, const VRect<double>& rect) = 0;
};

/// Offered by the bitmaps whose pixels the library owns.
class IQBitmap : public FUnknown {
public:
    static constexpr UidBytes iid{0x92AB72C2, 0xE9EB4D77, 0xBA3935A8, 0xB1D6353A};

    virtual QBitmap* getQBitmap() = 0;
};

class IMacOSXIcon : public FUnknown {
public:
    static constexpr UidBytes iid{0x6B6A5BB0, 0x21D244B1, 0x9C121D04, 0x4836F0BD};

    virtual Icon* getIconRef() = 0;
};

/// Marks a codec of this library.
class IQuartzBitmapCodec : public FUnknown {
public:
    static constexpr UidBytes iid{0x5299F41F, 0x2A69401E, 0xB3AD11A4, 0x4D6A69A3};
};

class IQuartzBitmapFactory : public FUnknown {
public:
    static constexpr UidBytes iid{0x92178335, 0x311B42F2, 0xAB1A83E0, 0x3D09C46B};

    virtual IBitmap* createFromCGImage(CGImageRef image) = 0;
};

class IMacOSXBitmapFactory : public FUnknown {
public:
    static constexpr UidBytes iid{0xAD14B7C7, 0x78704AD5, 0xB8A45F00, 0xA524C0D1};

    virtual IBitmap* createFromNSImage(NSImage* image) = 0;
    virtual IBitmap* createIcon(Icon* icon) = 0;
};

class ICoreTextFont : public FUnknown {
public:
    static constexpr UidBytes iid{0x23DEF9B8, 0x06E745E7, 0xBFA6510D, 0x99994B37};

    virtual const CTFont* getCTFont() = 0;
    /// `color` may be null.
    virtual const CTLine* createLine(const CFString* text, CGColorRef color) = 0;
    virtual ResultCode getLineWidth(const CFString* text, double& width) = 0;
};

class ICoreTextFont2 : public ICoreTextFont {
public:
    static constexpr UidBytes iid{0xE9B55B83, 0x9FA5412D, 0x95D2ADC9, 0x3EAE54CD};

    /// `matrix` may be null.
    virtual const CTFont* createCopy(double size, const CGAffineTransform* matrix) = 0;
};

class IQuartzGraphicsPath : public FUnknown {
public:
    static constexpr UidBytes iid{0xF05ACFC2, 0xB25141DE, 0x96C0F729, 0x068E0B50};

    virtual CGMutablePathRef getCGPath() = 0;
    /// Covers the path's shape and not its position.
    virtual uint64 getHash() = 0;
};

class CGGradient : public FUnknown {
public:
    static constexpr UidBytes iid{0x6D809E08, 0x56E14CE9, 0xA65ECAC3, 0xD610693C};

    virtual CGGradientRef getCGGradient() = 0;
    /// Covers the colour stops.
    virtual uint64 getHash() = 0;
};

} // namespace Korvalune::Graphics
