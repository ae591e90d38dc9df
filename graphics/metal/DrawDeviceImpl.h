/*
 * Declares a drawing device that turns 2D calls into Metal commands on one render encoder. Most
 * drawing methods check their arguments and then hand their encoding to inFrame, which runs it
 * only while an encoder is open. Shapes reach the target in one of two ways: as triangles under a
 * pipeline chosen by usePipeline, or as a picture from the shared context's raster cache that
 * drawCachedCGTexture copies. Both ways read the pen, brush, transform and line style from state
 * at the time of the call, so setters affect only later draws.
 */
#pragma once

#include "base/FUnknownImpl.h"
#include "graphics/IDrawDevice.h"
#include "graphics/metal/MetalMemoryTextureHeapBuffer.h"
#include "graphics/metal/RenderContext.h"
#include "graphics/metal/TextureImplM.h"
#include "platform/foundation/Guarded.h"

namespace Korvalune::Graphics::Metal {

/// Draws into a back buffer, frame by frame.
class DrawDeviceImpl final
    : public Implements<Directly<IDrawDevice, IDrawDeviceExt1, IDrawDeviceExt2, IDrawDeviceGradient,
                                 IDrawDeviceTextureV2, IDrawDevicePolyScanAA, IMetalDrawDevice, IDrawDeviceMesh,
                                 IMetalDebugDrawDevice, IDrawDevicePolyScan, IBitmapInterpolationDrawing>> {
public:
    /// The scales that a device is made with, in pixels to the user unit. Beyond them a user unit would be wider than
    /// the largest target, or that target wider than 2^28 units, and sizes scaled either way would soon leave the
    /// 32-bit integers that they are converted to.
    static constexpr float kMinScale = 1.0f / kMaxTextureSide;
    static constexpr float kMaxScale = kMaxTextureSide;

    DrawDeviceImpl(IPtr<IMetalBackBufferTexture> backBuffer, std::shared_ptr<RenderContext> sharedContext, float scale);
    ~DrawDeviceImpl() override;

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
    // Half of the current pen width is handed to the batch here, while drawFastLines supplies only
    // the pen colour. Set the pen width before creating the batch.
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

    ResultCode getTransformMatrix(VTransform<double>& matrix) override;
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

    // The records lie back to back, 20 bytes each, and share the width of rect equally: 50 records
    // in a rect 100 wide give columns 2 wide.
    ResultCode fillPolyScan(const VRect<double>& rect, const PolyScanDescriptor& descriptor, const void* records,
                            int32 count) override;
    ResultCode fillPolyScanAA(const VRect<double>& rect, const PolyScanDescriptor& descriptor, const void* records,
                              int32 count) override;

    ResultCode beginFrame() override;
    ResultCode endFrame(IFrameCompletionHandler* handler) override;
    ResultCode finalBlit(CAMetalDrawable* drawable, IFrameCompletionHandler* handler) override;

    ResultCode fillMesh(const float* coordinates, uint32 count) override;

    ResultCode setAntialiasing(bool on) override;
    bool isAntialiasingOff() override;

    ResultCode setInterpolationMode(uint32 mode) override;

private:
    // One plain value, so that stateStack can hold whole copies of it. Anything that is to be
    // saved and restored with the rest belongs in here and not beside it.
    struct DeviceState {
        bool antialias = true;
        Color penColor = kBlack;
        Color brushColor = kBlack;
        // In user units. The device scale is applied while drawing, so 1.5 at a scale of 2 covers
        // 3 pixels.
        double penWidth = 1;
        /// In user units, as last given.
        VRect<double> clipRect;
        // Metal takes scissor rectangles in whole pixels, so this stands beside clipRect and the
        // two have to be kept in step. It is all zeros until it is set.
        MTLScissorRect scissor{};
        LineStyle lineStyle;
        // Maps user units to user units, without the device scale. Code that needs pixels
        // multiplies by scale afterwards, as drawLine does with its end points.
        TransformMatrixUniform transform;
        uint32 interpolationMode = 1;
    };

    /// A rectangle by two opposite corners.
    struct Corners {
        Float2 first, second;

        // A rect at 10, 20 that is 30 wide and 40 high gives {10, 20} and {40, 60}. Nothing is put
        // in order, so a negative width leaves second to the left of first.
        static Corners of(const VRect<double>& rect) {
            return {toFloat2(rect.x, rect.y), toFloat2(rect.x + rect.width, rect.y + rect.height)};
        }
    };

    // Two triangles of three vertices each, drawn without an index buffer, so the two corners on
    // the shared diagonal are listed twice.
    static constexpr size_t kQuadVertices = 6;
    static constexpr Corners kWholeTexture{{0, 0}, {1, 1}};

    /// Runs a draw's encoding, which between frames is left out.
    template <typename Encode>
    ResultCode inFrame(Encode encode) {
        return guarded([&] {
            // Without an encoder the call still succeeds, so the result does not tell whether
            // anything was drawn. What encode returns is dropped as well: a check that must fail
            // the call has to come before inFrame.
            if (encoder)
                encode();
            return resultOk;
        });
    }

    template <typename Record>
    void setVertexBytes(const Record& record, size_t index) {
        // Metal copies the bytes during the call, so the record may be a temporary. It has to be a
        // flat value no larger than kMaxInlineBytes, since sizeof covers only the object itself.
        encoder->setVertexBytes(&record, sizeof record, index);
    }

    template <typename Record>
    void setFragmentBytes(const Record& record, size_t index = 0) {
        // Index 0 is where the draws in this class put their colour or main uniform. drawColumns
        // binds its converted records at 1 so that both stay in place together.
        encoder->setFragmentBytes(&record, sizeof record, index);
    }

    bool openFrame();
    void abandonFrame();
    std::function<void()> makeCompletion(IFrameCompletionHandler* handler, CAMetalDrawable* drawable);
    void commitFrame();
    void openDebugGroup(const char* label);
    /// Chooses the pipeline and binds the per-frame record and the transform where it expects them.
    void usePipeline(Pipeline pipeline, size_t perFrameIndex = 1, size_t transformIndex = 2);
    // In user units, before transform and scale. A stroke lies half on each side of its path, so a
    // pen 3 wide reaches 1.5 to either side.
    float halfPenWidth() const { return static_cast<float>(state.penWidth / 2); }

    // The colour is an argument because drawRect fills with the brush while encodeString draws
    // underlines in the text's colour. Like the two methods below, it uses encoder without a check
    // and must be called with a frame open.
    void fillRect(const Corners& rect, Color color);
    void frameRect(const VRect<double>& rect);
    void frameRectWithRoundCorners(const VRect<double>& rect);

    // Needs an open encoder, which drawString checks. It does not go through inFrame, so its
    // result code can reach the caller.
    ResultCode encodeString(const char16* string, const VRect<double>& rect, IFontFace& font, Color color,
                            TextAlignment alignment);

    CGDrawState cgState() const;
    void drawCachedCGTexture(const RasterCache::Picture& picture);
    // An empty endRadius stands for a linear gradient from start to end, and a set one for a
    // radial gradient whose outer circle has that radius around end.
    ResultCode drawGradient(IGraphicsPath* path, IGradient* gradient, const VPoint<double>& start,
                            const VPoint<double>& end, std::optional<double> endRadius,
                            const VTransform<double>* matrix, DrawMode drawMode, double opacity);

    IPtr<IMetalTexture> textureOf(IBitmap* bitmap);
    void encodeQuad(const Corners& position, const Corners& texCoords, size_t instances = 1);
    void encodeTexture(Pipeline pipeline, MTLTexture* texture, MTLSamplerState* sampler, const Corners& position,
                       const Corners& texCoords, double alpha, Float2 uvScale = {1, 1});
    ResultCode encodeBitmapQuad(IBitmap* bitmap, MTLSamplerState* sampler, const VRect<double>& rect, double alpha,
                                Float2 uvScale);

    // Target, scale and both sizes are const, so a change to any of them takes a new device.
    const IPtr<IMetalBackBufferTexture> target;
    // Holds the pipelines, fixed geometry, raster cache and text meshes. Other owners may share
    // it, so what one device changes in it can be seen by the others.
    const std::shared_ptr<RenderContext> context;
    const float scale;
    const MTLSize pixelSize;
    const Float2 logicalSize;
    const std::shared_ptr<MetalMemoryTextureHeapBuffer> heap;
    DeviceState state;
    std::vector<DeviceState> stateStack;
    /// Run when the frame in which they were queued has completed.
    std::vector<std::function<void()>> pendingCallbacks;
    /// What the next frame is asked to use, and what the open one does.
    bool multisample;
    // A Metal pipeline must match the sample count of the encoder it is used with. Drawing code
    // therefore asks this flag, which stays with the open frame, and not multisample, which may
    // already describe the next one.
    bool frameIsMultisampled = false;
    /// Both are set exactly while this device has a frame open.
    FrameRecord* record = nullptr;
    // Doubles as the test for an open frame in inFrame and drawString, so it must go back to null
    // when the frame ends.
    MTLRenderCommandEncoder* encoder = nullptr;
    const char* debugGroup = nullptr;
};

} // namespace Korvalune::Graphics::Metal
