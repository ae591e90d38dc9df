#include "graphics/recorder/format/XML.h"

#include "graphics/recorder/format/ValueSerializers.h"
#include "graphics/recorder/model/Domain.h"

namespace Korvalune::Graphics::Recorder {
namespace {

// Registering a serializer may hand out a type id, which must not happen once a host can call.
[[maybe_unused]] const XML& formatAtLoad = XML::instance();

} // namespace

XML::XML() {
    initFormat(Object::getDomain().getObjectCreator());
}

void XML::registerSerializers() {
    DefaultSerialization::registerSerializers();
    addConverters<PointSerializer, SizeSerializer, RectSerializer, ColorSerializer, TransformMatrixSerializer,
                  LineStyleSerializer, CoordListSerializer>();
}

} // namespace Korvalune::Graphics::Recorder
