#pragma once

#include "base/NonCopyable.h"
#include "kits/rtk/AnyValue.h"

namespace Korvalune::RTK {

class IReflectedType;

/// How a member that is itself a reflected record shows among the fields of its owner.
using EmbeddingKind = uint32;
enum : EmbeddingKind {
    kNotEmbedded = 0,
    kEmbedAsOneField = 1,
    kEmbedUnderInnerNames = 2,
    kEmbedUnderCompositeNames = 3, ///< The outer name, a hyphen and the inner name.
};

/// Any of these bits in a field's flags makes it transient: it is not written.
constexpr int32 kTransientFlags = 0xFF;

class IFieldAddress {
public:
    virtual ~IFieldAddress() = default;

    virtual const void* address(const void* object) const = 0;
};

/// One data member of a reflected class. Nothing is checked: an `object` must be the start of an object of the type
/// that lists the field, and a `value` must have the field's type.
class IField {
public:
    virtual ~IField() = default;

    virtual const Core::String& getName() const = 0;
    virtual TypeId getTypeId() const = 0;
    virtual void setTypeId(TypeId id) = 0;
    virtual EmbeddingKind getKind() const = 0;
    virtual bool isTransient() const = 0;
    virtual const IReflectedType* getEmbeddedType() const = 0;
    virtual void setEmbeddedType(const IReflectedType* type) = 0;

    virtual const void* constAddress(const void* object) const = 0;
    void* address(void* object) const { return const_cast<void*>(constAddress(object)); }

    virtual bool equals(const void* object, const void* otherObject) const = 0;
    /// Answers the member's address.
    virtual void* set(void* object, const void* value) const = 0;
    virtual void reset(void* object) const = 0;
    virtual std::unique_ptr<IAnyValue> getValue(const void* object) const = 0;

    /// The hooks of a field that refers to other objects. A value field answers false, 0 and null.
    virtual bool isReference() const { return false; }
    virtual TypeId getReferencedTypeId() const { return 0; }
    virtual const void* constReferenceAccess(const void*) const { return nullptr; }
    void* referenceAccess(void* object) const { return const_cast<void*>(constReferenceAccess(object)); }

    /// A declared field learns its offset from the first instance of its class that it is given. A copy takes the
    /// offset of the declared field, with or without an instance.
    virtual void bind(const void* instance) = 0;
    virtual uint64 getOffset() const = 0;

    /// A copy for a class that holds the declaring class at `baseOffset`.
    virtual std::unique_ptr<IField> cloneAt(uint64 baseOffset) const = 0;
    /// The declared field that this one is, or is a copy of.
    virtual const IField& getOrigin() const = 0;
    bool isSameField(const IField& other) const { return &getOrigin() == &other.getOrigin(); }
};

/// What a field is, whatever the type of its value.
class Field : public IField, Core::NonCopyable {
public:
    const Core::String& getName() const final { return name; }
    TypeId getTypeId() const final { return typeId; }
    void setTypeId(TypeId id) final { typeId = id; }
    EmbeddingKind getKind() const override { return kNotEmbedded; }
    bool isTransient() const final { return (flags & kTransientFlags) != 0; }
    void setFlags(int32 newFlags) { flags = newFlags; }
    const IReflectedType* getEmbeddedType() const final { return embeddedType; }
    void setEmbeddedType(const IReflectedType* type) final { embeddedType = type; }

    const void* constAddress(const void* object) const override {
        return static_cast<const std::byte*>(object) + baseOffset + offset;
    }

    void bind(const void* instance) override;
    uint64 getOffset() const final { return offset; }
    const IField& getOrigin() const final { return *origin; }

protected:
    Field(Core::StringView name, TypeId typeId, std::unique_ptr<IFieldAddress> unboundAddress);
    Field(const Field& original, uint64 baseOffset);

private:
    Core::String name;
    std::unique_ptr<IFieldAddress> unboundAddress;
    uint64 offset = 0;
    uint64 baseOffset = 0;
    TypeId typeId;
    int32 flags = 0;
    const IReflectedType* embeddedType = nullptr;
    const IField* origin = this;
};

namespace Fields {

template <typename Class, typename T>
class FieldAddress final : public IFieldAddress {
public:
    explicit FieldAddress(T Class::*member) : member(member) {}

    const void* address(const void* object) const override { return &(static_cast<const Class*>(object)->*member); }

private:
    T Class::*member;
};

/// The field of a member of type `T`.
template <typename T>
class Impl : public Field {
public:
    template <typename Class>
    Impl(Core::StringView name, T Class::*member)
        : Field(name, typeIdOf<T>(), std::make_unique<FieldAddress<Class, T>>(member)) {}
    Impl(const Impl& original, uint64 baseOffset) : Field(original, baseOffset) {}

    bool equals(const void* object, const void* otherObject) const final {
        return valuesEqual(valueIn(object), valueIn(otherObject));
    }

    void* set(void* object, const void* value) const final {
        return &(valueIn(object) = *static_cast<const T*>(value));
    }

    void reset(void* object) const final { valueIn(object) = T(); }

    std::unique_ptr<IAnyValue> getValue(const void* object) const final {
        return std::make_unique<AnyValue<T>>(valueIn(object));
    }

    std::unique_ptr<IField> cloneAt(uint64 baseOffset) const override {
        return std::make_unique<Impl>(*this, baseOffset);
    }

private:
    const T& valueIn(const void* object) const { return *static_cast<const T*>(Field::constAddress(object)); }
    T& valueIn(void* object) const { return const_cast<T&>(valueIn(static_cast<const void*>(object))); }
};

/// The field of a member that is a reflected record. Resolution lists a proxy for each field of the record instead.
template <typename T>
class EmbeddedField final : public Impl<T> {
public:
    template <typename Class>
    EmbeddedField(Core::StringView name, T Class::*member, EmbeddingKind kind) : Impl<T>(name, member), kind(kind) {}
    EmbeddedField(const EmbeddedField& original, uint64 baseOffset)
        : Impl<T>(original, baseOffset), kind(original.kind) {}

    EmbeddingKind getKind() const override { return kind; }

    std::unique_ptr<IField> cloneAt(uint64 baseOffset) const override {
        return std::make_unique<EmbeddedField>(*this, baseOffset);
    }

private:
    EmbeddingKind kind;
};

/// One field of an embedded record, seen from the object around the record.
class EmbeddedProxy final : public Field {
public:
    /// `inner` belongs to the record's type.
    EmbeddedProxy(std::unique_ptr<IField> outer, const IField& inner);

    const void* constAddress(const void* object) const override;
    bool equals(const void* object, const void* otherObject) const override;
    void* set(void* object, const void* value) const override;
    void reset(void* object) const override;
    std::unique_ptr<IAnyValue> getValue(const void* object) const override;
    bool isReference() const override { return inner.isReference(); }
    TypeId getReferencedTypeId() const override { return inner.getReferencedTypeId(); }
    const void* constReferenceAccess(const void* object) const override;
    void bind(const void* instance) override { outer->bind(instance); }
    std::unique_ptr<IField> cloneAt(uint64 baseOffset) const override;

private:
    std::unique_ptr<IField> outer;
    const IField& inner;
};

} // namespace Fields
} // namespace Korvalune::RTK
