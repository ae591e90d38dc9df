/*
 * Fills the type table from which objects of a recording are created by name. The constructor
 * starts the setup, which enters the bases first and then the types that can be instantiated.
 */
#include "graphics/recorder/model/Domain.h"

#include "graphics/recorder/model/Document.h"

namespace Korvalune::Graphics::Recorder {
namespace {

// The type table takes no lock, so it is filled before a host can call from several threads.
[[maybe_unused]] const Domain& domainAtLoad = Object::getDomain();

} // namespace

// A virtual call made in a base constructor would not reach the `setup` of this class; from this
// body it does.
Domain::Domain() {
    initialize();
}

template <typename... Types>
void Domain::registerTypes() {
    (registerType<Types>(), ...);
}

// A new type must be added here, or `createObject` finds no entity for it and returns null.
void Domain::setup() {
    registerBaseType<Object>();
    registerBaseType<Command>();
    registerBaseType<Resource>();
    registerTypes<Document, CommandList, BitmapList, FastLinesList, FastRectsList, GradientList, GraphicsPathList,
                  LineStyleList, FontList>();
    registerTypes<LineStyleDesc, LineDesc, RectDesc, FastLines, FastRects, GraphicsPathLine, GraphicsPathFigure,
                  GraphicsPath, Gradient, ColorStop, Bitmap, Font>();
    registerTypes<DrawLine, DrawRect, DrawPath, DrawEllipse, DrawString, DrawBitmap, DrawBitmapStreched, ClearRect,
                  SetDrawAntialiased, SetPenColor, SetPenWidth, SetLineStyle, SetBrushColor, ConcatTransformMatrix,
                  SetClip, DrawFastLines, DrawFastRects, FillRectWithBitmap, SetClippingMask, DrawLinearGradient,
                  DrawRadialGradient, SaveGlobalState, RestoreGlobalState, DrawBitmapExt2, FillMesh>();
}

} // namespace Korvalune::Graphics::Recorder
