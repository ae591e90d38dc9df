/*
 * Implements arrays that share ownership of their elements. Both ways of adding go through
 * `append`, which takes the reference, and reading lends an element without a new one.
 */
#include "platform/foundation/CFCollections.h"
#include "platform/foundation/CFObject.h"
#include "platform/foundation/Guarded.h"

#include <vector>

using namespace Korvalune;

struct CFArray final : CFObject {
    void append(CFTypeRef value) { values.push_back(share(static_cast<const CFObject*>(value))); }

    std::vector<IPtr<const CFObject>> values;
};

CFTypeID CFArrayGetTypeID() {
    return CFObject::typeIdOf(typeid(CFArray));
}

CFArrayRef CFArrayCreate(CFAllocatorRef, const CFTypeRef* values, CFIndex count) {
    if (count < 0 || (!values && count > 0))
        return nullptr;
    return guarded([&] {
        // The owner releases a half-filled array if an append throws; `detach` hands the finished
        // one to the caller.
        auto array = makeOwned<CFArray>();
        // One allocation up front, so the loop does not regrow the storage.
        array->values.reserve(count);
        for (CFIndex i = 0; i < count; ++i)
            array->append(values[i]);
        return array.detach();
    });
}

CFMutableArrayRef CFArrayCreateMutable(CFAllocatorRef, CFIndex) {
    return guarded([] { return new CFArray; });
}

bool CFArrayAppendValue(CFMutableArrayRef array, CFTypeRef value) {
    return array && guarded([&] {
               array->append(value);
               return true;
           });
}

CFIndex CFArrayGetCount(CFArrayRef array) {
    return array ? std::ssize(array->values) : 0;
}

CFTypeRef CFArrayGetValueAtIndex(CFArrayRef array, CFIndex index) {
    // A null array counts as length 0, so the range test also keeps it from being dereferenced.
    return index >= 0 && index < CFArrayGetCount(array) ? array->values[index].get() : nullptr;
}
