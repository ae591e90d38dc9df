/*
 * Writes and reads recordings as XML, with an archive made for each call around the one shared
 * format, and describes single objects with the same field serializers.
 */
#include "graphics/recorder/format/DocumentXml.h"

#include "graphics/recorder/format/XML.h"
#include "kits/stk/Archive.h"

namespace Korvalune::Graphics::Recorder {

using Archive = STK::XML::Archive<Object>;

bool writeDocument(const IPtr<IBStream>& stream, const Object& document) {
    return Archive(XML::instance(), stream).write(document);
}

IPtr<Document> readDocument(const IPtr<IBStream>& stream) {
    IPtr<Object> root = Archive(XML::instance(), stream).read();
    // The static cast below is valid only because of this type check; a root of another type is
    // released with `root`.
    if (!root || !root->getType().hasBase(RTK::typeIdOf<Document>()))
        return nullptr;
    return adopt(static_cast<Document*>(root.detach()));
}

Core::String describeObject(const Object& object) {
    const RTK::ReflectedEntity* entity = object.getEntity();
    if (!entity)
        return {};
    Core::String text = entity->getName() + " [";
    Core::StringView separator;
    for (const XML::FieldSerializer& field : XML::instance().getEntitySerializer(*entity)) {
        // The exchange yields an empty separator before the first field and a comma before each
        // later one.
        text.append(std::exchange(separator, ", ")).append(field.name).append("=");
        field.write(entity->objectAddress(&object), text);
    }
    text += ']';
    return text;
}

} // namespace Korvalune::Graphics::Recorder
