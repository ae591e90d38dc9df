#pragma once

#include "kits/Values.h"
#include "kits/rtk/TypeId.h"

namespace Korvalune::STK {

/// Turns the values of one type into text and back. `value` must point to that type. A serializer keeps no state, so
/// any thread may use it, and its texts are the same in every locale.
class IValueSerializer {
public:
    virtual ~IValueSerializer() = default;

    virtual bool read(Core::StringView text, void* value) const = 0;
    /// Appends to `text`, without quoting or escaping.
    virtual bool write(const void* value, Core::String& text) const = 0;
    virtual RTK::TypeId getTypeId() const = 0;
};

/// The serializer of a converter: a class with a `Value` type and a static `read` and `write`.
template <typename Converter>
class ValueSerializerProxy final : public IValueSerializer {
public:
    using Value = typename Converter::Value;

    bool read(Core::StringView text, void* value) const override {
        return Converter::read(text, *static_cast<Value*>(value));
    }

    bool write(const void* value, Core::String& text) const override {
        return Converter::write(*static_cast<const Value*>(value), text);
    }

    RTK::TypeId getTypeId() const override { return RTK::typeIdOf<Value>(); }
};

} // namespace Korvalune::STK
