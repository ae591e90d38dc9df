#pragma once

#include "base/NonCopyable.h"
#include "kits/Values.h"

namespace Korvalune::RTK {

/// The number and the name of a type or an entity.
class Reflected : Core::NonCopyable {
public:
    uint32 getId() const { return id; }
    const Core::String& getName() const { return name; }

    void setId(uint32 newId) { id = newId; }
    void setName(Core::StringView newName) { name = newName; }

    void set(uint32 newId, Core::StringView newName) {
        setId(newId);
        setName(newName);
    }

private:
    uint32 id = 0;
    Core::String name;
};

} // namespace Korvalune::RTK
