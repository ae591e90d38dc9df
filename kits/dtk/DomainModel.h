#pragma once

#include "kits/dtk/EntityFactory.h"
#include "kits/rtk/EntityBase.h"
#include "kits/rtk/TypeBuilder.h"
#include "kits/rtk/TypeRepository.h"

namespace Korvalune::DTK {

/// Knows the types that derive from `Root` and makes their objects. After `initialize`, any thread may use it.
template <typename Root>
class DomainModel : public RTK::IObjectCreator<Root>, Core::NonCopyable {
public:
    const RTK::IParentPolicy<Root>& getParentPolicy() const { return parentPolicy; }
    const RTK::IObjectCreator<Root>& getObjectCreator() const { return *this; }
    const RTK::ReflectedEntities& getEntities() const final { return entities; }

    IPtr<Root> createObject(const RTK::ReflectedEntity& entity) const final {
        IPtr<Root> object = entityFactory->create(entity.getId());
        if (object)
            object->setEntity(&entity);
        return object;
    }

protected:
    /// Called once, by the constructor of the domain.
    void initialize() {
        entityFactory = createDomainFactory()->createEntityFactory();
        RTK::registerBasicTypes();
        setup();
        RTK::settleTypeNames();
    }

    /// Registers the types. The first is the root, and a type that does not derive from it is refused.
    virtual void setup() = 0;

    virtual std::unique_ptr<IDomainFactory<Root>> createDomainFactory() const {
        return std::make_unique<DefaultDomainFactory<Root>>();
    }

    /// Enters a type of which no objects are made.
    template <typename T>
    bool registerBaseType() {
        return admit<T>() != nullptr;
    }

    /// Enters a type with a creator, and with a prototype that holds its default values.
    template <typename T>
    bool registerType() {
        RTK::ReflectedEntity* entity = admit<T>();
        if (!entity)
            return false;
        const IPtr<T> prototype = makeOwned<T>();
        const Root* root = prototypes.emplace_back(prototype).get();
        prototype->setEntity(entity);
        entity->setDefaultObject(prototype.get());
        entity->setRoot(RTK::typeIdOf<Root>(),
                        reinterpret_cast<const std::byte*>(prototype.get()) - reinterpret_cast<const std::byte*>(root));
        entityFactory->registerCreator(entity->getId(), []() -> IPtr<Root> { return makeOwned<T>(); });
        return true;
    }

private:
    template <typename T>
    RTK::ReflectedEntity* admit() {
        RTK::registerType<T>();
        const RTK::IReflectedType* type = RTK::getReflectedType(RTK::typeIdOf<T>());
        if (!type || (!entities.isEmpty() && !type->hasBase(entities.at(0).getType().getId())))
            return nullptr;
        typeRepository.add(type->getId());
        return &entities.addType(*type);
    }

    RTK::Detail::ParentPolicyAdapter<Root, RTK::ParentPointerPolicy<Root>> parentPolicy;
    RTK::ReflectedEntities entities;
    std::unique_ptr<IEntityFactory<Root>> entityFactory;
    RTK::TypeRepository typeRepository;
    RTK::ChildList<Root> prototypes;
};

} // namespace Korvalune::DTK
