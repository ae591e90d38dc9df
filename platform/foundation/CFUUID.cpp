#include "platform/foundation/CFUUID.h"

#include "platform/foundation/CFObject.h"
#include "platform/foundation/Guarded.h"

#include <unistd.h>

using namespace Korvalune;

struct CFUUID final : CFObject {
    explicit CFUUID(CFUUIDBytes value) : value(value) {}

    const CFUUIDBytes value;
};

CFUUIDRef CFUUIDCreate(CFAllocatorRef) {
    CFUUIDBytes value;
    if (getentropy(value.bytes, sizeof value.bytes) != 0)
        return nullptr;
    // The version and variant fields of RFC 4122.
    value.bytes[6] = (value.bytes[6] & 0x0F) | 0x40;
    value.bytes[8] = (value.bytes[8] & 0x3F) | 0x80;
    return guarded([&] { return new CFUUID(value); });
}

CFUUIDBytes CFUUIDGetUUIDBytes(CFUUIDRef uuid) {
    return uuid ? uuid->value : CFUUIDBytes{};
}
