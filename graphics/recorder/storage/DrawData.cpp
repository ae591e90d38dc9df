/*
 * Holds a recorded document together with the bitmaps, fonts, gradients and paths that its
 * commands name by index. Questions about commands and size go to the document, and get empty
 * answers while there is none. The lists are handed over by swapping in the caller's vectors, so
 * references from the getters show the new contents after a set.
 */
#include "graphics/recorder/storage/DrawData.h"

#include "base/StringObject.h"
#include "graphics/IBitmap.h"
#include "graphics/IFont.h"
#include "graphics/IGradient.h"
#include "graphics/IGraphicsPath.h"
#include "graphics/recorder/format/DocumentXml.h"
#include "platform/foundation/Guarded.h"

namespace Korvalune::Graphics {
namespace {

// Entries are released from the last to the first, an order that a vector's own destruction does
// not promise. The final `clear` is needed because a moved-from vector is only known to be valid,
// not empty.
template <typename T>
void replaceList(ResourceList<T>& held, ResourceList<T>& given) {
    while (!held.empty())
        held.pop_back();
    held = std::move(given);
    given.clear();
}

class DrawData final : public Implements<Directly<IDrawDataPrivate>, Indirectly<IDrawData>> {
public:
    ~DrawData() override {
        // Resources go before the document that names them, each list from its last entry.
        while (!paths.empty())
            paths.pop_back();
        while (!gradients.empty())
            gradients.pop_back();
        while (!fonts.empty())
            fonts.pop_back();
        while (!bitmaps.empty())
            bitmaps.pop_back();
    }

    IString* getCommandDescription(uint32 index) override {
        const Recorder::CommandList* list = commands();
        if (!list || index >= list->count())
            return nullptr;
        return guarded([&]() -> IString* {
            const Core::String description = Recorder::describeObject(*list->items()[index]);
            IPtr<StringObject> text = makeOwned<StringObject>(String(description.c_str(), kCodePageUtf8, -1, true));
            // `detach` hands the reference to the caller, who has to release the text.
            return static_cast<IString*>(text.detach());
        });
    }

    uint32 getCommandCount() override {
        const Recorder::CommandList* list = commands();
        // A count too large for the interface is capped instead of wrapping to a small number.
        return list ? static_cast<uint32>(std::min<uint64>(list->count(), UINT32_MAX)) : 0;
    }

    VSize<double> getSize() override { return document ? document->size : VSize<double>{}; }
    VRect<double> getBounds() override { return bounds; }

    // Edits the document itself, so whoever shares that document sees the command gone too. False
    // without a document or for an index past the end.
    bool removeCommand(uint32 index) override {
        Recorder::CommandList* list = commands();
        return list && index < list->count() && list->removeAt(index) != nullptr;
    }

    const IPtr<Recorder::Document>& getDocument() override { return document; }

    void setDocument(const IPtr<Recorder::Document>& given) override {
        if (given != document)
            document = given;
    }

    const ResourceList<IBitmap>& getBitmaps() override { return bitmaps; }
    const ResourceList<IFontFace>& getFonts() override { return fonts; }
    const ResourceList<IGraphicsPath>& getPaths() override { return paths; }
    const ResourceList<IGradient>& getGradients() override { return gradients; }
    void setBitmaps(ResourceList<IBitmap>& list) override { replaceList(bitmaps, list); }
    void setFonts(ResourceList<IFontFace>& list) override { replaceList(fonts, list); }
    void setPaths(ResourceList<IGraphicsPath>& list) override { replaceList(paths, list); }
    void setGradients(ResourceList<IGradient>& list) override { replaceList(gradients, list); }
    void setBounds(const VRect<double>& given) override { bounds = given; }

private:
    // Null without a document, and also when the document has no command list, so each caller
    // checks the result. The pointer is borrowed from the document.
    Recorder::CommandList* commands() const { return document ? document->commands.get() : nullptr; }

    // Declared first, so it is destroyed last, after the resource lists.
    IPtr<Recorder::Document> document;
    ResourceList<IBitmap> bitmaps;
    ResourceList<IFontFace> fonts;
    ResourceList<IGradient> gradients;
    ResourceList<IGraphicsPath> paths;
    VRect<double> bounds;
};

} // namespace

IPtr<IDrawDataPrivate> createDrawData() {
    return makeOwned<DrawData>();
}

} // namespace Korvalune::Graphics
