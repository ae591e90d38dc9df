#pragma once

#include "kits/Provider.h"
#include "kits/Reference.h"

#include <map>

namespace Korvalune::RTK {

namespace Detail {

inline constinit std::atomic<uint32> lastModuleId{0};

} // namespace Detail

/// The number of a module interface, from 1 upward in the order of asking.
template <typename Interface>
uint32 moduleIdOf() {
    static const uint32 id = ++Detail::lastModuleId;
    return id;
}

/// A module, with the id of the interface that it has.
template <typename Module>
struct TypeModule {
    IPtr<Module> module;
    uint32 id = 0;
};

/// Makes modules by id, each through the provider of its interface.
template <typename Module>
class ModuleFactory : public Core::ReferenceImpl<> {
public:
    /// Empty for an id without an entry.
    TypeModule<Module> createModule(uint32 id) const {
        const auto found = entries.find(id);
        return found == entries.end() ? TypeModule<Module>() : TypeModule<Module>{found->second(), id};
    }

protected:
    template <typename Interface>
    void registerEntry() {
        entries[moduleIdOf<Interface>()] = []() -> IPtr<Module> {
            return Core::providerSlot<Interface>->getMaker().make();
        };
    }

private:
    using ModuleEntry = IPtr<Module> (*)();

    std::map<uint32, ModuleEntry> entries;
};

} // namespace Korvalune::RTK
