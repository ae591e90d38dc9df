/*
 * Makes the root of a new recording together with its lists, so code that fills it need not test
 * them for null, as it must after reading.
 */
#include "graphics/recorder/model/Document.h"

namespace Korvalune::Graphics::Recorder {

IPtr<Document> newDocument() {
    IPtr<Document> document = createObject<Document>();
    document->commands = createObject<CommandList>();
    document->bitmaps = createObject<BitmapList>();
    document->graphicsPaths = createObject<GraphicsPathList>();
    document->gradients = createObject<GradientList>();
    document->fastLines = createObject<FastLinesList>();
    document->fastRects = createObject<FastRectsList>();
    document->lineStyles = createObject<LineStyleList>();
    document->fonts = createObject<FontList>();
    // `size` and the version still have their defaults.
    return document;
}

} // namespace Korvalune::Graphics::Recorder
