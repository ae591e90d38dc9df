#pragma once

#include "kits/rtk/Aggregates.h"
#include "kits/stk/Serialization.h"
#include "kits/xml/Modules.h"

namespace Korvalune::STK::XML {

/// Writes one document of objects that a domain made. An operation answers false once the stream has refused a write,
/// and for an object without an entity.
template <typename Root>
class Writer {
public:
    /// With `writeAll`, transient fields are written too.
    Writer(const Serialization& format, IPtr<IBStream> stream, bool writeAll) : format(format), writeAll(writeAll) {
        output->begin(std::move(stream), Xml::IWriter::indent, {});
    }

    /// Starts the object's element. A field that has its default value, or an empty text, gets no attribute.
    bool writeElement(const Root& object) {
        const RTK::ReflectedEntity* entity = object.getEntity();
        if (!entity || output->startElement(entity->getName()) != resultOk)
            return false;
        const void* address = entity->objectAddress(&object);
        const void* defaults = entity->getDefaultObject();
        for (const Serialization::FieldSerializer& entry : format.getEntitySerializer(*entity)) {
            if ((defaults && entry.field->equals(defaults, address)) || (!writeAll && entry.field->isTransient()))
                continue;
            text.clear();
            entry.write(address, text);
            if (!text.empty() && output->addAttribute(entry.name, text) != resultOk)
                return false;
        }
        return true;
    }

    bool writeSubTree(const Root& object) {
        if (!writeElement(object))
            return false;
        const auto aggregates = RTK::getAggregateList<Root>(object.getType());
        for (uint32 i = 0; i < aggregates.count(); ++i) {
            if (!aggregates.at(i).forEach(object, [this](const Root& child) { return writeSubTree(child); }))
                return false;
        }
        return output->endElement() == resultOk;
    }

    /// Ends the open elements and the document.
    bool end() { return output->end() == resultOk; }

private:
    const Serialization& format;
    bool writeAll;
    IPtr<Xml::IWriter> output = Xml::createWriter();
    Core::String text;
};

} // namespace Korvalune::STK::XML
