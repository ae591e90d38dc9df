#pragma once

#include "kits/Reference.h"
#include "kits/rtk/ParentPolicy.h"
#include "kits/rtk/ReflectedEntities.h"
#include "kits/rtk/TypeTable.h"

namespace Korvalune::RTK {

/// The identity of an object: a reflected record, whose one field every type of a domain inherits.
template <typename Id>
struct IdentityBase {
    Id id{};

    virtual ~IdentityBase() = default;

    /// The id of the object's own class; 0 when that was never registered.
    virtual TypeId getTypeId() const { return typeIdSlot<IdentityBase>; }

    bool operator==(const IdentityBase&) const = default;

    static void reflect(auto& type) {
        type.setName("IdentityBase_" + getTypeName(typeIdOf<Id>())).addField("id", &IdentityBase::id);
    }
};

/// The link from an object to its entity. Only an object that a domain made has one, and only then a type.
class ReflectBase {
public:
    const ReflectedEntity* getEntity() const { return entity; }
    void setEntity(const ReflectedEntity* newEntity) { entity = newEntity; }

    const IReflectedType& getType() const { return entity->getType(); }
    TypeId getTypeId() const { return getType().getId(); }
    uint32 getEntityId() const { return entity->getId(); }

private:
    const ReflectedEntity* entity = nullptr;
};

/// What every object of a domain has: a count, an identity, an entity and a parent. `Root` is the domain's base class.
/// The count may be changed from any thread; the rest belongs to one thread at a time.
template <typename Root>
class EntityBase : public Core::ReferenceImpl<>,
                   public IdentityBase<uint64>,
                   public ReflectBase,
                   public ParentPointerBase<Root> {
public:
    using DomainRoot = Root;
    using ReflectedBase = IdentityBase<uint64>;
    using IdentityBase<uint64>::getTypeId;
};

/// Derives the reflected class `Class` from `Base`, for the compiler and for the type table alike.
template <typename Class, typename Base>
class Derived : public Base {
public:
    using ReflectedBase = Base;
    using Base::Base;

    TypeId getTypeId() const override { return typeIdSlot<Class>; }
};

/// Makes the objects of a domain. May be used from any thread.
template <typename Root>
class IObjectCreator {
public:
    virtual ~IObjectCreator() = default;

    /// A new object of one of the domain's entities; null for a type that is only a base.
    virtual IPtr<Root> createObject(const ReflectedEntity& entity) const = 0;
    virtual const ReflectedEntities& getEntities() const = 0;
};

} // namespace Korvalune::RTK
