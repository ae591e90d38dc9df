/*
 * Turns a recording into output, either as XML on a stream or as a draw data object that shares
 * the document. Both ways first refresh the model from the recorder's index lists, and each
 * resource goes in at the position by which the recorded commands name it. Writing needs a PNG
 * codec, found through the caller's context and the bitmap factory, and puts every kind of
 * resource into the XML. Draw data gets bitmaps, fonts, paths and gradients as live references, so
 * only batches and line styles are refreshed in the document. Arguments are checked before the
 * model is touched, so a refused call leaves it unchanged.
 */
#include "graphics/IHostServices.h"
#include "graphics/recorder/device/RecordDevice.h"
#include "graphics/recorder/storage/Base64.h"
#include "graphics/recorder/storage/MemoryStream.h"
#include "graphics/recorder/storage/TextConversion.h"
#include "platform/foundation/Guarded.h"

namespace Korvalune::Graphics {
namespace {

constexpr std::string_view kPngExtension = "png";

bool isPng(const char16* extension) {
    Core::String text = toUtf8(extension);
    // Folds only A to Z, so the match does not depend on the locale: "PNG" and "Png" both become
    // "png".
    std::ranges::transform(text, text.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; });
    return text == kPngExtension;
}

/// The first codec of the list with the extension "png", in any case.
IPtr<IBitmapCodec> findPngCodec(IObjectList& list) {
    for (int32 i = 0; i < list.getCount(); ++i) {
        IPtr<IBitmapCodec> codec = query<IBitmapCodec>(list.getAt(i));
        // An object in the list that is not a bitmap codec is passed over and does not end the
        // search.
        if (!codec)
            continue;
        for (int32 j = 0; j < codec->getExtensionCount(); ++j) {
            if (const char16* extension = codec->getExtension(j); extension && isPng(extension))
                return codec;
        }
    }
    return nullptr;
}

} // namespace

void RecordDevice::encodeBitmaps(IBitmapCodec& codec) {
    const ResourceList<IBitmap>& list = bitmaps.list();
    for (size_t i = 0; i < list.size(); ++i) {
        Core::String text;
        // A new encoder for each bitmap, so that each file holds one image.
        if (const IPtr<IBitmapEncoder> encoder = adopt(codec.createEncoder());
            encoder && encoder->addImage(list[i].get(), nullptr) == resultOk) {
            const auto stream = makeOwned<MemoryStream>();
            encoder->encode(stream.get());
            if (!stream->content().empty())
                text = base64Encode(stream->content());
        }
        // Runs for a failed bitmap too, with empty text. If bitmap 1 were left out, a command that
        // names index 2 would no longer find its own image there.
        model.addBitmap(i, std::move(text));
    }
}

// Clears nothing itself, so both callers empty the model of its earlier entries first. Draw data
// needs this step as well, because it has no list of its own for these three kinds.
void RecordDevice::addBatchesAndLineStyles() {
    for (size_t i = 0; i < fastLines.list().size(); ++i)
        model.addFastLines(i, fastLines.list()[i].get());
    for (size_t i = 0; i < fastRects.list().size(); ++i)
        model.addFastRects(i, fastRects.list()[i].get());
    for (size_t i = 0; i < lineStyles.list().size(); ++i)
        model.addLineStyle(i, lineStyles.list()[i]);
}

ResultCode RecordDevice::write(IBStream* stream, FUnknown* codecContext) {
    if (!stream)
        return resultInvalidArgument;
    const IPtr<ICodecContext> codecs = query<ICodecContext>(codecContext);
    const IPtr<IFactory> graphics = query<IFactory>(factory);
    // A recorder made without a factory ends up with null here and is refused by the check below.
    IBitmapFactory* bitmapFactory = graphics ? graphics->getBitmapFactory() : nullptr;
    if (!codecs || !bitmapFactory)
        return resultInvalidArgument;
    void* made = nullptr;
    if (codecs->createInstance(IObjectList::iid, &made) != resultOk || !made)
        return resultInvalidArgument;
    const IPtr<IObjectList> list = adopt(static_cast<IObjectList*>(made));
    if (bitmapFactory->enumerateCodecs(list.get()) != resultOk || list->getCount() < 1)
        return resultInvalidArgument;
    const IPtr<IBitmapCodec> png = findPngCodec(*list);
    if (!png)
        return resultInvalidArgument;

    return guarded([&] {
        // Each write lists every resource once more, read as it is now, at the index the commands name it by.
        model.clearResources();
        encodeBitmaps(*png);
        for (size_t i = 0; i < fonts.list().size(); ++i)
            model.addFont(i, fonts.list()[i].get());
        for (size_t i = 0; i < paths.list().size(); ++i)
            model.addGraphicsPath(i, paths.list()[i].get());
        for (size_t i = 0; i < gradients.list().size(); ++i)
            model.addGradient(i, gradients.list()[i].get());
        addBatchesAndLineStyles();
        // A refused write leaves the entries in the model. The next call clears and rebuilds them,
        // so it can simply be repeated.
        return model.writeXml(stream) ? resultOk : resultFalse;
    });
}

ResultCode RecordDevice::getDrawData(IDrawData* drawData, FUnknown* codecContext) {
    // The context only has to offer the interface: nothing is encoded here, since the bitmaps are
    // handed over as they are.
    if (!drawData || !query<ICodecContext>(codecContext))
        return resultInvalidArgument;
    const IPtr<IDrawDataPrivate> data = query<IDrawDataPrivate>(drawData);
    if (!data)
        return resultInvalidArgument;
    return guarded([&] {
        model.clearBatchesAndLineStyles();
        addBatchesAndLineStyles();
        // The draw data shares the document, and the live resources; the recorder keeps its own references.
        ResourceList<IBitmap> bitmapCopy = bitmaps.list();
        // The setters get these local lists and not the recorder's, whose positions must stay
        // fixed for the commands still to be recorded.
        ResourceList<IFontFace> fontCopy = fonts.list();
        ResourceList<IGraphicsPath> pathCopy = paths.list();
        ResourceList<IGradient> gradientCopy = gradients.list();
        data->setDocument(model.getDocument());
        data->setBounds(bounds);
        data->setBitmaps(bitmapCopy);
        data->setFonts(fontCopy);
        data->setPaths(pathCopy);
        data->setGradients(gradientCopy);
        return resultOk;
    });
}

} // namespace Korvalune::Graphics
