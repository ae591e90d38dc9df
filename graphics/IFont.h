#pragma once

#include "base/FUnknown.h"
#include "graphics/DrawTypes.h"

// The font collection is borrowed from the graphics factory, and its descriptions from the collection; a font face
// from `createFont` is the caller's. Operations answer `resultOk`, `resultInvalidArgument` for a null argument, and
// `resultFalse` for a negative answer, such as a text that cannot be measured or a font file that cannot be used.

namespace Korvalune::Graphics {

class IDrawDevice;
class IFontDescription;

using FontStyle = uint32;
enum : FontStyle { kRegular = 0, kBold = 1, kItalic = 2, kCondensed = 4, kExpanded = 8, kUnderline = 16 };

struct FontMetrics {
    double ascent = 0;
    double descent = 0;
    double leading = 0;
    double capHeight = 0;
    /// The width of the font's bounding box; -1 when the font reports none.
    double maxWidth = -1;
};

static_assert(sizeof(FontMetrics) == 40 && offsetof(FontMetrics, maxWidth) == 32);

// The virtual destructors below hold slots 3 and 4. A host ends these objects with `release`, like any other.

/// A font at one size and style. Used by one thread at a time.
class IFontFace : public FUnknown {
public:
    static constexpr UidBytes iid{0xC018DEC2, 0xEE864889, 0x8FFCC320, 0x21156B68};

    virtual ~IFontFace() = default;
    virtual IFontDescription* getDescription() = 0;
    virtual ResultCode getMetrics(FontMetrics& metrics) = 0;
    /// In points.
    virtual double getSize() = 0;
    virtual FontStyle getStyle() = 0;
    virtual ResultCode getTextWidth(const char16* text, double& width) = 0;
    /// These three measure as the device does.
    virtual ResultCode getDeviceMetrics(IDrawDevice* device, FontMetrics& metrics) = 0;
    virtual ResultCode getStringBounds(IDrawDevice* device, const char16* text, VRect<double>& bounds) = 0;
    virtual ResultCode getStringWidth(IDrawDevice* device, const char16* text, double& width) = 0;
};

/// A font family.
class IFontDescription : public FUnknown {
public:
    static constexpr UidBytes iid{0x488E03BA, 0x56324AC8, 0xBA431EE0, 0x721D2632};

    virtual ~IFontDescription() = default;
    virtual const char16* getName() = 0;
    virtual IFontFace* createFont(double size, FontStyle style) = 0;
};

/// The families of this process. It keeps the descriptions that it hands out. May be used from any thread.
class IFontCollection : public FUnknown {
public:
    static constexpr UidBytes iid{0x498712FC, 0x30B34272, 0xA38145BC, 0x34991F83};

    virtual ~IFontCollection() = default;
    virtual int32 getCount() = 0;
    /// Null for an index out of range.
    virtual IFontDescription* getDescription(int32 index) = 0;
    virtual IFontDescription* findFamily(const char16* name) = 0;
    /// `source` is an `IFilePathSource`. Its fonts serve this process only.
    virtual ResultCode registerFonts(FUnknown* source) = 0;
};

} // namespace Korvalune::Graphics
