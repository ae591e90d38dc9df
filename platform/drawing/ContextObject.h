#pragma once

#include "platform/drawing/CGContext.h"
#include "platform/foundation/CFObject.h"
#include "platform/foundation/Guarded.h"
#include "platform/raster/Shadow.h"
#include "platform/raster/Stroker.h"

#include <cstdlib>

namespace Korvalune::Platform {

/// What a save keeps and a restore brings back.
struct GraphicsState {
    Raster::Clip clip;
    /// From user space to pixels counted upwards.
    Raster::Matrix transform;
    Raster::Color fillColor, strokeColor;
    double alpha = 1;
    bool shouldAntialias = true;
    Raster::StrokeStyle stroke;
    std::optional<Raster::Shadow> shadow;
};

} // namespace Korvalune::Platform

struct CGContext final : CFObject {
    using Box = Korvalune::Platform::Raster::Box;
    using Canvas = Korvalune::Platform::Raster::Canvas;
    using Matrix = Korvalune::Platform::Raster::Matrix;
    using Path = Korvalune::Platform::Raster::Path;
    using Pixmap = Korvalune::Platform::Raster::Pixmap;
    using OwnMemory = std::unique_ptr<void, decltype(&std::free)>;

    CGContext(const Pixmap& target, OwnMemory memory)
        : target(target), memory(std::move(memory)), state{Korvalune::Platform::Raster::Clip(target.bounds())} {}

    bool antialiases() const { return allowsAntialiasing && state.shouldAntialias; }
    Canvas canvas() { return {target, state.clip, workspace}; }

    /// From user space to pixel rows counted from the top.
    Matrix toPixels() const {
        const Matrix& m = state.transform;
        return {m.a, -m.b, m.c, -m.d, m.tx, target.height - m.ty};
    }

    /// Calls `draw(canvas)` to paint a shape over its shadow. Only a shadow needs `bounds()`, in pixels.
    template <typename Bounds, typename Draw>
    void paint(Bounds&& bounds, Draw&& draw) {
        if (state.clip.bounds().isEmpty())
            return;
        if (state.shadow)
            state.shadow->cast(canvas(), bounds(), workspace, draw);
        draw(canvas());
    }

    /// Both take a path in pixels.
    void fill(const Path& shape, Korvalune::Platform::Raster::FillRule rule,
              const Korvalune::Platform::Raster::Color& color);
    void stroke(const Path& shape);

    /// A rectangle of user space as a path in pixels, valid until `scratchPath` is used again.
    const Path& outlineOf(const Box& box);
    /// Paints a rectangle of user space.
    void fillBox(const Canvas& canvas, const Box& box, const Korvalune::Platform::Raster::Paint& paint,
                 uint8_t opacity);
    /// Paints an image into a rectangle of user space, or everywhere with one tile in it.
    void fillImage(const Canvas& canvas, const Box& box, CGImageRef image, bool tiled, uint8_t opacity);

    const Pixmap target;
    const OwnMemory memory;

    Korvalune::Platform::GraphicsState state;
    std::vector<Korvalune::Platform::GraphicsState> savedStates;
    /// Saves for which there was no memory; their restores must not undo earlier ones.
    size_t failedSaves = 0;
    bool allowsAntialiasing = true;
    CGAffineTransform textMatrix = CGAffineTransformIdentity;
    /// In pixels.
    Path path;

    Path scratchPath;
    Korvalune::Platform::Raster::Workspace workspace;
    Korvalune::Platform::Raster::Stroker stroker;
    std::vector<uint8_t> imageCopy;
};

namespace Korvalune::Platform {

/// Runs the body of a call that may allocate, unless the context is null.
template <typename Body>
void withContext(CGContextRef context, Body&& body) {
    if (context)
        guarded(body);
}

/// The same for a call that uses the current path up.
template <typename Body>
void consumingPath(CGContextRef context, Body&& body) {
    if (context) {
        guarded(body);
        context->path.clear();
    }
}

} // namespace Korvalune::Platform
