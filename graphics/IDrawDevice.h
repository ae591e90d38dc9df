#pragma once

#include "base/FUnknown.h"
#include "graphics/DrawTypes.h"

// A device is the caller's; it keeps what it is drawing into. Batches from `createFastLines` and `createFastRects` are
// the caller's too; arguments are borrowed. A device and all its extensions are used by one thread at a time. An
// operation answers `resultOk`, or `resultInvalidArgument` for a text that is null or an object that is null or not
// one of the library's, and `resultOutOfMemory`.

namespace Korvalune::Graphics {

class IBitmap;
class IFastLines;
class IFastRects;
class IFontFace;
class IGradient;
class IGraphicsPath;
struct FontMetrics;

/// Draws in a user space whose y grows downwards. Frames and lines take the pen, fills take the brush.
class IDrawDevice : public FUnknown {
public:
    static constexpr UidBytes iid{0x6E727823, 0x381641DB, 0x901FDD22, 0x7B17F153};

    virtual ResultCode drawLine(const VPoint<double>& start, const VPoint<double>& end) = 0;
    virtual ResultCode drawRect(const VRect<double>& rect, DrawMode mode) = 0;
    virtual ResultCode drawEllipse(const VRect<double>& rect, DrawMode mode) = 0;
    /// `matrix` may be null. It moves the path's points and leaves the pen's width alone.
    virtual ResultCode drawPath(IGraphicsPath* path, DrawMode drawMode, const VTransform<double>* matrix) = 0;
    /// One line of text, aligned in the rectangle and not clipped to it.
    virtual ResultCode drawString(const char16* string, const VRect<double>& rect, IFontFace* font, Color color,
                                  TextAlignment alignment) = 0;
    virtual ResultCode drawBitmap(IBitmap* bitmap, const VRect<double>& sourceRect, const VPoint<double>& destPoint,
                                  double alpha) = 0;
    virtual ResultCode drawBitmapStretched(IBitmap* bitmap, const VRect<double>& destRect, double alpha) = 0;
    virtual ResultCode clearRect(const VRect<double>& rect) = 0;
    virtual ResultCode setDrawAntialiased(bool state) = 0;
    virtual ResultCode setPenColor(Color color) = 0;
    virtual ResultCode setPenWidth(double width) = 0;
    virtual ResultCode setLineStyle(const LineStyle& style) = 0;
    virtual ResultCode setBrushColor(Color color) = 0;
    /// The matrix is applied before the transform in force.
    virtual ResultCode concatTransformMatrix(const VTransform<double>& matrix) = 0;
    /// Replaces the clip. On a Quartz device it cannot grow beyond the clip of the last save.
    virtual ResultCode setClip(const VRect<double>& rect) = 0;
    virtual ResultCode saveGlobalState() = 0;
    /// `resultFalse` when nothing is saved.
    virtual ResultCode restoreGlobalState() = 0;
    virtual IFastLines* createFastLines(int32 capacity) = 0;
    virtual ResultCode drawFastLines(IFastLines* lines) = 0;
    virtual IFastRects* createFastRects(int32 capacity) = 0;
    virtual ResultCode drawFastRects(IFastRects* rects, DrawMode drawMode) = 0;
    /// Both backends answer `resultNotImplemented`: ask the font.
    virtual ResultCode getFontMetrics(IFontFace* font, FontMetrics& metrics) = 0;
    virtual ResultCode getStringWidth(IFontFace* font, const char16* string, double& width) = 0;
    virtual ResultCode getStringBounds(IFontFace* font, const char16* string, VRect<double>& bounds) = 0;
};

/// Offered by Quartz devices.
class ITextDevice : public FUnknown {
public:
    static constexpr UidBytes iid{0xB472B5D3, 0x515046CA, 0xAC4EAFB8, 0xC35F9F61};

    /// `point` is the top left corner of the line's box.
    virtual ResultCode drawText(const char16* string, const VPoint<double>& point, IFontFace* font, Color color) = 0;
    /// Answers `resultFalse`.
    virtual ResultCode reservedTextOperation() = 0;
};

class IDrawDeviceExt1 : public FUnknown {
public:
    static constexpr UidBytes iid{0xA01208C5, 0x2719437F, 0xBC3A4A97, 0x83B010EC};

    /// Repeats the bitmap at its own size from the rectangle's top left corner.
    virtual ResultCode fillRectWithBitmap(const VRect<double>& destRect, IBitmap* bitmap, double alpha) = 0;
    /// Clips to a bitmap stretched over `target`, to a path, or to both. Metal devices answer `resultNotImplemented`.
    virtual ResultCode setClippingMask(IBitmap* bitmap, const VRect<double>& target, IGraphicsPath* path,
                                       bool pathEvenOdd) = 0;
};

class IDrawDeviceExt2 : public FUnknown {
public:
    static constexpr UidBytes iid{0x6504EFB4, 0x120C4C17, 0x967A2E4A, 0xC69F90AD};

    virtual ResultCode getTransformMatrix(VTransform<double>& matrix) = 0;
    /// Draws a bitmap of `scaleFactor` pixels to the unit; `sourceRect` is in units too.
    virtual ResultCode drawBitmapExt2(IBitmap* bitmap, const VRect<double>& sourceRect, const VPoint<double>& destPoint,
                                      double scaleFactor, double alpha) = 0;
};

/// Paints a path's inside, its stroke or both with a gradient. `matrix` may be null; it moves the gradient only.
class IDrawDeviceGradient : public FUnknown {
public:
    static constexpr UidBytes iid{0xA40DCFE2, 0xB4F74FCA, 0xB8E1B99D, 0xD8E9C2B0};

    virtual ResultCode drawLinearGradient(IGraphicsPath* path, IGradient* gradient, const VPoint<double>& startPoint,
                                          const VPoint<double>& endPoint, const VTransform<double>* matrix,
                                          DrawMode drawMode, double opacity) = 0;
    /// From `innerPoint` out to the circle around `centerPoint`.
    virtual ResultCode drawRadialGradient(IGraphicsPath* path, IGradient* gradient, const VPoint<double>& centerPoint,
                                          const VPoint<double>& innerPoint, const VTransform<double>* matrix,
                                          DrawMode drawMode, double radius, double opacity) = 0;
};

class IDrawDeviceMesh : public FUnknown {
public:
    static constexpr UidBytes iid{0x0D6CCF1D, 0x3B054AAB, 0x9FA2C059, 0xC4830669};

    /// Fills triangles of six floats each; `count` is the number of floats.
    virtual ResultCode fillMesh(const float* coordinates, uint32 count) = 0;
};

/// How the columns of a polygon scan are placed and coloured.
struct PolyScanDescriptor {
    enum : uint32 { kShiftByHalfPixel = 1, kNoFrame = 2, kNoAntiAlias = 256 };

    /// The values at the rectangle's top and bottom edges.
    float valueTop;
    float valueBottom;
    Color backColor;
    Color fillColor;
    Color frameColor;
    uint32 flags;
};

static_assert(sizeof(PolyScanDescriptor) == 24 && offsetof(PolyScanDescriptor, flags) == 20);

/// Offered by Metal devices.
class IDrawDevicePolyScan : public FUnknown {
public:
    static constexpr UidBytes iid{0xD6E4147D, 0xD35043D7, 0xB490E991, 0x6F4DFBC1};

    /// Records are 20 bytes each.
    virtual ResultCode fillPolyScan(const VRect<double>& rect, const PolyScanDescriptor& descriptor,
                                    const void* records, int32 count) = 0;
};

/// Offered by Metal devices.
class IDrawDevicePolyScanAA : public FUnknown {
public:
    static constexpr UidBytes iid{0xD8CAE699, 0xBF554058, 0x938D7039, 0xDD040FDF};

    virtual ResultCode fillPolyScan(const VRect<double>& rect, const PolyScanDescriptor& descriptor,
                                    const void* records, int32 count) = 0;
    /// Records are 28 bytes each.
    virtual ResultCode fillPolyScanAA(const VRect<double>& rect, const PolyScanDescriptor& descriptor,
                                      const void* records, int32 count) = 0;
};

/// Offered by Metal devices.
class IBitmapInterpolationDrawing : public FUnknown {
public:
    static constexpr UidBytes iid{0x3DFCB69C, 0x2E704F0F, 0xB3D1F41C, 0xE23BFC1A};

    /// Stretched bitmaps are sampled at the nearest pixel for 0, and linearly otherwise.
    virtual ResultCode setInterpolationMode(uint32 mode) = 0;
};

} // namespace Korvalune::Graphics
