#pragma once

#include "base/IBStream.h"
#include "graphics/recorder/model/Document.h"

namespace Korvalune::Graphics {
class IFastLines;
class IFastRects;
class IFontFace;
class IGradient;
class IGraphicsPath;
} // namespace Korvalune::Graphics

namespace Korvalune::Graphics::Recorder {

/// The document that a recorder fills: one command per drawing call, and the resources that the commands name.
/// Used by one thread at a time. Every add throws `std::bad_alloc` when memory runs out.
///
/// A resource add copies what the object holds now. A null object, or one that cannot be read back, gives an empty
/// resource, so that each resource keeps the position that commands name it by.
class ModelContext {
public:
    /// A context with a new document whose eight lists are empty.
    static ModelContext create();

    ModelContext() = default;
    explicit ModelContext(IPtr<Document> document) : document(std::move(document)) {}

    const IPtr<Document>& getDocument() const { return document; }
    void setDocumentSize(const VSize<double>& size) { document->size = size; }

    /// Answers false when the stream refused a write.
    bool writeXml(IBStream* stream) const;

    /// Empties the lists of resources, which the adds below fill again from index 0.
    void clearResources();
    void clearBatchesAndLineStyles();

    void addFont(uint64 index, IFontFace* face);
    void addBitmap(uint64 index, Core::String data);
    void addLineStyle(uint64 index, const LineStyle& style);
    void addGraphicsPath(uint64 index, IGraphicsPath* path);
    void addGradient(uint64 index, IGradient* gradient);
    void addFastLines(uint64 index, IFastLines* lines);
    void addFastRects(uint64 index, IFastRects* rects);

    void addDrawLine(const VPoint<double>& start, const VPoint<double>& end);
    void addDrawRect(const VRect<double>& rect, DrawMode mode);
    void addDrawEllipse(const VRect<double>& rect, DrawMode mode);
    void addDrawPath(uint64 pathIndex, DrawMode drawMode, const VTransform<double>* matrix);
    void addDrawString(const char16* text, const VRect<double>& rect, uint64 fontIndex, Color color,
                       TextAlignment alignment);
    void addDrawBitmap(uint64 bitmapIndex, const VRect<double>& sourceRect, const VPoint<double>& destPoint,
                       double alpha);
    void addDrawBitmapStreched(uint64 bitmapIndex, const VRect<double>& destRect, double alpha);
    void addClearRect(const VRect<double>& rect);
    void addSetDrawAntialiased(bool state);
    void addSetPenColor(Color color);
    void addSetPenWidth(double width);
    void addSetLineStyle(uint64 styleIndex);
    void addSetBrushColor(Color color);
    void addConcatTransformMatrix(const VTransform<double>& matrix);
    void addSetClip(const VRect<double>& rect);
    void addSaveGlobalState();
    void addRestoreGlobalState();
    void addDrawFastLines(uint64 linesIndex);
    void addDrawFastRects(uint64 rectsIndex, DrawMode drawMode);
    void addFillRectWithBitmap(const VRect<double>& destRect, uint64 bitmapIndex, double alpha);
    void addSetClippingMask(uint64 bitmapIndex, const VRect<double>& target, uint64 pathIndex, bool pathEvenOdd);
    void addDrawLinearGradient(uint64 pathIndex, uint64 gradientIndex, const VPoint<double>& startPoint,
                               const VPoint<double>& endPoint, const VTransform<double>* matrix, DrawMode drawMode,
                               double opacity);
    void addDrawRadialGradient(uint64 pathIndex, uint64 gradientIndex, const VPoint<double>& centerPoint,
                               const VPoint<double>& innerPoint, const VTransform<double>* matrix, DrawMode drawMode,
                               double radius, double opacity);
    void addDrawBitmapExt2(uint64 bitmapIndex, const VRect<double>& sourceRect, const VPoint<double>& destPoint,
                           double scaleFactor, double alpha);
    /// `coordinates` holds `count` floats; it may be null only when `count` is 0.
    void addFillMesh(const float* coordinates, uint32 count);

private:
    /// Appends a new command of type T, after `fill` has set its fields.
    template <typename T, typename Fill>
    void addCommand(Fill fill);

    IPtr<Document> document;
};

} // namespace Korvalune::Graphics::Recorder
