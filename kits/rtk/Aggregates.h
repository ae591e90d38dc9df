#pragma once

#include "kits/rtk/ParentPolicy.h"
#include "kits/rtk/ReflectedType.h"
#include "platform/foundation/IPtr.h"

#include <atomic>

namespace Korvalune::RTK {

template <typename Child>
using ChildList = Structures::ArrayList<IPtr<Child>>;

/// Releases the children from the last to the first. The list keeps its storage.
template <typename Child>
void releaseChildren(ChildList<Child>& children) {
    while (!children.empty())
        children.pop_back();
}

/// A named place in which the objects of a type hold children. One aggregate serves every `owner` of its type.
/// A child must be of the child type. An empty child and a removal beyond the end change nothing; an insertion beyond
/// the end appends.
template <typename Root>
class IAggregate : public IAnyAggregate {
public:
    /// Both answer whether to go on. An entry is the `IPtr` that holds the child.
    using Visitor = std::function<bool(Root& child)>;
    using EntryVisitor = std::function<bool(void* entry)>;

    explicit IAggregate(Core::StringView name) : name(name) {}

    const Core::String& getName() const { return name; }
    uint32 minCount() const { return 0; }
    virtual uint32 maxCount() const = 0;
    /// The same for all aggregates of a domain.
    uint32 getKindId() const;
    virtual TypeId getChildTypeId() const = 0;

    virtual uint32 count(const Root& owner) const = 0;
    /// Both make the owner the child's parent. A single aggregate replaces the child that it held.
    virtual void add(Root& owner, IPtr<Root> child) const = 0;
    virtual void insert(Root& owner, uint32 index, const IPtr<Root>& child) const = 0;
    /// Clears the child's parent, and hands the child to `removed` unless that is null.
    virtual void remove(Root& owner, uint32 index, IPtr<Root>* removed) const = 0;
    /// Leaves the parents of the children as they are.
    virtual void clear(Root& owner) const = 0;
    virtual void reserve(Root& owner, uint32 count) const = 0;

    /// Both answer whether every child was visited and answered true.
    virtual bool forEach(const Root& owner, const Visitor& visit) const = 0;
    virtual bool forEachEntry(Root& owner, const EntryVisitor& visit) const = 0;

private:
    Core::String name;
};

namespace Detail {

inline constinit std::atomic<uint32> lastAggregateKindId{0};

/// An aggregate over a member of `Owner`.
template <typename Owner, typename Child, typename Member, typename Root = typename Owner::DomainRoot>
class MemberAggregate : public IAggregate<Root> {
public:
    MemberAggregate(Core::StringView name, Member Owner::*member) : IAggregate<Root>(name), member(member) {}

    TypeId getChildTypeId() const final { return childTypeId; }

protected:
    Member& memberOf(Root& owner) const { return static_cast<Owner&>(owner).*member; }
    const Member& memberOf(const Root& owner) const { return static_cast<const Owner&>(owner).*member; }

    static IPtr<Child> asChild(IPtr<Root> child) { return adopt(static_cast<Child*>(child.detach())); }

    static void handOver(Root& owner, IPtr<Child> child, IPtr<Root>* removed) {
        ParentPointerPolicy<Root>::detach(owner, *child);
        if (removed)
            *removed = std::move(child);
    }

private:
    Member Owner::*member;
    TypeId childTypeId = typeIdOf<Child>();
};

} // namespace Detail

template <typename Root>
uint32 IAggregate<Root>::getKindId() const {
    static const uint32 id = ++Detail::lastAggregateKindId;
    return id;
}

template <typename Owner, typename Child, typename Root = typename Owner::DomainRoot>
class SingleAggregate final : public Detail::MemberAggregate<Owner, Child, IPtr<Child>> {
public:
    using SingleAggregate::MemberAggregate::MemberAggregate;

    uint32 maxCount() const override { return 1; }
    uint32 count(const Root& owner) const override { return this->memberOf(owner) ? 1 : 0; }

    void add(Root& owner, IPtr<Root> child) const override {
        if (!child)
            return;
        ParentPointerPolicy<Root>::attach(owner, *child);
        this->memberOf(owner) = this->asChild(std::move(child));
    }

    void insert(Root& owner, uint32, const IPtr<Root>& child) const override { add(owner, child); }

    void remove(Root& owner, uint32, IPtr<Root>* removed) const override {
        if (IPtr<Child> child = std::move(this->memberOf(owner)))
            this->handOver(owner, std::move(child), removed);
    }

    void clear(Root& owner) const override { this->memberOf(owner).reset(); }
    void reserve(Root&, uint32) const override {}

    bool forEach(const Root& owner, const typename IAggregate<Root>::Visitor& visit) const override {
        const IPtr<Child>& child = this->memberOf(owner);
        return !child || visit(*child);
    }

    bool forEachEntry(Root& owner, const typename IAggregate<Root>::EntryVisitor& visit) const override {
        IPtr<Child>& child = this->memberOf(owner);
        return !child || visit(&child);
    }
};

template <typename Owner, typename Child, typename Root = typename Owner::DomainRoot>
class ListAggregate final : public Detail::MemberAggregate<Owner, Child, ChildList<Child>> {
public:
    using ListAggregate::MemberAggregate::MemberAggregate;

    uint32 maxCount() const override { return std::numeric_limits<uint32>::max(); }
    uint32 count(const Root& owner) const override { return static_cast<uint32>(this->memberOf(owner).size()); }

    void add(Root& owner, IPtr<Root> child) const override {
        if (!child)
            return;
        const IPtr<Child>& stored = this->memberOf(owner).emplace_back(this->asChild(std::move(child)));
        ParentPointerPolicy<Root>::attach(owner, *stored);
    }

    void insert(Root& owner, uint32 index, const IPtr<Root>& child) const override {
        if (!child)
            return;
        ChildList<Child>& list = this->memberOf(owner);
        const auto stored = list.insert(list.begin() + std::min(index, count(owner)), this->asChild(child));
        ParentPointerPolicy<Root>::attach(owner, **stored);
    }

    void remove(Root& owner, uint32 index, IPtr<Root>* removed) const override {
        ChildList<Child>& list = this->memberOf(owner);
        if (index >= list.size())
            return;
        IPtr<Child> child = std::move(list[index]);
        list.erase(list.begin() + index);
        this->handOver(owner, std::move(child), removed);
    }

    void clear(Root& owner) const override { releaseChildren(this->memberOf(owner)); }
    void reserve(Root& owner, uint32 count) const override { this->memberOf(owner).reserve(count); }

    bool forEach(const Root& owner, const typename IAggregate<Root>::Visitor& visit) const override {
        return std::ranges::all_of(this->memberOf(owner), [&](const IPtr<Child>& child) { return visit(*child); });
    }

    bool forEachEntry(Root& owner, const typename IAggregate<Root>::EntryVisitor& visit) const override {
        return std::ranges::all_of(this->memberOf(owner), [&](IPtr<Child>& child) { return visit(&child); });
    }
};

/// The resolved aggregates of a type of the domain whose base class is `Root`.
template <typename Root>
class AggregateList {
public:
    explicit AggregateList(const IReflectedType& type) : type(&type) {}

    uint32 count() const { return type->aggregateCount(); }
    const IAggregate<Root>& at(uint32 index) const {
        return static_cast<const IAggregate<Root>&>(type->aggregateAt(index));
    }

private:
    const IReflectedType* type;
};

template <typename Root>
AggregateList<Root> getAggregateList(const IReflectedType& type) {
    return AggregateList<Root>(type);
}

} // namespace Korvalune::RTK
