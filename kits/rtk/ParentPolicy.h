#pragma once

namespace Korvalune::RTK {

template <typename Root>
struct ParentPointerBase {
    /// The object that holds this one. It is not counted, and not cleared when the parent dies first.
    Root* parent = nullptr;
};

/// What happens to a child when a holder stores it and when it takes it out.
template <typename Root>
class IParentPolicy {
public:
    virtual ~IParentPolicy() = default;

    virtual void attach(Root& holder, Root& child) const = 0;
    virtual void detach(Root& holder, Root& child) const = 0;
};

template <typename Root>
struct ParentPointerPolicy {
    static void attach(Root& holder, Root& child) { child.parent = &holder; }
    static void detach(Root&, Root& child) { child.parent = nullptr; }
};

namespace Detail {

template <typename Root, typename Policy>
class ParentPolicyAdapter final : public IParentPolicy<Root> {
public:
    void attach(Root& holder, Root& child) const override { Policy::attach(holder, child); }
    void detach(Root& holder, Root& child) const override { Policy::detach(holder, child); }
};

} // namespace Detail
} // namespace Korvalune::RTK
