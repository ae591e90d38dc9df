#pragma once

#include "kits/Singleton.h"
#include "kits/rtk/EntityBase.h"

namespace Korvalune::DTK {

/// Ties `Root`, the base class of a domain's objects, to that domain.
template <typename Domain, typename Root>
class Object : public RTK::EntityBase<Root> {
public:
    static const Domain& getDomain() { return Core::Singleton<Domain>::instance(); }

    RTK::TypeId getTypeId() const override { return RTK::typeIdSlot<Object>; }

    static void reflect(auto& type) { type.setName("dtk::object"); }
};

} // namespace Korvalune::DTK
