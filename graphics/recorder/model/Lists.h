/*
 * Gives each list of the document a class of its own over `DTK::Group`. They differ in the element
 * type and the stored name, and that name is also how `createObject` finds them. Commands refer to
 * resources by position, so removing or reordering entries would redirect the commands already
 * recorded.
 */
#pragma once

#include "graphics/recorder/model/Commands.h"
#include "graphics/recorder/model/Domain.h"
#include "graphics/recorder/model/Resources.h"
#include "kits/dtk/Group.h"

namespace Korvalune::Graphics::Recorder {

// Holds commands of different classes through their common base; their order is the order of play.
struct CommandList : RTK::Derived<CommandList, DTK::Group<Command, Object>> {
    static void reflect(auto& type) { type.setName("CommandList"); }
};

struct FontList : RTK::Derived<FontList, DTK::Group<Font, Object>> {
    static void reflect(auto& type) { type.setName("FontList"); }
};

struct BitmapList : RTK::Derived<BitmapList, DTK::Group<Bitmap, Object>> {
    static void reflect(auto& type) { type.setName("BitmapList"); }
};

struct GraphicsPathList : RTK::Derived<GraphicsPathList, DTK::Group<GraphicsPath, Object>> {
    static void reflect(auto& type) { type.setName("GraphicsPathList"); }
};

struct GradientList : RTK::Derived<GradientList, DTK::Group<Gradient, Object>> {
    static void reflect(auto& type) { type.setName("GradientList"); }
};

struct FastLinesList : RTK::Derived<FastLinesList, DTK::Group<FastLines, Object>> {
    static void reflect(auto& type) { type.setName("FastLinesList"); }
};

struct FastRectsList : RTK::Derived<FastRectsList, DTK::Group<FastRects, Object>> {
    static void reflect(auto& type) { type.setName("FastRectsList"); }
};

// The one resource list whose entries playback uses without a rebuilt counterpart, apart from the
// two batch lists.
struct LineStyleList : RTK::Derived<LineStyleList, DTK::Group<LineStyleDesc, Object>> {
    static void reflect(auto& type) { type.setName("LineStyleList"); }
};

} // namespace Korvalune::Graphics::Recorder
