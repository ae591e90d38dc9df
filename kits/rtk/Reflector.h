#pragma once

#include "kits/rtk/ReflectedType.h"

#include <utility>

namespace Korvalune::RTK {

/// Builds and keeps the reflected type of one class.
class IReflector {
public:
    virtual ~IReflector() = default;

    virtual const IReflectedType& getType() = 0;
    /// Names the type and declares its bases and members.
    virtual void reflect() = 0;
    /// An object of the class as its constructor makes it, the same on every call; may be null.
    virtual const void* defaultInstance() = 0;
};

class ReflectorBase : public IReflector {
public:
    /// A declaration that leads back to its own type gets the type as far as it is built.
    const IReflectedType& getType() final {
        if (!std::exchange(started, true)) {
            reflect();
            reflectedType.resolve(defaultInstance());
        }
        return reflectedType;
    }

    void reflect() override {}

    TypeId getTypeId() const { return reflectedType.getId(); }
    void setTypeId(TypeId id) { reflectedType.setId(id); }

protected:
    ReflectedType& type() { return reflectedType; }

private:
    ReflectedType reflectedType;
    bool started = false;
};

} // namespace Korvalune::RTK
