#pragma once

#include "graphics/recorder/model/Object.h"
#include "kits/dtk/DomainModel.h"

namespace Korvalune::Graphics::Recorder {

/// Knows every type of a recording. The one instance, `Object::getDomain()`, is made while the library loads.
class Domain final : public DTK::DomainModel<Object> {
public:
    Domain();

private:
    void setup() override;

    template <typename... Types>
    void registerTypes();
};

/// A new `T` with its default values; null for a type that is only a base. May be called from any thread.
template <typename T>
IPtr<T> createObject() {
    const Domain& domain = Object::getDomain();
    static const RTK::ReflectedEntity* const entity =
        domain.getEntities().findByName(RTK::getTypeName(RTK::typeIdOf<T>()));
    return entity ? adopt(static_cast<T*>(domain.createObject(*entity).detach())) : nullptr;
}

} // namespace Korvalune::Graphics::Recorder
