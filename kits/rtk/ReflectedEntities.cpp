#include "kits/rtk/ReflectedEntities.h"

namespace Korvalune::RTK {
namespace {

const IReflectedType* typeOf(const ReflectedEntity* entity) {
    return entity ? &entity->getType() : nullptr;
}

} // namespace

std::unique_ptr<ReflectedEntity> ReflectedEntities::createEntity(const IReflectedType& type) const {
    auto entity = std::make_unique<ReflectedEntity>(type);
    entity->set(count(), type.getName());
    return entity;
}

ReflectedEntity& ReflectedEntities::add(std::unique_ptr<ReflectedEntity> entity) {
    ReflectedEntity& added = entities.add(std::move(entity));
    byId[added.getId()] = &added;
    return added;
}

const IReflectedType* ReflectedEntities::findTypeById(uint32 id) const {
    return typeOf(findById(id));
}

const IReflectedType* ReflectedEntities::findTypeByName(Core::StringView name) const {
    return typeOf(findByName(name));
}

} // namespace Korvalune::RTK
