#pragma once

#include "kits/stk/ValueSerializer.h"

namespace Korvalune::STK {

/// The references that a reference field holds, as its `referenceAccess` offers them.
class IReferenceList {
public:
    virtual ~IReferenceList() = default;

    virtual size_t count() const = 0;
    virtual void clear() = 0;
    virtual void resize(size_t count) = 0;
    virtual void* at(size_t index) = 0;
    virtual const void* at(size_t index) const = 0;
};

namespace XML {

/// Converts an `IReferenceList`: the texts that `inner` makes of the references, joined by bars. `inner` is borrowed.
class ObjectRefSerializer final : public IValueSerializer {
public:
    ObjectRefSerializer(const IValueSerializer& inner, RTK::TypeId typeId) : inner(inner), typeId(typeId) {}

    bool read(Core::StringView text, void* value) const override;
    bool write(const void* value, Core::String& text) const override;
    RTK::TypeId getTypeId() const override { return typeId; }

private:
    const IValueSerializer& inner;
    RTK::TypeId typeId;
};

} // namespace XML
} // namespace Korvalune::STK
