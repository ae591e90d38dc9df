#pragma once

#include "kits/rtk/Field.h"
#include "kits/rtk/Method.h"
#include "kits/rtk/NamedList.h"
#include "kits/rtk/Reflected.h"

namespace Korvalune::RTK {

/// What a type knows of an aggregate; the domain of the type knows it as an `IAggregate` of its base class.
class IAnyAggregate {
public:
    virtual ~IAnyAggregate() = default;
};

/// The description of a class, as its users see it. "Own" members are those that the class declares; the others are
/// resolved: the deepest base's come first, and within a class the fields of embedded records before the plain ones.
/// An index must be below its count. A name that is absent finds null.
class IReflectedType : public Reflected {
public:
    using FieldList = NamedList<IField>::Items;

    FieldList getFields() const { return fields.items(); }
    uint32 fieldCount() const { return fields.count(); }
    const IField& fieldAt(uint32 index) const { return fields.at(index); }
    const IField* findField(Core::StringView name) const { return fields.find(name); }

    FieldList getOwnFields() const { return ownFields.items(); }
    uint32 ownFieldCount() const { return ownFields.count(); }
    const IField& ownFieldAt(uint32 index) const { return ownFields.at(index); }
    const IField* findOwnField(Core::StringView name) const { return ownFields.find(name); }

    FieldList getEmbeddedFields() const { return embeddedFields.items(); }
    std::span<const IField* const> getReferenceFields() const { return referenceFields; }

    NamedList<IMethod>::Items getOwnMethods() const { return ownMethods.items(); }
    std::span<const IMethod* const> getMethods() const { return methods; }
    const IMethod* findMethod(Core::StringView name) const;

    /// The direct bases, and where each lies inside the class.
    std::span<const IReflectedType* const> getBases() const { return bases; }
    std::span<const uint64> getBaseOffsets() const { return baseOffsets; }

    /// Both count the type itself and its indirect bases too.
    bool hasBase(TypeId id) const;
    bool findBaseOffset(TypeId id, uint64& offset) const;

    uint32 ownAggregateCount() const { return static_cast<uint32>(ownAggregates.size()); }
    const IAnyAggregate& ownAggregateAt(uint32 index) const { return *ownAggregates[index]; }
    uint32 aggregateCount() const { return static_cast<uint32>(aggregates.size()); }
    const IAnyAggregate& aggregateAt(uint32 index) const { return *aggregates[index]; }
    bool hasAggregates() const { return !aggregates.empty(); }

    /// Whether the fields know their offsets.
    bool hasDefaultInstance() const { return bound; }

    /// A count and a mark that the type keeps for its users.
    uint32 getCounter() const { return counter; }
    void incrementCounter() const { ++counter; }
    bool getFlag() const { return flag; }

private:
    friend class ReflectedType;

    IReflectedType() = default;

    std::vector<const IReflectedType*> bases;
    std::vector<uint64> baseOffsets;
    std::vector<std::pair<TypeId, uint64>> resolvedBases;
    NamedList<IField> ownFields, embeddedFields, fields;
    std::vector<const IField*> referenceFields;
    NamedList<IMethod> ownMethods, methodDelegates;
    std::vector<const IMethod*> methods;
    std::vector<std::unique_ptr<IAnyAggregate>> ownAggregates;
    std::vector<const IAnyAggregate*> aggregates;
    mutable uint32 counter = 0;
    bool flag = false;
    mutable bool bound = false;
};

/// A type as its reflector sees it: declared member by member, then resolved once.
class ReflectedType final : public IReflectedType {
public:
    ReflectedType() {}

    void addBase(const IReflectedType* base, uint64 offset);
    void addField(std::unique_ptr<IField> field) { ownFields.add(std::move(field)); }
    void addEmbeddedField(std::unique_ptr<IField> field) { embeddedFields.add(std::move(field)); }
    void addMethod(std::unique_ptr<IMethod> method) { ownMethods.add(std::move(method)); }
    void addAggregate(std::unique_ptr<IAnyAggregate> aggregate) { ownAggregates.push_back(std::move(aggregate)); }
    void setFlag(bool value) { flag = value; }

    /// Collects what the type declares and inherits, and binds the fields to `instance`, which may be null.
    void resolve(const void* instance);

private:
    void collect(const IReflectedType& type, uint64 offset, const std::byte* instance);
};

} // namespace Korvalune::RTK
