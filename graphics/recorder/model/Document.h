#pragma once

#include "graphics/recorder/model/Lists.h"
#include "kits/dtk/Item.h"

namespace Korvalune::Graphics::Recorder {

struct DocProps {
    uint32 version = 0;

    RTK::TypeId getTypeId() const { return RTK::typeIdSlot<DocProps>; }
    bool operator==(const DocProps&) const = default;

    static void reflect(auto& type) { type.setName("document-props").addField("version", &DocProps::version); }
};

/// The root of a recording, used by one thread at a time. In a document that was read, any list may be null.
struct Document : RTK::Derived<Document, DTK::Item<DocProps, Object>> {
    IPtr<CommandList> commands;
    IPtr<FontList> fonts;
    IPtr<BitmapList> bitmaps;
    IPtr<GraphicsPathList> graphicsPaths;
    IPtr<GradientList> gradients;
    IPtr<FastLinesList> fastLines;
    IPtr<FastRectsList> fastRects;
    IPtr<LineStyleList> lineStyles;
    VSize<double> size;

    static void reflect(auto& type) {
        type.setName("DrawRecordingDTK")
            .addField("size", &Document::size)
            .addAggregate("fonts", &Document::fonts)
            .addAggregate("fastLines", &Document::fastLines)
            .addAggregate("bitmaps", &Document::bitmaps)
            .addAggregate("graphicsPaths", &Document::graphicsPaths)
            .addAggregate("gradients", &Document::gradients)
            .addAggregate("fastRects", &Document::fastRects)
            .addAggregate("lineStyles", &Document::lineStyles)
            .addAggregate("commands", &Document::commands);
    }
};

/// A document with its eight lists, all empty.
IPtr<Document> newDocument();

} // namespace Korvalune::Graphics::Recorder
