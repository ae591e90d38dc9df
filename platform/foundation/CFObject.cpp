#include "platform/foundation/CFObject.h"

#include <typeinfo>

CFObject::~CFObject() = default;

void CFObject::release() const noexcept {
    if (references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

CFTypeRef CFRetain(CFTypeRef object) {
    if (object)
        static_cast<const CFObject*>(object)->retain();
    return object;
}

void CFRelease(CFTypeRef object) {
    if (object)
        static_cast<const CFObject*>(object)->release();
}

CFIndex CFGetRetainCount(CFTypeRef object) {
    return object ? static_cast<const CFObject*>(object)->retainCount() : 0;
}

bool CFEqual(CFTypeRef a, CFTypeRef b) {
    return a == b || (a && b && static_cast<const CFObject*>(a)->isEqual(*static_cast<const CFObject*>(b)));
}

CFTypeID CFGetTypeID(CFTypeRef object) {
    return object ? CFObject::typeIdOf(typeid(*static_cast<const CFObject*>(object))) : 0;
}
