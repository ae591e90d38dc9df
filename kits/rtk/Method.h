#pragma once

#include "base/NonCopyable.h"
#include "kits/rtk/AnyValue.h"

#include <span>

namespace Korvalune::RTK {

/// An operation of a reflected class. `object` is the start of an object of the type that lists the method.
class IMethod {
public:
    using Arguments = std::span<IAnyValue* const>;

    virtual ~IMethod() = default;

    virtual void invoke(void* object, Arguments arguments) const = 0;
    virtual const Core::String& getName() const = 0;
    virtual TypeId getTypeId() const = 0;
    virtual bool isDelegate() const = 0;
};

class Method : public IMethod, Core::NonCopyable {
public:
    Method(Core::StringView name, TypeId typeId) : name(name), typeId(typeId) {}

    const Core::String& getName() const final { return name; }
    TypeId getTypeId() const final { return typeId; }
    bool isDelegate() const final { return false; }

private:
    Core::String name;
    TypeId typeId;
};

namespace Methods {

/// The method of a base that lies at `offset` inside the class that inherits it.
class MethodDelegate final : public IMethod {
public:
    MethodDelegate(const IMethod& target, uint64 offset) : target(target), offset(offset) {}

    void invoke(void* object, Arguments arguments) const override {
        target.invoke(static_cast<std::byte*>(object) + offset, arguments);
    }

    const Core::String& getName() const override { return target.getName(); }
    TypeId getTypeId() const override { return target.getTypeId(); }
    bool isDelegate() const override { return true; }

private:
    const IMethod& target;
    uint64 offset;
};

} // namespace Methods
} // namespace Korvalune::RTK
