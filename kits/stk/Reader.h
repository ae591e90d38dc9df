#pragma once

#include "base/ThreadScope.h"
#include "kits/stk/DefaultSerialization.h"
#include "kits/stk/ObjectHandler.h"

namespace Korvalune::STK::XML {

/// Reads one document. An element that makes no object is transparent: its children stand in its place.
template <typename Root>
class Reader final : Xml::IProcessor {
public:
    /// The first object of the stream, with its tree; null when there is none or the XML is not well formed.
    static IPtr<Root> read(const DefaultSerialization<Root>& format, const IPtr<IBStream>& stream) {
        const ThreadScope scope;
        Reader reader(format);
        const IPtr<Xml::IParser> parser = Xml::createParser();
        parser->setHandler(&reader);
        return parser->parse(stream, Xml::Reader::kAsDeclared).success ? std::move(reader.root) : nullptr;
    }

private:
    struct OpenElement {
        bool madeObject;
        /// An object that no parent took; it is dropped with the end of its element.
        IPtr<Root> unattached;
    };

    explicit Reader(const DefaultSerialization<Root>& format) : format(format), creator(format.getObjectCreator()) {}

    ResultCode startElement(Core::StringView name, Xml::Attributes attributes) override {
        const RTK::ReflectedEntity* entity = creator.getEntities().findByName(name);
        IPtr<Root> made = entity ? creator.createObject(*entity) : nullptr;
        Root* object = made.get();
        if (object) {
            applyAttributes(*object, attributes);
            if (root)
                handler.attach(made);
            else
                root = made;
            handler.beginObject(*object);
        }
        openElements.push_back({object != nullptr, std::move(made)});
        return resultOk;
    }

    ResultCode endElement(Core::StringView) override {
        if (openElements.back().madeObject)
            handler.endObject();
        openElements.pop_back();
        return resultOk;
    }

    ResultCode comment(Core::StringView) override { return resultOk; }
    ResultCode characters(Core::StringView) override { return resultOk; }

    /// Each attribute sets a field of its own, so their order does not matter. A text that does not parse leaves
    /// whatever its serializer made of it.
    void applyAttributes(Root& object, Xml::Attributes attributes) const {
        const RTK::ReflectedEntity& entity = *object.getEntity();
        const Serialization::EntitySerializer& table = format.getEntitySerializer(entity);
        for (const auto& [name, value] : attributes) {
            if (const auto* field = Serialization::findFieldSerializer(table, name); field && !value.empty())
                field->read(value, entity.objectAddress(&object));
        }
    }

    const DefaultSerialization<Root>& format;
    const RTK::IObjectCreator<Root>& creator;
    IPtr<Root> root;
    std::vector<OpenElement> openElements;
    ObjectHandler<Root> handler;
};

} // namespace Korvalune::STK::XML
