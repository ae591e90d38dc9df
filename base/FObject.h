#pragma once

#include "base/FUID.h"

#include <atomic>
#include <cstring>

namespace Korvalune {

/// Is told that another object has changed.
class IDependent : public FUnknown {
public:
    static constexpr UidBytes iid{0xF52B7AAE, 0xDE72416D, 0x8AF18ACE, 0x9DD7BD5E};

    virtual void update(FUnknown* changedUnknown, int32 message) = 0;
};

/// A counted object with a class name. Subclasses derive through `FObjectImpl`.
class FObject : public IDependent {
public:
    /// Leads from any interface of an object to its `FObject`. Random, so that no host can ask for it.
    static const FUID iid;
    static constexpr const char8* kClassName = "FObject";

    FObject() = default;
    /// A copy has a count of its own.
    FObject(const FObject&) : FObject() {}
    FObject& operator=(const FObject&) { return *this; }

    ResultCode queryInterface(const UidBytes& id, void** obj) override;
    uint32 addRef() override;
    uint32 release() override;
    void update(FUnknown*, int32) override {}
    virtual ~FObject() = default;

    virtual const char8* className() const { return kClassName; }
    virtual bool isA(const char8* name) const { return isTypeOf(name, false); }
    virtual bool isTypeOf(const char8* name, bool askBaseClass) const;

    /// Nothing keeps lists of dependents: a change reaches the object's own `afterChange` and no further.
    virtual void addDependent(IDependent*) {}
    virtual void removeDependent(IDependent*) {}
    virtual void changed(int32 message) { afterChange(message); }
    virtual void signalChange(int32 message) { afterChange(message); }
    virtual void afterChange(int32 /*message*/) {}

    virtual bool isSameObject(FUnknown* other) const { return other == this; }

private:
    std::atomic<int32> refCount{1};
};

/// Gives `Self`, a subclass of `Base`, the class name `Self::kClassName` and further interfaces, which are asked
/// before those of `Base`.
template <typename Self, typename Base, typename... Interfaces>
class FObjectImpl : public Base, public Interfaces... {
public:
    using Base::Base;

    ResultCode queryInterface(const UidBytes& id, void** obj) override {
        return obj && (offer<Interfaces>(id, obj) || ...) ? resultOk : Base::queryInterface(id, obj);
    }

    uint32 addRef() override { return Base::addRef(); }
    uint32 release() override { return Base::release(); }

    const char8* className() const override { return Self::kClassName; }

    bool isTypeOf(const char8* name, bool askBaseClass) const override {
        return name && (std::strcmp(name, Self::kClassName) == 0 || (askBaseClass && Base::isTypeOf(name, true)));
    }

private:
    template <typename Interface>
    bool offer(const UidBytes& id, void** obj) {
        if (id != Interface::iid)
            return false;
        *obj = static_cast<Interface*>(this);
        addRef();
        return true;
    }
};

} // namespace Korvalune
