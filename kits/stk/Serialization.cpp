/*
 * Keeps the value serializers by type and pairs them with the fields of each entity. The tables
 * hold plain pointers to serializers, so a serializer must be added before the tables are built to
 * appear in them.
 */
#include "kits/stk/Serialization.h"

namespace Korvalune::STK {

void Serialization::addValueSerializer(std::unique_ptr<IValueSerializer> serializer) {
    const IValueSerializer& added = *valueSerializers.emplace_back(std::move(serializer));
    // The pointer stays valid when the vector grows, because only the owning pointers move.
    byType[added.getTypeId()] = &added;
}

void Serialization::buildEntitySerializers(const RTK::ReflectedEntities& entities) {
    entitySerializers.clear();
    for (const auto& entity : entities) {
        EntitySerializer table;
        for (const auto& field : entity->getType().getFields())
            addFieldSerializer(*field, table);
        // Ids are indexes and may come in any order: after id 5 the size is 6, and id 2 must not
        // shrink it.
        entitySerializers.resize(std::max<size_t>(entitySerializers.size(), size_t{entity->getId()} + 1));
        entitySerializers[entity->getId()] = std::move(table);
    }
}

const Serialization::FieldSerializer* Serialization::findFieldSerializer(const EntitySerializer& table,
                                                                         Core::StringView name) {
    const auto found = std::ranges::find(table.rbegin(), table.rend(), name, &FieldSerializer::name);
    return found == table.rend() ? nullptr : &*found;
}

void Serialization::addFieldSerializer(const RTK::IField& field, EntitySerializer& table) {
    // The first field of a reference type registers a serializer for that type, which the lookup
    // below and later fields then find.
    if (field.isReference() && !findValueSerializer(field.getTypeId())) {
        if (const IValueSerializer* inner = findValueSerializer(field.getReferencedTypeId()))
            addValueSerializer(createReferenceSerializer(*inner, field.getTypeId()));
    }
    if (const IValueSerializer* serializer = findValueSerializer(field.getTypeId()))
        table.push_back({field.getName(), &field, serializer, field.isReference()});
}

} // namespace Korvalune::STK
