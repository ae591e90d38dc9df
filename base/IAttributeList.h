#pragma once

#include "base/FVariant.h"

namespace Korvalune {

/// Values under keys. Nothing here implements it or queries for it, so it has no id of its own.
class IAttributeList : public FUnknown {
public:
    virtual ResultCode set(const char8* key, const FVariant& value) = 0;
    /// Two slots that are the implementer's own.
    virtual void reservedSlot4() {}
    virtual void reservedSlot5() {}
    virtual ResultCode get(const char8* key, FVariant& value) = 0;
};

} // namespace Korvalune
