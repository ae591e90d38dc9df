#pragma once

#include "kits/rtk/ReflectedType.h"

namespace Korvalune::RTK {

/// A type as a member of one domain. Its id is the domain's number for it. The type and the default object are
/// borrowed, and outlive the entity.
class ReflectedEntity : public Reflected {
public:
    explicit ReflectedEntity(const IReflectedType& type) : type(type) {}

    const IReflectedType& getType() const { return type; }
    bool isKindOf(TypeId id) const { return type.hasBase(id); }

    /// The start of an object with the default values; null for a type that is only a base.
    const void* getDefaultObject() const { return defaultObject; }
    void setDefaultObject(const void* object) { defaultObject = object; }

    /// `distance` leads from the part of an object that is the domain's root class to the start of the object.
    void setRoot(TypeId id, std::ptrdiff_t distance) {
        rootTypeId = id;
        adjustment = distance;
    }

    TypeId getRootTypeId() const { return rootTypeId; }

    /// The start of an object, which its fields are reached from.
    void* objectAddress(void* root) const { return static_cast<std::byte*>(root) + adjustment; }
    const void* objectAddress(const void* root) const { return static_cast<const std::byte*>(root) + adjustment; }

private:
    const IReflectedType& type;
    const void* defaultObject = nullptr;
    std::ptrdiff_t adjustment = 0;
    TypeId rootTypeId = 0;
};

/// The entities of a domain, in the order of adding. An id or a name given twice finds the later entity; one that is
/// absent finds null.
class ReflectedEntities {
public:
    /// An entity with the next number and the type's name, which is not added yet.
    std::unique_ptr<ReflectedEntity> createEntity(const IReflectedType& type) const;
    ReflectedEntity& add(std::unique_ptr<ReflectedEntity> entity);
    ReflectedEntity& addType(const IReflectedType& type) { return add(createEntity(type)); }

    const ReflectedEntity& at(uint32 index) const { return entities.at(index); }
    uint32 count() const { return entities.count(); }
    bool isEmpty() const { return count() == 0; }
    auto begin() const { return entities.items().begin(); }
    auto end() const { return entities.items().end(); }

    const ReflectedEntity* findById(uint32 id) const { return Core::findOrNull(byId, id); }
    const ReflectedEntity* findByName(Core::StringView name) const { return entities.find(name); }
    const IReflectedType* findTypeById(uint32 id) const;
    const IReflectedType* findTypeByName(Core::StringView name) const;
    bool containsName(Core::StringView name) const { return findByName(name) != nullptr; }

private:
    NamedList<ReflectedEntity> entities;
    std::unordered_map<uint32, const ReflectedEntity*> byId;
};

} // namespace Korvalune::RTK
