/*
 * Declares the device that draws shapes, text, bitmaps, gradients and textures into one
 * CoreGraphics context. Setters change the context and the record in GlobalState together;
 * saveGlobalState copies that record to a stack and restoreGlobalState takes it back. A
 * CoreGraphics clip can be narrowed but not widened, so widening means going back to a saved state
 * and sending the record again. A new kind of state therefore needs a place in GlobalState and has
 * to be sent again as well.
 */
#pragma once

#include "graphics/IBitmap.h"
#include "graphics/IQuartz.h"
#include "graphics/ITexture.h"
#include "graphics/quartz/DrawDeviceBase.h"
#include "graphics/quartz/QuartzFastBatches.h"

#include <vector>

namespace Korvalune::Graphics {

/// Draws into a CoreGraphics context. It mirrors the graphics state that it sets, so that it can skip repeated calls
/// and rebuild that state after it has gone back to an earlier one to widen the clip.
class QDrawDevice : public ImplementsImpl<DrawDeviceBase<CGColor>,
                                          Directly<ITextDevice, IQuartzDrawDevice, IDrawDeviceExt1, IDrawDeviceExt2,
                                                   IDrawDeviceGradient, IDrawDeviceTextureV2, IDrawDeviceMesh>> {
public:
    /// `target` is not null; a null `space` stands for the default one.
    QDrawDevice(IPtr<CGContext> target, uint64 cacheOwner, CGColorSpaceRef space);
    // Undoes the saves that the host left open, then the constructor's own two.
    ~QDrawDevice() override;

    ResultCode drawLine(const VPoint<double>& start, const VPoint<double>& end) override;
    ResultCode drawRect(const VRect<double>& rect, DrawMode mode) override;
    ResultCode drawEllipse(const VRect<double>& rect, DrawMode mode) override;
    ResultCode drawPath(IGraphicsPath* path, DrawMode drawMode, const VTransform<double>* matrix) override;
    ResultCode drawString(const char16* string, const VRect<double>& rect, IFontFace* font, Color color,
                          TextAlignment alignment) override;
    // The source rectangle counts one unit to the pixel, and what lies outside it is clipped away.
    ResultCode drawBitmap(IBitmap* bitmap, const VRect<double>& sourceRect, const VPoint<double>& destPoint,
                          double alpha) override;
    // Fits the whole bitmap into the rectangle, whatever its proportions.
    ResultCode drawBitmapStretched(IBitmap* bitmap, const VRect<double>& destRect, double alpha) override;
    ResultCode clearRect(const VRect<double>& rect) override;
    ResultCode setDrawAntialiased(bool state) override;
    ResultCode setPenColor(Color color) override;
    ResultCode setPenWidth(double width) override;
    ResultCode setLineStyle(const LineStyle& style) override;
    ResultCode setBrushColor(Color color) override;
    // Adds to the transform in place and does not replace it; a save before and a restore after
    // bring the old one back.
    ResultCode concatTransformMatrix(const VTransform<double>& matrix) override;
    ResultCode setClip(const VRect<double>& rect) override;
    ResultCode saveGlobalState() override;
    // Answers resultFalse without a matching save, and changes nothing then.
    ResultCode restoreGlobalState() override;
    IFastLines* createFastLines(int32 capacity) override;
    ResultCode drawFastLines(IFastLines* lines) override;
    IFastRects* createFastRects(int32 capacity) override;
    ResultCode drawFastRects(IFastRects* rects, DrawMode drawMode) override;
    ResultCode getFontMetrics(IFontFace* font, FontMetrics& metrics) override;
    ResultCode getStringWidth(IFontFace* font, const char16* string, double& width) override;
    ResultCode getStringBounds(IFontFace* font, const char16* string, VRect<double>& bounds) override;

    ResultCode drawText(const char16* string, const VPoint<double>& point, IFontFace* font, Color color) override;
    ResultCode reservedTextOperation() override;

    CGContextRef getCGContext() override;
    // With on false, the last offset, blur and colour stay recorded, but no shadow is drawn.
    ResultCode setShadow(bool on, const VPoint<double>& offset, Color color, double blur) override;

    // Repeats the bitmap over the rectangle, with tiles aligned to its top left corner.
    ResultCode fillRectWithBitmap(const VRect<double>& destRect, IBitmap* bitmap, double alpha) override;
    ResultCode setClippingMask(IBitmap* bitmap, const VRect<double>& target, IGraphicsPath* path,
                               bool pathEvenOdd) override;

    // The result includes the transform that the context had when the device was made.
    ResultCode getTransformMatrix(VTransform<double>& matrix) override;
    // The scale factor is pixels to the unit and has to be above 0: 200 pixels at a factor of 2
    // cover 100 units.
    ResultCode drawBitmapExt2(IBitmap* bitmap, const VRect<double>& sourceRect, const VPoint<double>& destPoint,
                              double scaleFactor, double alpha) override;

    ResultCode drawLinearGradient(IGraphicsPath* path, IGradient* gradient, const VPoint<double>& startPoint,
                                  const VPoint<double>& endPoint, const VTransform<double>* matrix, DrawMode drawMode,
                                  double opacity) override;
    ResultCode drawRadialGradient(IGraphicsPath* path, IGradient* gradient, const VPoint<double>& centerPoint,
                                  const VPoint<double>& innerPoint, const VTransform<double>* matrix, DrawMode drawMode,
                                  double radius, double opacity) override;

    ResultCode drawTexture(ITexture* texture, const VRect<double>& sourceRect, const VRect<double>& destRect,
                           double alpha, ReleaseCallback callback, void* context) override;
    ResultCode getTextureDescription(uint32 width, uint32 height, PixelFormat pixelFormat, uint64 reserved,
                                     TextureDescription& description) override;
    ResultCode createTexture(const TextureDescription& description, ITexture** texture) override;

    ResultCode fillMesh(const float* coordinates, uint32 count) override;

private:
    /// A clip rectangle with the transform that it was given under.
    struct Clip {
        enum class Relation { equal, inside, outside };

        /// Where another rectangle lies, under its own transform.
        Relation locate(const Clip& other) const;

        VRect<double> rect;
        // Without it the rectangle is ambiguous: a width of 10 covers 10 device units under
        // identity, but 20 once a scale of 2 is added.
        VTransform<double> transform;
    };

    // Each save copies it whole to stateStack. The constructor fills in the transform and the
    // clip; the rest starts from these defaults.
    struct GlobalState {
        bool antialias = false;
        // While false, the other shadow fields hold the last shadow that was on, or their
        // defaults.
        bool shadowOn = false;
        bool pathClipActive = false;
        // Pen and brush colours are kept as values, so that a restore can set them again through
        // setPenColor and setBrushColor.
        Color penColor = kBlack;
        Color brushColor = kBlack;
        Color shadowColor = kBlack;
        double penWidth = 1;
        double shadowBlur = 0;
        VPoint<double> shadowOffset;
        Clip clip;
        /// From user space to device space.
        VTransform<double> transform;
        LineStyle lineStyle;
        // Owned, so a state on the stack keeps its bitmap alive until it is popped.
        IPtr<IBitmap> maskBitmap;
    };

    IPtr<CGColor> createColor(Color color) override;
    void setStrokeColor(CGColorRef color) override;
    void setFillColor(CGColorRef color) override;

    // With force, cap, join and dashes are sent even where the record already equals them, for a
    // context that has lost them.
    void applyLineStyle(const LineStyle& style, bool force);
    // Sends colours, pen width, antialiasing, line style and shadow again; the transform and the
    // clip are not part of it.
    void applyState();
    void returnToSavedClip();
    // Compares with the exact identity, so even a shift by whole pixels answers false.
    bool snapsToPixels() const { return !state.antialias && state.transform == VTransform<double>{}; }

    template <typename Paint>
    ResultCode drawGradient(IGraphicsPath* path, IGradient* gradient, const VTransform<double>* matrix,
                            DrawMode drawMode, double opacity, Paint paint);
    void drawTextLine(const CTLine* line, const VPoint<double>& baseline, bool smooth);

    // Has to stay declared before context, which is initialised from it.
    IPtr<CGContext> ownedContext;
    CGContextRef const context;
    // The space for colours other than the shared black and white, and the one passed to bitmaps
    // for their converted copies.
    IPtr<CGColorSpace> colorSpace;
    /// The colours last sent to the context; the colour cache owns them.
    CGColorRef strokeColor = nullptr;
    // Null until the first fill colour is sent; applyState skips it until then.
    CGColorRef fillColor = nullptr;
    GlobalState state;
    // One entry for each save on the context beyond the constructor's two.
    std::vector<GlobalState> stateStack;
    FastBatchPool fastBatches;
    /// Pixels to the user unit, measured once for memory textures.
    std::optional<VPoint<float>> textureScale;
    // Under this owner a QBitmap caches its converted copy; 0 means that none is cached.
    uint64 cacheOwner;
};

/// Null for a null context.
IPtr<IDrawDevice> createQuartzDrawDevice(CGContextRef context, uint64 cacheOwner, CGColorSpaceRef colorSpace);

/// Null when the bitmap is null or not the library's, or has no pixels to draw into.
IPtr<IDrawDevice> createQuartzOffscreenDrawDevice(IBitmap* bitmap);

} // namespace Korvalune::Graphics
