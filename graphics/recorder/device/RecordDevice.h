#pragma once

#include "base/FUnknownImpl.h"
#include "graphics/IBitmapFactory.h"
#include "graphics/IDrawRecorder.h"
#include "graphics/recorder/device/ModelContext.h"
#include "graphics/recorder/device/ResourceIndex.h"

namespace Korvalune::Graphics {

/// Records every drawing call as a command of its document and passes it on to its target, unless it records only.
/// Used by one thread at a time.
///
/// A command names each resource by its index in the recorder's list of that kind. The lists only grow: `write` and
/// `getDrawData` read them as they are, so that every command keeps its resource whatever the order of the calls.
/// The extensions are offered when the target has them.
class RecordDevice final
    : public Implements<
          Directly<IDrawRecorder, IDrawDeviceExt1, IDrawDeviceExt2, IDrawDeviceGradient, IDrawDeviceMesh>> {
public:
    /// Null target and factory are taken: without a target nothing is recorded, without a factory nothing is written.
    static IPtr<IDrawRecorder> create(IDrawDevice* target, FUnknown* factory, const VSize<double>& size,
                                      bool recordOnly);

    RecordDevice(IDrawDevice* target, FUnknown* factory, const VSize<double>& size, bool recordOnly);

    ResultCode queryInterface(const UidBytes& id, void** object) override;

    ResultCode drawLine(const VPoint<double>& start, const VPoint<double>& end) override;
    ResultCode drawRect(const VRect<double>& rect, DrawMode mode) override;
    ResultCode drawEllipse(const VRect<double>& rect, DrawMode mode) override;
    ResultCode drawPath(IGraphicsPath* path, DrawMode drawMode, const VTransform<double>* matrix) override;
    ResultCode drawString(const char16* string, const VRect<double>& rect, IFontFace* font, Color color,
                          TextAlignment alignment) override;
    ResultCode drawBitmap(IBitmap* bitmap, const VRect<double>& sourceRect, const VPoint<double>& destPoint,
                          double alpha) override;
    ResultCode drawBitmapStretched(IBitmap* bitmap, const VRect<double>& destRect, double alpha) override;
    ResultCode clearRect(const VRect<double>& rect) override;
    ResultCode setDrawAntialiased(bool state) override;
    ResultCode setPenColor(Color color) override;
    ResultCode setPenWidth(double width) override;
    ResultCode setLineStyle(const LineStyle& style) override;
    ResultCode setBrushColor(Color color) override;
    ResultCode concatTransformMatrix(const VTransform<double>& matrix) override;
    ResultCode setClip(const VRect<double>& rect) override;
    ResultCode saveGlobalState() override;
    ResultCode restoreGlobalState() override;
    IFastLines* createFastLines(int32 capacity) override;
    ResultCode drawFastLines(IFastLines* lines) override;
    IFastRects* createFastRects(int32 capacity) override;
    ResultCode drawFastRects(IFastRects* rects, DrawMode drawMode) override;
    ResultCode getFontMetrics(IFontFace* font, FontMetrics& metrics) override;
    ResultCode getStringWidth(IFontFace* font, const char16* string, double& width) override;
    ResultCode getStringBounds(IFontFace* font, const char16* string, VRect<double>& bounds) override;

    ResultCode fillRectWithBitmap(const VRect<double>& destRect, IBitmap* bitmap, double alpha) override;
    ResultCode setClippingMask(IBitmap* bitmap, const VRect<double>& target, IGraphicsPath* path,
                               bool pathEvenOdd) override;
    ResultCode drawLinearGradient(IGraphicsPath* path, IGradient* gradient, const VPoint<double>& startPoint,
                                  const VPoint<double>& endPoint, const VTransform<double>* matrix, DrawMode drawMode,
                                  double opacity) override;
    ResultCode drawRadialGradient(IGraphicsPath* path, IGradient* gradient, const VPoint<double>& centerPoint,
                                  const VPoint<double>& innerPoint, const VTransform<double>* matrix, DrawMode drawMode,
                                  double radius, double opacity) override;
    ResultCode getTransformMatrix(VTransform<double>& matrix) override;
    ResultCode drawBitmapExt2(IBitmap* bitmap, const VRect<double>& sourceRect, const VPoint<double>& destPoint,
                              double scaleFactor, double alpha) override;
    ResultCode fillMesh(const float* coordinates, uint32 count) override;

    /// `resultFalse` when the stream refused a write; the recording stays as it was, to be written again.
    ResultCode write(IBStream* stream, FUnknown* codecContext) override;
    ResultCode getDrawData(IDrawData* drawData, FUnknown* codecContext) override;

private:
    /// Records, then forwards unless recording only. Without a target it does neither.
    template <typename Record, typename Forward>
    ResultCode perform(Record record, Forward forward);

    /// The same for an operation of the target's extension, which answers `resultNotImplemented` when it has gone.
    template <typename Extension, typename Record, typename Forward>
    ResultCode performExtension(Record record, Forward forward);

    /// Adds a `Bitmap` with the PNG of each bitmap, empty for one that cannot be encoded.
    void encodeBitmaps(IBitmapCodec& codec);
    void addBatchesAndLineStyles();

    IPtr<IDrawDevice> target;
    IPtr<FUnknown> factory;
    bool recordOnly;
    VRect<double> bounds;
    IdentityIndex<IBitmap> bitmaps;
    IdentityIndex<IFontFace> fonts;
    IdentityIndex<IGraphicsPath> paths;
    IdentityIndex<IGradient> gradients;
    IdentityIndex<IFastLines> fastLines;
    IdentityIndex<IFastRects> fastRects;
    LineStyleIndex lineStyles;
    Recorder::ModelContext model;
};

} // namespace Korvalune::Graphics
