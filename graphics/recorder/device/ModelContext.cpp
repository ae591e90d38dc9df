/*
 * Builds the document of a recorded drawing: one list of commands in the order of the calls, and
 * lists of the resources that those commands name by index. A drawing add goes through addCommand,
 * which fills a new command and appends it. A resource add appends an entry through
 * appendResource, and for paths, gradients and batches lets the object replay itself into an
 * accessor that turns the callbacks into child objects. Commands store indexes and not objects, so
 * the resources must be added under the same indexes before the document is complete.
 */
#include "graphics/recorder/device/ModelContext.h"

#include "base/FUnknownImpl.h"
#include "graphics/IFastBatches.h"
#include "graphics/IFont.h"
#include "graphics/IGradient.h"
#include "graphics/IGraphicsPath.h"
#include "graphics/recorder/format/DocumentXml.h"
#include "graphics/recorder/storage/TextConversion.h"

namespace Korvalune::Graphics::Recorder {
namespace {

/// Makes `owner` the parent of a new child at the end of one of its lists.
template <typename Child>
Child& appendChild(Object& owner, RTK::ChildList<Child>& list) {
    IPtr<Child> child = createObject<Child>();
    // Attaching comes before the move, which leaves child null. The returned reference points at
    // the object that the list now owns, so it stays good for as long as the list keeps the child.
    Object::getDomain().getParentPolicy().attach(owner, *child);
    return *list.emplace_back(std::move(child));
}

/// Appends a new resource of type T with the index to a list of the document, and answers it.
template <typename T, typename List>
T& appendResource(List& list, uint64 index) {
    IPtr<T> resource = createObject<T>();
    // The index is stored as given while the entry goes to the end of the list, so position and
    // resID agree only when the caller adds 0, 1, 2 and so on to an emptied list.
    resource->resID = index;
    list.append(resource);
    return *resource;
}

// Receives the lines that a batch's iterator replays and makes one LineDesc child of each. It
// holds its own reference to the resource, so the resource stays alive for as long as the accessor
// does.
class FastLinesAccessor final : public Implements<Directly<IFastLinesAccessor>> {
public:
    explicit FastLinesAccessor(FastLines& lines) : lines(share(&lines)) {}

    ResultCode line(const VPoint<double>& start, const VPoint<double>& end) override {
        LineDesc& line = appendChild(*lines, lines->lines);
        line.start = start;
        line.end = end;
        return resultOk;
    }

private:
    IPtr<FastLines> lines;
};

class FastRectsAccessor final : public Implements<Directly<IFastRectsAccessor>> {
public:
    explicit FastRectsAccessor(FastRects& rects) : rects(share(&rects)) {}

    ResultCode rect(const VRect<double>& rect) override {
        appendChild(*rects, rects->rects).rect = rect;
        return resultOk;
    }

private:
    IPtr<FastRects> rects;
};

// Copies color stops in the order in which the gradient reports them; positions are neither sorted
// nor clamped here.
class GradientAccessor final : public Implements<Directly<IGradientAccessor>> {
public:
    explicit GradientAccessor(Gradient& gradient) : gradient(share(&gradient)) {}

    ResultCode addColorStop(Color color, double position) override {
        ColorStop& stop = appendChild(*gradient, gradient->colorStops);
        stop.color = color;
        stop.pos = position;
        return resultOk;
    }

private:
    IPtr<Gradient> gradient;
};

/// Segments that come before any figure have nowhere to go, and are left out.
class PathAccessor final : public Implements<Directly<IGraphicsPathAccessor>> {
public:
    explicit PathAccessor(GraphicsPath& path) : path(share(&path)) {}

    ResultCode beginFigure(const VPoint<double>& start, uint32 filled) override {
        // The new figure becomes the last one, and closeFigure and the segment calls work on the
        // last figure until the next beginFigure.
        GraphicsPathFigure& figure = appendChild(*path, path->figures);
        figure.startPoint = start;
        figure.filled = filled != 0;
        return resultOk;
    }

    ResultCode closeFigure(int32 closed) override {
        if (!path->figures.empty())
            path->figures.back()->closed = closed != 0;
        return resultOk;
    }

    ResultCode addLine(const VPoint<double>& to) override {
        // All three segment kinds share one record, and pointsUsed tells a reader which of its
        // points count. A straight line uses just the end point and passes default points for both
        // controls.
        addSegment(GraphicsPathLine::kStraight, to, {}, {});
        return resultOk;
    }

    ResultCode addBezier(const VPoint<double>& control1, const VPoint<double>& control2,
                         const VPoint<double>& to) override {
        addSegment(GraphicsPathLine::kCubic, to, control1, control2);
        return resultOk;
    }

    ResultCode addQuadBezier(const VPoint<double>& control, const VPoint<double>& to) override {
        // A quadratic curve has a single control point, which goes into control1; control2 gets a
        // default point.
        addSegment(GraphicsPathLine::kQuadratic, to, control, {});
        return resultOk;
    }

    // The library's paths hand out arcs as curves and appended paths as their figures.
    ResultCode addArc(const VRect<double>&, double, double) override { return resultOk; }
    ResultCode addPath(IGraphicsPath*, const VTransform<double>*) override { return resultOk; }

private:
    void addSegment(uint32 pointsUsed, const VPoint<double>& to, const VPoint<double>& control1,
                    const VPoint<double>& control2) {
        if (path->figures.empty())
            return;
        GraphicsPathFigure& figure = *path->figures.back();
        GraphicsPathLine& line = appendChild(figure, figure.lines);
        line.pointsUsed = pointsUsed;
        line.to = to;
        line.control1 = control1;
        line.control2 = control2;
    }

    IPtr<GraphicsPath> path;
};

/// Lets the object's iterator replay it into the resource; an object without one leaves the resource empty.
template <typename Iterator, typename Accessor, typename Resource, typename Source>
void copyInto(Resource& resource, Source* source) {
    // The accessor is a temporary that lives until iterate returns, and it writes straight into
    // the resource that is already in the document's list.
    if (const IPtr<Iterator> iterator = query<Iterator>(source))
        iterator->iterate(makeOwned<Accessor>(resource).get());
}

} // namespace

ModelContext ModelContext::create() {
    return ModelContext(newDocument());
}

bool ModelContext::writeXml(IBStream* stream) const {
    return writeDocument(share(stream), *document);
}

void ModelContext::clearResources() {
    // Commands and the document size stay as they are, so the indexes inside the commands have no
    // entries behind them until the same resources are added again under the same numbers.
    document->fonts->clear();
    document->bitmaps->clear();
    document->graphicsPaths->clear();
    document->gradients->clear();
    clearBatchesAndLineStyles();
}

void ModelContext::clearBatchesAndLineStyles() {
    document->fastLines->clear();
    document->fastRects->clear();
    document->lineStyles->clear();
}

void ModelContext::addFont(uint64 index, IFontFace* face) {
    // The entry is made before the null check, so a null face still takes up its index and the
    // fonts after it keep theirs.
    Font& font = appendResource<Font>(*document->fonts, index);
    if (!face)
        return;
    if (IFontDescription* description = face->getDescription())
        font.name = toUtf8(description->getName());
    font.style = static_cast<int32>(face->getStyle());
    font.height = face->getSize();
}

void ModelContext::addBitmap(uint64 index, Core::String data) {
    appendResource<Bitmap>(*document->bitmaps, index).data = std::move(data);
}

void ModelContext::addLineStyle(uint64 index, const LineStyle& style) {
    appendResource<LineStyleDesc>(*document->lineStyles, index).style = style;
}

void ModelContext::addGraphicsPath(uint64 index, IGraphicsPath* path) {
    GraphicsPath& resource = appendResource<GraphicsPath>(*document->graphicsPaths, index);
    // A null path and an empty one end up different. A path without an iterator leaves zero
    // figures, while a path whose iterator reports nothing gets one figure without lines.
    if (const IPtr<IGraphicsPathIterator> iterator = query<IGraphicsPathIterator>(path)) {
        iterator->iterate(makeOwned<PathAccessor>(resource).get());
        // Without figures it would stand for no path, which clips nothing away where an empty path clips all.
        if (resource.figures.empty())
            appendChild(resource, resource.figures);
    }
}

void ModelContext::addGradient(uint64 index, IGradient* gradient) {
    copyInto<IGradientIterator, GradientAccessor>(appendResource<Gradient>(*document->gradients, index), gradient);
}

void ModelContext::addFastLines(uint64 index, IFastLines* lines) {
    copyInto<IFastLinesIterator, FastLinesAccessor>(appendResource<FastLines>(*document->fastLines, index), lines);
}

void ModelContext::addFastRects(uint64 index, IFastRects* rects) {
    copyInto<IFastRectsIterator, FastRectsAccessor>(appendResource<FastRects>(*document->fastRects, index), rects);
}

template <typename T, typename Fill>
void ModelContext::addCommand(Fill fill) {
    IPtr<T> command = createObject<T>();
    if (!command)
        return;
    // Filling comes first, so a fill that throws, for example when a string finds no memory,
    // leaves the list without a half-set command. The fill runs before addCommand returns, which
    // is why the lambdas below may capture their arguments by reference.
    fill(*command);
    document->commands->append(std::move(command));
}

void ModelContext::addDrawLine(const VPoint<double>& start, const VPoint<double>& end) {
    addCommand<DrawLine>([&](DrawLine& command) {
        command.start = start;
        command.end = end;
    });
}

void ModelContext::addDrawRect(const VRect<double>& rect, DrawMode mode) {
    addCommand<DrawRect>([&](DrawRect& command) {
        command.rect = rect;
        command.mode = mode;
    });
}

void ModelContext::addDrawEllipse(const VRect<double>& rect, DrawMode mode) {
    addCommand<DrawEllipse>([&](DrawEllipse& command) {
        command.rect = rect;
        command.mode = mode;
    });
}

void ModelContext::addDrawPath(uint64 pathIndex, DrawMode drawMode, const VTransform<double>* matrix) {
    addCommand<DrawPath>([&](DrawPath& command) {
        command.path = pathIndex;
        command.drawMode = drawMode;
        // The matrix is copied, as the pointer need not outlive the call. useMatrix records
        // whether there was one, so a reader can tell no matrix from one that happens to equal the
        // default.
        command.useMatrix = matrix != nullptr;
        if (matrix)
            command.matrix = *matrix;
    });
}

void ModelContext::addDrawString(const char16* text, const VRect<double>& rect, uint64 fontIndex, Color color,
                                 TextAlignment alignment) {
    addCommand<DrawString>([&](DrawString& command) {
        // The command keeps its own UTF-8 copy, so the caller's text may change or go away after
        // the call.
        command.string = toUtf8(text);
        command.rect = rect;
        command.fontID = fontIndex;
        command.color = color;
        command.alignment = alignment;
    });
}

void ModelContext::addDrawBitmap(uint64 bitmapIndex, const VRect<double>& sourceRect, const VPoint<double>& destPoint,
                                 double alpha) {
    addCommand<DrawBitmap>([&](DrawBitmap& command) {
        // The command names the bitmap by number and holds no pixels, so three draws of one bitmap
        // can share a single entry.
        command.bitmapID = bitmapIndex;
        command.sourceRect = sourceRect;
        command.destPoint = destPoint;
        command.alpha = alpha;
    });
}

void ModelContext::addDrawBitmapStreched(uint64 bitmapIndex, const VRect<double>& destRect, double alpha) {
    addCommand<DrawBitmapStreched>([&](DrawBitmapStreched& command) {
        command.bitmapID = bitmapIndex;
        command.destRect = destRect;
        command.alpha = alpha;
    });
}

void ModelContext::addClearRect(const VRect<double>& rect) {
    addCommand<ClearRect>([&](ClearRect& command) { command.rect = rect; });
}

void ModelContext::addSetDrawAntialiased(bool state) {
    // State changes are commands in the same list as the drawing, so their position decides which
    // draws they affect in a replay. Nothing here drops a repeated state: setting the same pen
    // color twice gives two commands.
    addCommand<SetDrawAntialiased>([&](SetDrawAntialiased& command) { command.state = state; });
}

void ModelContext::addSetPenColor(Color color) {
    addCommand<SetPenColor>([&](SetPenColor& command) { command.color = color; });
}

void ModelContext::addSetPenWidth(double width) {
    addCommand<SetPenWidth>([&](SetPenWidth& command) { command.width = width; });
}

void ModelContext::addSetLineStyle(uint64 styleIndex) {
    addCommand<SetLineStyle>([&](SetLineStyle& command) { command.styleID = styleIndex; });
}

void ModelContext::addSetBrushColor(Color color) {
    addCommand<SetBrushColor>([&](SetBrushColor& command) { command.color = color; });
}

void ModelContext::addConcatTransformMatrix(const VTransform<double>& matrix) {
    // Just the matrix of this call is kept. No running product is formed, so a reader has to
    // combine the matrices in list order and respect the saves and restores between them.
    addCommand<ConcatTransformMatrix>([&](ConcatTransformMatrix& command) { command.matrix = matrix; });
}

void ModelContext::addSetClip(const VRect<double>& rect) {
    addCommand<SetClip>([&](SetClip& command) { command.rect = rect; });
}

void ModelContext::addSaveGlobalState() {
    // This command gets no fields set; its place in the list is what it says. Saves and restores
    // are neither counted nor matched here.
    addCommand<SaveGlobalState>([](SaveGlobalState&) {});
}

void ModelContext::addRestoreGlobalState() {
    addCommand<RestoreGlobalState>([](RestoreGlobalState&) {});
}

void ModelContext::addDrawFastLines(uint64 linesIndex) {
    // The lines themselves sit in the resource list. They are copied when addFastLines runs, so
    // lines that the batch takes between this command and that call are part of the entry as well.
    addCommand<DrawFastLines>([&](DrawFastLines& command) { command.linesID = linesIndex; });
}

void ModelContext::addDrawFastRects(uint64 rectsIndex, DrawMode drawMode) {
    addCommand<DrawFastRects>([&](DrawFastRects& command) {
        command.rectsID = rectsIndex;
        command.drawMode = drawMode;
    });
}

void ModelContext::addFillRectWithBitmap(const VRect<double>& destRect, uint64 bitmapIndex, double alpha) {
    addCommand<FillRectWithBitmap>([&](FillRectWithBitmap& command) {
        command.destRect = destRect;
        command.bitmapID = bitmapIndex;
        command.alpha = alpha;
    });
}

void ModelContext::addSetClippingMask(uint64 bitmapIndex, const VRect<double>& target, uint64 pathIndex,
                                      bool pathEvenOdd) {
    addCommand<SetClippingMask>([&](SetClippingMask& command) {
        command.bitmapID = bitmapIndex;
        command.target = target;
        command.pathID = pathIndex;
        command.pathEvenOdd = pathEvenOdd;
    });
}

void ModelContext::addDrawLinearGradient(uint64 pathIndex, uint64 gradientIndex, const VPoint<double>& startPoint,
                                         const VPoint<double>& endPoint, const VTransform<double>* matrix,
                                         DrawMode drawMode, double opacity) {
    addCommand<DrawLinearGradient>([&](DrawLinearGradient& command) {
        command.pathID = pathIndex;
        command.gradientID = gradientIndex;
        command.startPoint = startPoint;
        command.endPoint = endPoint;
        command.opacity = opacity;
        // As in addDrawPath, the flag and not the matrix value tells whether a matrix was given.
        command.useMatrix = matrix != nullptr;
        if (matrix)
            command.matrix = *matrix;
        command.drawMode = drawMode;
    });
}

void ModelContext::addDrawRadialGradient(uint64 pathIndex, uint64 gradientIndex, const VPoint<double>& centerPoint,
                                         const VPoint<double>& innerPoint, const VTransform<double>* matrix,
                                         DrawMode drawMode, double radius, double opacity) {
    addCommand<DrawRadialGradient>([&](DrawRadialGradient& command) {
        command.pathID = pathIndex;
        command.gradientID = gradientIndex;
        command.centerPoint = centerPoint;
        command.innerPoint = innerPoint;
        command.radius = radius;
        command.opacity = opacity;
        command.useMatrix = matrix != nullptr;
        if (matrix)
            command.matrix = *matrix;
        command.drawMode = drawMode;
    });
}

void ModelContext::addDrawBitmapExt2(uint64 bitmapIndex, const VRect<double>& sourceRect,
                                     const VPoint<double>& destPoint, double scaleFactor, double alpha) {
    addCommand<DrawBitmapExt2>([&](DrawBitmapExt2& command) {
        command.bitmapID = bitmapIndex;
        command.sourceRect = sourceRect;
        command.destPoint = destPoint;
        command.scaleFactor = scaleFactor;
        command.alpha = alpha;
    });
}

void ModelContext::addFillMesh(const float* coordinates, uint32 count) {
    addCommand<FillMesh>([&](FillMesh& command) {
        // count is in floats and not in points: 6 copies coordinates[0] to coordinates[5]. With 0
        // the pointer is not touched and nothing is assigned, which is what lets it be null then.
        if (count > 0)
            command.coordinates.assign(coordinates, coordinates + count);
    });
}

} // namespace Korvalune::Graphics::Recorder
