#pragma once

#include "kits/rtk/ReflectedEntities.h"
#include "kits/stk/ValueSerializer.h"

#include <map>

namespace Korvalune::STK {

/// The serializers of a format: one for each value type, and for each entity those of its fields. It is filled by one
/// thread, and may then be read by any.
class Serialization : Core::NonCopyable {
public:
    /// One field, and how its value is converted. `object` is the start of an object that has the field.
    struct FieldSerializer {
        Core::StringView name;
        const RTK::IField* field;
        const IValueSerializer* serializer;
        bool isReference;

        bool read(Core::StringView text, void* object) const {
            return serializer->read(text, isReference ? field->referenceAccess(object) : field->address(object));
        }

        bool write(const void* object, Core::String& text) const {
            return serializer->write(isReference ? field->constReferenceAccess(object) : field->constAddress(object),
                                     text);
        }
    };

    /// The fields of an entity that have a serializer, in resolved order.
    using EntitySerializer = std::vector<FieldSerializer>;

    virtual ~Serialization() = default;

    /// It takes the place of an earlier serializer for its type, which stays alive.
    void addValueSerializer(std::unique_ptr<IValueSerializer> serializer);

    template <typename... Converters>
    void addConverters() {
        (addValueSerializer(std::make_unique<ValueSerializerProxy<Converters>>()), ...);
    }

    const IValueSerializer* findValueSerializer(RTK::TypeId id) const { return Core::findOrNull(byType, id); }

    /// Pairs the fields of every entity with the serializers added so far. The entities must outlive the format.
    void buildEntitySerializers(const RTK::ReflectedEntities& entities);

    /// `entity` must be one of those that the serializers were built for.
    const EntitySerializer& getEntitySerializer(const RTK::ReflectedEntity& entity) const {
        return entitySerializers[entity.getId()];
    }

    /// The last field of that name; null when there is none.
    static const FieldSerializer* findFieldSerializer(const EntitySerializer& table, Core::StringView name);

protected:
    virtual std::unique_ptr<IValueSerializer> createReferenceSerializer(const IValueSerializer& inner,
                                                                        RTK::TypeId id) const = 0;

private:
    void addFieldSerializer(const RTK::IField& field, EntitySerializer& table);

    std::vector<std::unique_ptr<IValueSerializer>> valueSerializers;
    std::map<RTK::TypeId, const IValueSerializer*> byType;
    std::vector<EntitySerializer> entitySerializers;
};

} // namespace Korvalune::STK
