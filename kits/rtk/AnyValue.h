#pragma once

#include "kits/Values.h"
#include "kits/rtk/TypeId.h"

#include <algorithm>
#include <cmath>
#include <concepts>
#include <limits>
#include <memory>

namespace Korvalune::RTK {

/// The equality of boxes and fields: exact, except that bare floating-point numbers may differ by one epsilon.
template <typename T>
bool valuesEqual(const T& a, const T& b) {
    if constexpr (std::floating_point<T>)
        return std::abs(a - b) <= std::numeric_limits<T>::epsilon();
    else if constexpr (std::same_as<T, Structures::ArrayList<float>>)
        return std::ranges::equal(a, b, valuesEqual<float>);
    else
        return a == b;
}

/// A value whose type is known only by its id. Every `other` must point to a value of that type.
class IAnyValue {
public:
    virtual ~IAnyValue() = default;

    virtual void* data() = 0;
    virtual const void* constData() const = 0;
    virtual void assign(const void* other) = 0;
    virtual void reset() = 0;
    virtual bool equals(const void* other) const = 0;
    virtual TypeId getTypeId() const = 0;
    virtual std::unique_ptr<IAnyValue> clone() const = 0;
};

template <typename T>
class AnyValue final : public IAnyValue {
public:
    AnyValue() = default;
    explicit AnyValue(const T& value) : value(value) {}

    void* data() override { return &value; }
    const void* constData() const override { return &value; }
    void assign(const void* other) override { value = *static_cast<const T*>(other); }
    void reset() override { value = T(); }
    bool equals(const void* other) const override { return valuesEqual(value, *static_cast<const T*>(other)); }
    TypeId getTypeId() const override { return typeIdOf<T>(); }
    std::unique_ptr<IAnyValue> clone() const override { return std::make_unique<AnyValue>(value); }

private:
    T value{};
};

template <>
class AnyValue<void> final : public IAnyValue {
public:
    void* data() override { return nullptr; }
    const void* constData() const override { return nullptr; }
    void assign(const void*) override {}
    void reset() override {}
    bool equals(const void*) const override { return true; }
    TypeId getTypeId() const override { return typeIdOf<void>(); }
    std::unique_ptr<IAnyValue> clone() const override { return std::make_unique<AnyValue>(); }
};

class IValueCreator {
public:
    virtual ~IValueCreator() = default;

    /// A box with the type's default value.
    virtual std::unique_ptr<IAnyValue> create() const = 0;
};

template <typename T>
class ValueCreator final : public IValueCreator {
public:
    std::unique_ptr<IAnyValue> create() const override { return std::make_unique<AnyValue<T>>(); }
};

} // namespace Korvalune::RTK
