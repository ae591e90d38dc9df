#include "platform/foundation/CFCollections.h"
#include "platform/foundation/CFObject.h"
#include "platform/foundation/Guarded.h"

#include <cmath>
#include <limits>
#include <typeinfo>

using namespace Korvalune;

static_assert(std::numeric_limits<long double>::digits >= 64, "holds every 64-bit integer and every double exactly");

struct CFNumber final : CFObject {
    explicit CFNumber(long double value) : value(value) {}

    bool isEqual(const CFObject& other) const override {
        const auto* number = cast<CFNumber>(&other);
        return number && number->value == value;
    }

    const long double value;
};

namespace {

template <typename Integer>
bool storeInteger(long double value, void* destination) {
    using Limits = std::numeric_limits<Integer>;
    const long double nearest =
        std::isnan(value) ? 0 : std::fmin(std::fmax(std::round(value), Limits::min()), Limits::max());
    *static_cast<Integer*>(destination) = static_cast<Integer>(nearest);
    return nearest == value;
}

} // namespace

CFTypeID CFNumberGetTypeID() {
    return CFObject::typeIdOf(typeid(CFNumber));
}

CFNumberRef CFNumberCreate(CFAllocatorRef, CFNumberType type, const void* value) {
    if (!value)
        return nullptr;
    return guarded([&]() -> CFNumberRef {
        switch (type) {
        case kCFNumberSInt32Type:
            return new CFNumber(*static_cast<const int32_t*>(value));
        case kCFNumberSInt64Type:
            return new CFNumber(*static_cast<const int64_t*>(value));
        case kCFNumberDoubleType:
            return new CFNumber(*static_cast<const double*>(value));
        }
        return nullptr;
    });
}

bool CFNumberGetValue(CFNumberRef number, CFNumberType type, void* value) {
    if (!number || !value)
        return false;
    switch (type) {
    case kCFNumberSInt32Type:
        return storeInteger<int32_t>(number->value, value);
    case kCFNumberSInt64Type:
        return storeInteger<int64_t>(number->value, value);
    case kCFNumberDoubleType:
        const auto nearest = static_cast<double>(number->value);
        *static_cast<double*>(value) = nearest;
        return nearest == number->value || std::isnan(nearest);
    }
    return false;
}
