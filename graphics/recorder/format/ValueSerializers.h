#pragma once

#include "graphics/recorder/model/ColorDesc.h"
#include "kits/Values.h"

/// The text forms of the graphics values. `write` appends. A `read` of the wrong number of pieces stores nothing; one
/// that meets a bad piece stops there, and what it stored before stays. Both then answer false.
namespace Korvalune::Graphics::Recorder {

template <typename T>
struct GraphicsSerializer {
    using Value = T;

    static bool read(Core::StringView text, T& value);
    static bool write(const T& value, Core::String& text);
};

/// The members in their order, joined by commas.
using PointSerializer = GraphicsSerializer<VPoint<double>>;
using SizeSerializer = GraphicsSerializer<VSize<double>>;
using RectSerializer = GraphicsSerializer<VRect<double>>;
using TransformMatrixSerializer = GraphicsSerializer<VTransform<double>>;

/// Red, green, blue and alpha as decimal bytes: `255,0,0,255`.
using ColorSerializer = GraphicsSerializer<ColorDesc>;

/// `cap=round;join=bevel;miterLimit=10`, and for a dashed line also `;dashOffset=0;dashCount=2;dashLengths=3,1.5`.
/// Keys may be missing or come in any order. The dash count is limited to what a style holds.
using LineStyleSerializer = GraphicsSerializer<LineStyle>;

/// Any number of floats, joined by commas. Reading appends to the list.
using CoordListSerializer = GraphicsSerializer<Structures::ArrayList<float>>;

} // namespace Korvalune::Graphics::Recorder
