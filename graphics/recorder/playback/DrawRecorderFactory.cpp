/*
 * Creates recorders, players and draw data, and loads a stored recording from a stream. Loading
 * reads the document first and then rebuilds its bitmaps, fonts, paths and gradients as objects of
 * the caller's factory. Each rebuilt list matches its document list position by position, with
 * null where no object could be made, because commands find their resources by index. Document and
 * lists are then put into one draw data, which a player can replay.
 */
#include "base/FUnknownImpl.h"
#include "graphics/IBitmapFactory.h"
#include "graphics/IFont.h"
#include "graphics/IGradient.h"
#include "graphics/IGraphicsPath.h"
#include "graphics/UpwardCalls.h"
#include "graphics/recorder/device/RecordDevice.h"
#include "graphics/recorder/format/DocumentXml.h"
#include "graphics/recorder/playback/RecordPlayer.h"
#include "graphics/recorder/storage/Base64.h"
#include "graphics/recorder/storage/MemoryStream.h"
#include "graphics/recorder/storage/TextConversion.h"
#include "platform/foundation/Guarded.h"

namespace Korvalune::Graphics {
namespace {

using namespace Recorder;

// Stands in for a family that the collection does not know.
constexpr const char16* kFallbackFamily = u"Arial";

/// Entry i of the result is made from element i of the list; a missing list gives none.
template <typename T, typename List, typename Make>
ResourceList<T> rebuild(const IPtr<List>& list, Make make) {
    ResourceList<T> made;
    if (!list)
        return made;
    made.reserve(list->count());
    // A null from `make` is kept as an entry. Leaving it out would shift the later ones: if entry
    // 1 of 3 were dropped, a command with index 2 would find nothing.
    for (const auto& resource : list->items())
        made.push_back(make(*resource));
    return made;
}

ResourceList<IBitmap> loadBitmaps(const Document& document, IBitmapFactory& factory) {
    return rebuild<IBitmap>(document.bitmaps, [&](const Bitmap& bitmap) {
        // Held in a local so that the stream lives until the factory has read the bitmap.
        const auto stream = makeOwned<MemoryStream>(base64Decode(bitmap.data));
        return adopt(factory.loadFromStream(stream.get()));
    });
}

/// A font without a name stands for a null one: no family has an empty name.
ResourceList<IFontFace> loadFonts(const Document& document, IFontCollection& collection) {
    return rebuild<IFontFace>(document.fonts, [&](const Font& font) -> IPtr<IFontFace> {
        if (font.name.empty())
            return nullptr;
        // The family stays with the collection and is not adopted, unlike the font that it
        // creates. The converted name is a temporary that lasts until the call returns.
        IFontDescription* family = collection.findFamily(toUtf16(font.name).c_str());
        if (!family)
            family = collection.findFamily(kFallbackFamily);
        // Null when the fallback family is missing too; the text is then played with a null font.
        return family ? adopt(family->createFont(font.height, static_cast<FontStyle>(font.style))) : nullptr;
    });
}

/// A path without figures gives a null entry, and the bare figure that marks an empty path gives an empty path.
/// Files written before that mark hold the same element for both; taking it for no path keeps their masks of a bitmap
/// alone, the common kind, where taking it for an empty one would clip those away.
ResourceList<IGraphicsPath> loadPaths(const Document& document, IFactory& factory) {
    return rebuild<IGraphicsPath>(document.graphicsPaths, [&](const GraphicsPath& recorded) -> IPtr<IGraphicsPath> {
        if (recorded.figures.empty())
            return nullptr;
        IPtr<IGraphicsPath> path = adopt(factory.createGraphicsPath());
        const IPtr<IGraphicsPathAccessor> accessor = path ? adopt(path->createAccessor()) : nullptr;
        // A null path also has no accessor, so this returns null for it. A path marked as empty is
        // returned before the bare figure is added.
        if (!accessor || recorded.isEmptyPath())
            return path;
        for (const IPtr<GraphicsPathFigure>& figure : recorded.figures) {
            accessor->beginFigure(figure->startPoint, figure->filled);
            for (const IPtr<GraphicsPathLine>& line : figure->lines) {
                switch (line->pointsUsed) {
                case GraphicsPathLine::kStraight:
                    accessor->addLine(line->to);
                    break;
                case GraphicsPathLine::kQuadratic:
                    // A quadratic segment uses only the first control point; `control2` is
                    // ignored.
                    accessor->addQuadBezier(line->control1, line->to);
                    break;
                case GraphicsPathLine::kCubic:
                    accessor->addBezier(line->control1, line->control2, line->to);
                    break;
                // The segment is left out, and the next one continues from the last point that was
                // added.
                default:
                    break;
                }
            }
            // Called for open figures too, with false, so that each `beginFigure` has its
            // counterpart.
            accessor->closeFigure(figure->closed);
        }
        return path;
    });
}

ResourceList<IGradient> loadGradients(const Document& document, IFactory& factory) {
    return rebuild<IGradient>(document.gradients, [&](const Gradient& gradient) {
        // Two parallel arrays, as the factory wants them: `colors[i]` belongs at `positions[i]`.
        std::vector<Color> colors;
        std::vector<double> positions;
        for (const IPtr<ColorStop>& stop : gradient.colorStops) {
            colors.push_back(stop->color.toColor());
            positions.push_back(stop->pos);
        }
        // The factory takes a 32-bit count, so a longer list is cut rather than wrapped to a small
        // number.
        const auto count = static_cast<uint32>(std::min<size_t>(colors.size(), UINT32_MAX));
        return adopt(factory.createGradient(count, colors.data(), positions.data()));
    });
}

class DrawRecorderFactory final : public Implements<Directly<IDrawRecorderFactory>> {
public:
    IDrawRecorder* createRecorder(IDrawDevice* target, FUnknown* factory, const VSize<double>& size,
                                  bool recordOnly) override {
        // `detach` passes the reference on to the caller, who has to release it.
        return guarded([&] { return RecordDevice::create(target, factory, size, recordOnly).detach(); });
    }

    IDrawPlayer* createPlayer() override {
        return guarded([] { return createRecordPlayer().detach(); });
    }

    IDrawData* createDrawData() override {
        // The namespace must be named: inside the class, a plain `createDrawData` would find this
        // method instead of the free function.
        return guarded([]() -> IDrawData* { return Graphics::createDrawData().detach(); });
    }

    IDrawData* loadDrawData(IBStream* stream, IFactory* factory, FUnknown* codecContext) override {
        // A missing stream or factory, or a context that does not provide `ICodecContext`, ends
        // the call before anything is read.
        if (!stream || !factory || !query<ICodecContext>(codecContext))
            return nullptr;
        return guarded([&]() -> IDrawData* {
            // Shared rather than adopted, because the stream still belongs to the caller.
            const IPtr<Document> document = readDocument(share(stream));
            if (!document)
                return nullptr;
            const IPtr<IDrawDataPrivate> data = Graphics::createDrawData();
            data->setDocument(document);
            // Without a bitmap factory no bitmaps are set, and the rest of the recording still
            // loads. The same goes for the fonts below.
            if (IBitmapFactory* bitmapFactory = factory->getBitmapFactory()) {
                ResourceList<IBitmap> bitmaps = loadBitmaps(*document, *bitmapFactory);
                data->setBitmaps(bitmaps);
            }
            if (IFontCollection* collection = factory->getFontCollection()) {
                ResourceList<IFontFace> fonts = loadFonts(*document, *collection);
                data->setFonts(fonts);
            }
            // Paths and gradients come from the factory itself, so they need no such test.
            ResourceList<IGraphicsPath> paths = loadPaths(*document, *factory);
            data->setPaths(paths);
            ResourceList<IGradient> gradients = loadGradients(*document, *factory);
            data->setGradients(gradients);
            // The conversion makes a second pointer whose reference goes to the caller, while
            // `data` gives up its own on return.
            return IPtr<IDrawData>(data).detach();
        });
    }
};

} // namespace

IDrawRecorderFactory* createDrawRecorderFactory() {
    return guarded([]() -> IDrawRecorderFactory* { return makeOwned<DrawRecorderFactory>().detach(); });
}

} // namespace Korvalune::Graphics
