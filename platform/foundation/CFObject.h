#pragma once

#include "platform/foundation/CFBase.h"

#include <atomic>
#include <typeinfo>

/// The first base of every platform object, so that a handle is one pointer and any handle is a `CFTypeRef`.
/// An object is born with one reference.
class KORVALUNE_EXPORT CFObject {
public:
    CFObject(const CFObject&) = delete;
    CFObject& operator=(const CFObject&) = delete;

    void retain() const noexcept { references.fetch_add(1, std::memory_order_relaxed); }
    void release() const noexcept;
    CFIndex retainCount() const noexcept { return references.load(std::memory_order_acquire); }

    virtual bool isEqual(const CFObject& other) const { return this == &other; }

    /// The kind of an object is its most derived class.
    static CFTypeID typeIdOf(const std::type_info& type) { return reinterpret_cast<CFTypeID>(&type); }

    /// The object as a `T`; null when it is null or of another class.
    template <typename T>
    static const T* cast(CFTypeRef object) {
        return dynamic_cast<const T*>(static_cast<const CFObject*>(object));
    }

protected:
    CFObject() = default;
    virtual ~CFObject();

private:
    mutable std::atomic<CFIndex> references{1};
};
