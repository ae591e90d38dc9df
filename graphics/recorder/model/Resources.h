#pragma once

#include "graphics/recorder/model/ColorDesc.h"
#include "graphics/recorder/model/Object.h"
#include "kits/rtk/Aggregates.h"

namespace Korvalune::Graphics::Recorder {

/// Something that commands refer to.
struct Resource : RTK::Derived<Resource, Object> {
    /// The index under which it was recorded. Readers go by the position in the list instead.
    uint64 resID = 0;

    static void reflect(auto& type) { type.setName("Resource").addField("resID", &Resource::resID); }
};

struct LineStyleDesc : RTK::Derived<LineStyleDesc, Resource> {
    LineStyle style;

    static void reflect(auto& type) { type.setName("LineStyleDesc").addField("style", &LineStyleDesc::style); }
};

struct LineDesc : RTK::Derived<LineDesc, Object> {
    VPoint<double> start;
    VPoint<double> end;

    static void reflect(auto& type) {
        type.setName("FastLine").addField("start", &LineDesc::start).addField("end", &LineDesc::end);
    }
};

struct FastLines : RTK::Derived<FastLines, Resource> {
    RTK::ChildList<LineDesc> lines;

    static void reflect(auto& type) { type.setName("FastLines").addAggregate("lines", &FastLines::lines); }
};

struct RectDesc : RTK::Derived<RectDesc, Object> {
    VRect<double> rect;

    static void reflect(auto& type) { type.setName("Rect").addField("rect", &RectDesc::rect); }
};

struct FastRects : RTK::Derived<FastRects, Resource> {
    RTK::ChildList<RectDesc> rects;

    static void reflect(auto& type) { type.setName("FastRects").addAggregate("rects", &FastRects::rects); }
};

/// One segment of a figure.
struct GraphicsPathLine : RTK::Derived<GraphicsPathLine, Object> {
    enum : uint32 { kStraight = 1, kQuadratic = 2, kCubic = 3 };

    VPoint<double> to;
    VPoint<double> control1;
    VPoint<double> control2;
    /// One of the values above; any other describes no segment.
    uint32 pointsUsed = 0;

    static void reflect(auto& type) {
        type.setName("GraphicsPathLine")
            .addField("to", &GraphicsPathLine::to)
            .addField("control1", &GraphicsPathLine::control1)
            .addField("control2", &GraphicsPathLine::control2)
            .addField("pointsUsed", &GraphicsPathLine::pointsUsed);
    }
};

struct GraphicsPathFigure : RTK::Derived<GraphicsPathFigure, Object> {
    bool filled = false;
    bool closed = false;
    VPoint<double> startPoint;
    RTK::ChildList<GraphicsPathLine> lines;

    static void reflect(auto& type) {
        type.setName("Figure")
            .addField("filled", &GraphicsPathFigure::filled)
            .addField("closed", &GraphicsPathFigure::closed)
            .addField("startPoint", &GraphicsPathFigure::startPoint)
            .addAggregate("lines", &GraphicsPathFigure::lines);
    }
};

/// A path without figures stands for no path at all: the entry of a call that passed a null one, and what files
/// written before empty paths were marked hold for both. A path that is there but empty holds one bare figure, at
/// (0, 0), neither filled nor closed and without segments, which covers nothing wherever a path is used.
struct GraphicsPath : RTK::Derived<GraphicsPath, Resource> {
    RTK::ChildList<GraphicsPathFigure> figures;

    bool isEmptyPath() const {
        if (figures.size() != 1)
            return false;
        const GraphicsPathFigure& figure = *figures.front();
        return figure.lines.empty() && !figure.filled && !figure.closed && figure.startPoint == VPoint<double>{};
    }

    static void reflect(auto& type) { type.setName("GraphicsPath").addAggregate("figures", &GraphicsPath::figures); }
};

struct ColorStop : RTK::Derived<ColorStop, Object> {
    ColorDesc color;
    double pos = 0;

    static void reflect(auto& type) {
        type.setName("ColorStop").addField("color", &ColorStop::color).addField("pos", &ColorStop::pos);
    }
};

struct Gradient : RTK::Derived<Gradient, Resource> {
    RTK::ChildList<ColorStop> colorStops;

    static void reflect(auto& type) { type.setName("Gradient").addAggregate("colorStops", &Gradient::colorStops); }
};

struct Bitmap : RTK::Derived<Bitmap, Resource> {
    /// A PNG file in base64; empty when the bitmap could not be encoded.
    Core::String data;

    static void reflect(auto& type) { type.setName("Bitmap").addField("data", &Bitmap::data); }
};

struct Font : RTK::Derived<Font, Resource> {
    /// The family, in UTF-8.
    Core::String name;
    /// In points.
    double height = 0;
    int32 style = 0;

    static void reflect(auto& type) {
        type.setName("Font")
            .addField("name", &Font::name)
            .addField("height", &Font::height)
            .addField("style", &Font::style);
    }
};

} // namespace Korvalune::Graphics::Recorder
