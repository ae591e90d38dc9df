/*
 * Holds the commands that make up a recording: plain structs that carry the arguments of one
 * drawing call or state change. Each class passes its kind through `CommandOf` to `Command`, and
 * playback switches on that kind to choose the class to cast to. `reflect` gives the fields the
 * names under which they are stored. Bitmaps, fonts, paths, gradients, line styles and batches are
 * not held here but referred to by position in the document's lists. Commands are played in list
 * order, so a state that one sets counts for those after it.
 */
#pragma once

#include "graphics/recorder/model/ColorDesc.h"
#include "graphics/recorder/model/Object.h"

namespace Korvalune::Graphics::Recorder {

// Chooses the case in `Replay::play`. The values are not written to files, where a command is
// known by the name from its `reflect`, so their order may change. A new value needs a class, an
// entry in `Domain::setup` and a case in the player.
enum class CommandKind : uint32 {
    drawLine,
    drawRect,
    drawEllipse,
    drawPath,
    drawString,
    drawBitmap,
    drawBitmapStreched,
    clearRect,
    setDrawAntialiased,
    setPenColor,
    setPenWidth,
    setLineStyle,
    setBrushColor,
    concatTransformMatrix,
    setClip,
    saveGlobalState,
    restoreGlobalState,
    drawFastLines,
    drawFastRects,
    fillRectWithBitmap,
    setClippingMask,
    drawLinearGradient,
    drawRadialGradient,
    drawBitmapExt2,
    fillMesh,
    // The kind of a plain `Command`; playback passes over it.
    none,
};

/// One recorded drawing call. Texts are UTF-8. `path` and the fields that end in "ID" are positions in the document's
/// lists of resources; in a document that was read they may lie beyond the end.
struct Command : RTK::Derived<Command, Object> {
    /// Tells the class of the command; it is not stored.
    const CommandKind kind = CommandKind::none;

    // The domain registers `Command` only as a base, so `createObject<Command>()` gives null.
    Command() = default;
    // The kind proves nothing about the class, as a plain `Command` can be made with any value.
    // Playback therefore checks the reflected type before it casts.
    explicit Command(CommandKind kind) : kind(kind) {}

    static void reflect(auto& type) { type.setName("Command"); }
};

// Ties a class to its kind at compile time: a `DrawLine` has the kind `drawLine` from its
// construction, also when the domain makes it. As `kind` is const, it cannot change later, and one
// command cannot be assigned to another.
template <typename Class, CommandKind Kind>
struct CommandOf : RTK::Derived<Class, Command> {
    // Gives the kind where only the class is known and there is no object.
    static constexpr CommandKind kKind = Kind;

    CommandOf() : RTK::Derived<Class, Command>(Kind) {}
};

struct DrawLine : CommandOf<DrawLine, CommandKind::drawLine> {
    VPoint<double> start;
    VPoint<double> end;

    static void reflect(auto& type) {
        type.setName("DrawLine").addField("start", &DrawLine::start).addField("end", &DrawLine::end);
    }
};

struct DrawRect : CommandOf<DrawRect, CommandKind::drawRect> {
    VRect<double> rect;
    // Playback uses the low byte alone, read as signed, so 0x1FF counts as -1. The stored name is
    // "mode" here and in `DrawEllipse` but "drawMode" in the other commands.
    DrawMode mode = 0;

    static void reflect(auto& type) {
        type.setName("DrawRect").addField("rect", &DrawRect::rect).addField("mode", &DrawRect::mode);
    }
};

struct DrawEllipse : CommandOf<DrawEllipse, CommandKind::drawEllipse> {
    VRect<double> rect;
    DrawMode mode = 0;

    static void reflect(auto& type) {
        type.setName("DrawEllipse").addField("rect", &DrawEllipse::rect).addField("mode", &DrawEllipse::mode);
    }
};

struct DrawPath : CommandOf<DrawPath, CommandKind::drawPath> {
    // Playback passes it on only when `useMatrix` is set; otherwise the device gets a null pointer
    // for the transform.
    VTransform<double> matrix;
    // A position in `graphicsPaths`. The entry there may be null and the call is still played with
    // it; only a position beyond the end drops the call.
    uint64 path = 0;
    DrawMode drawMode = 0;
    bool useMatrix = false;

    static void reflect(auto& type) {
        type.setName("DrawPath")
            .addField("matrix", &DrawPath::matrix)
            .addField("path", &DrawPath::path)
            .addField("drawMode", &DrawPath::drawMode)
            .addField("useMatrix", &DrawPath::useMatrix);
    }
};

struct DrawString : CommandOf<DrawString, CommandKind::drawString> {
    // Converted to UTF-16 each time the command is played.
    Core::String string;
    VRect<double> rect;
    // A position in `fonts`. A font stored without a name loads as a null entry, which is handed
    // to the device as it is.
    uint64 fontID = 0;
    // Travels with the call, whereas the pen and brush colours are set by commands of their own.
    ColorDesc color;
    TextAlignment alignment = 0;

    static void reflect(auto& type) {
        type.setName("DrawString")
            .addField("string", &DrawString::string)
            .addField("rect", &DrawString::rect)
            .addField("fontID", &DrawString::fontID)
            .addField("color", &DrawString::color)
            .addField("alignment", &DrawString::alignment);
    }
};

struct DrawBitmap : CommandOf<DrawBitmap, CommandKind::drawBitmap> {
    VRect<double> sourceRect;
    uint64 bitmapID = 0;
    VPoint<double> destPoint;
    // Starts at 0, so code that creates the command has to set it for the bitmap to show.
    double alpha = 0;

    static void reflect(auto& type) {
        type.setName("DrawBitmap")
            .addField("sourceRect", &DrawBitmap::sourceRect)
            .addField("bitmapID", &DrawBitmap::bitmapID)
            .addField("destPoint", &DrawBitmap::destPoint)
            .addField("alpha", &DrawBitmap::alpha);
    }
};

// Carries a target rectangle and no source rectangle, the reverse of `DrawBitmap`.
struct DrawBitmapStreched : CommandOf<DrawBitmapStreched, CommandKind::drawBitmapStreched> {
    VRect<double> destRect;
    uint64 bitmapID = 0;
    double alpha = 0;

    static void reflect(auto& type) {
        // This spelling is the stored one and differs from the device's method,
        // `drawBitmapStretched`.
        type.setName("DrawBitmapStreched")
            .addField("destRect", &DrawBitmapStreched::destRect)
            .addField("bitmapID", &DrawBitmapStreched::bitmapID)
            .addField("alpha", &DrawBitmapStreched::alpha);
    }
};

struct ClearRect : CommandOf<ClearRect, CommandKind::clearRect> {
    VRect<double> rect;

    static void reflect(auto& type) { type.setName("ClearRect").addField("rect", &ClearRect::rect); }
};

struct SetDrawAntialiased : CommandOf<SetDrawAntialiased, CommandKind::setDrawAntialiased> {
    bool state = false;

    static void reflect(auto& type) {
        type.setName("SetDrawAntialiased").addField("state", &SetDrawAntialiased::state);
    }
};

struct SetPenColor : CommandOf<SetPenColor, CommandKind::setPenColor> {
    ColorDesc color;

    static void reflect(auto& type) { type.setName("SetPenColor").addField("color", &SetPenColor::color); }
};

struct SetPenWidth : CommandOf<SetPenWidth, CommandKind::setPenWidth> {
    double width = 0;

    static void reflect(auto& type) { type.setName("SetPenWidth").addField("width", &SetPenWidth::width); }
};

struct SetLineStyle : CommandOf<SetLineStyle, CommandKind::setLineStyle> {
    // A position in `lineStyles`. Playback reads the style straight from the document, as no
    // object of the factory has to be made for it.
    uint64 styleID = 0;

    static void reflect(auto& type) { type.setName("SetLineStyle").addField("styleID", &SetLineStyle::styleID); }
};

struct SetBrushColor : CommandOf<SetBrushColor, CommandKind::setBrushColor> {
    ColorDesc color;

    static void reflect(auto& type) { type.setName("SetBrushColor").addField("color", &SetBrushColor::color); }
};

// Goes to the device's `concatTransformMatrix`, so the result depends on the transforms played
// before it.
struct ConcatTransformMatrix : CommandOf<ConcatTransformMatrix, CommandKind::concatTransformMatrix> {
    VTransform<double> matrix;

    static void reflect(auto& type) {
        type.setName("ConcatTransformMatrix").addField("matrix", &ConcatTransformMatrix::matrix);
    }
};

struct SetClip : CommandOf<SetClip, CommandKind::setClip> {
    // In the coordinates of the transform that holds when the command is played; the clip overlay
    // maps it with that transform.
    VRect<double> rect;

    static void reflect(auto& type) { type.setName("SetClip").addField("rect", &SetClip::rect); }
};

// Has no fields, so playback goes by the kind alone. Saves are counted, and those still open when
// a replay ends are restored there.
struct SaveGlobalState : CommandOf<SaveGlobalState, CommandKind::saveGlobalState> {
    static void reflect(auto& type) { type.setName("SaveGlobalState"); }
};

// Reaches the device only while a save from the same replay is open; a surplus restore is ignored.
struct RestoreGlobalState : CommandOf<RestoreGlobalState, CommandKind::restoreGlobalState> {
    static void reflect(auto& type) { type.setName("RestoreGlobalState"); }
};

struct DrawFastLines : CommandOf<DrawFastLines, CommandKind::drawFastLines> {
    // A position in `fastLines`, whose entry holds the whole batch, so many lines take one
    // command.
    uint64 linesID = 0;

    static void reflect(auto& type) { type.setName("DrawFastLines").addField("linesID", &DrawFastLines::linesID); }
};

struct DrawFastRects : CommandOf<DrawFastRects, CommandKind::drawFastRects> {
    uint64 rectsID = 0;
    DrawMode drawMode = 0;

    static void reflect(auto& type) {
        type.setName("DrawFastRects")
            .addField("rectsID", &DrawFastRects::rectsID)
            .addField("drawMode", &DrawFastRects::drawMode);
    }
};

// Needs a device with `IDrawDeviceExt1`; on others the command is skipped.
struct FillRectWithBitmap : CommandOf<FillRectWithBitmap, CommandKind::fillRectWithBitmap> {
    VRect<double> destRect;
    uint64 bitmapID = 0;
    double alpha = 0;

    static void reflect(auto& type) {
        type.setName("FillRectWithBitmap")
            .addField("destRect", &FillRectWithBitmap::destRect)
            .addField("bitmapID", &FillRectWithBitmap::bitmapID)
            .addField("alpha", &FillRectWithBitmap::alpha);
    }
};

// Both positions must lie within their lists, or the mask is not set at all. A mask of a bitmap
// alone therefore still needs a valid `pathID`: it points at a path without figures, which loads
// as a null entry.
struct SetClippingMask : CommandOf<SetClippingMask, CommandKind::setClippingMask> {
    VRect<double> target;
    uint64 bitmapID = 0;
    uint64 pathID = 0;
    bool pathEvenOdd = false;

    static void reflect(auto& type) {
        type.setName("SetClippingMask")
            .addField("target", &SetClippingMask::target)
            .addField("bitmapID", &SetClippingMask::bitmapID)
            .addField("pathID", &SetClippingMask::pathID)
            .addField("pathEvenOdd", &SetClippingMask::pathEvenOdd);
    }
};

// Played only when the path and the gradient both have an entry and the device offers
// `IDrawDeviceGradient`.
struct DrawLinearGradient : CommandOf<DrawLinearGradient, CommandKind::drawLinearGradient> {
    VTransform<double> matrix;
    VPoint<double> startPoint;
    VPoint<double> endPoint;
    uint64 pathID = 0;
    uint64 gradientID = 0;
    // Starts at 0, like the alpha of the bitmap commands, and has to be set.
    double opacity = 0;
    DrawMode drawMode = 0;
    bool useMatrix = false;

    static void reflect(auto& type) {
        type.setName("DrawLinearGradient")
            .addField("matrix", &DrawLinearGradient::matrix)
            .addField("startPoint", &DrawLinearGradient::startPoint)
            .addField("endPoint", &DrawLinearGradient::endPoint)
            .addField("pathID", &DrawLinearGradient::pathID)
            .addField("gradientID", &DrawLinearGradient::gradientID)
            .addField("opacity", &DrawLinearGradient::opacity)
            .addField("drawMode", &DrawLinearGradient::drawMode)
            .addField("useMatrix", &DrawLinearGradient::useMatrix);
    }
};

// Follows the same conditions as `DrawLinearGradient`, with a centre, an inner point and a radius
// in place of the two end points.
struct DrawRadialGradient : CommandOf<DrawRadialGradient, CommandKind::drawRadialGradient> {
    VTransform<double> matrix;
    VPoint<double> centerPoint;
    VPoint<double> innerPoint;
    uint64 pathID = 0;
    uint64 gradientID = 0;
    double radius = 0;
    double opacity = 0;
    DrawMode drawMode = 0;
    bool useMatrix = false;

    static void reflect(auto& type) {
        type.setName("DrawRadialGradient")
            .addField("matrix", &DrawRadialGradient::matrix)
            .addField("centerPoint", &DrawRadialGradient::centerPoint)
            .addField("innerPoint", &DrawRadialGradient::innerPoint)
            .addField("pathID", &DrawRadialGradient::pathID)
            .addField("gradientID", &DrawRadialGradient::gradientID)
            .addField("radius", &DrawRadialGradient::radius)
            .addField("opacity", &DrawRadialGradient::opacity)
            .addField("drawMode", &DrawRadialGradient::drawMode)
            .addField("useMatrix", &DrawRadialGradient::useMatrix);
    }
};

struct DrawBitmapExt2 : CommandOf<DrawBitmapExt2, CommandKind::drawBitmapExt2> {
    VRect<double> sourceRect;
    uint64 bitmapID = 0;
    VPoint<double> destPoint;
    // Starts at 1, which keeps the size, while `alpha` below starts at 0.
    double scaleFactor = 1;
    double alpha = 0;

    static void reflect(auto& type) {
        type.setName("DrawBitmapExt2")
            .addField("sourceRect", &DrawBitmapExt2::sourceRect)
            .addField("bitmapID", &DrawBitmapExt2::bitmapID)
            .addField("destPoint", &DrawBitmapExt2::destPoint)
            .addField("scaleFactor", &DrawBitmapExt2::scaleFactor)
            .addField("alpha", &DrawBitmapExt2::alpha);
    }
};

// Keeps its points in the command itself, so there is no position to check at playback. Two
// triangles take 12 numbers.
struct FillMesh : CommandOf<FillMesh, CommandKind::fillMesh> {
    /// Two for each corner, six for each triangle.
    Structures::ArrayList<float> coordinates;

    static void reflect(auto& type) { type.setName("FillMesh").addField("coordinates", &FillMesh::coordinates); }
};

} // namespace Korvalune::Graphics::Recorder
