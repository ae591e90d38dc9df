#pragma once

#include "kits/rtk/EntityBase.h"
#include "kits/rtk/TypeBuilder.h"

namespace Korvalune::DTK {

/// An object around a reflected record, whose fields show as the object's own.
template <typename Record, typename Root>
struct Item : RTK::Derived<Item<Record, Root>, Root> {
    Record data;

    static void reflect(auto& type) {
        RTK::registerType<Record>();
        type.setName("dtk::item").addField("data", &Item::data);
    }
};

} // namespace Korvalune::DTK
