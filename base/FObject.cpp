#include "base/FObject.h"

#include "base/FUnknownImpl.h"

namespace Korvalune {

const FUID FObject::iid = [] {
    FUID id;
    id.generate();
    return id;
}();

ResultCode FObject::queryInterface(const UidBytes& id, void** obj) {
    if (!obj)
        return resultInvalidArgument;
    if (id != FUnknown::iid && id != IDependent::iid && iid != id) {
        *obj = nullptr;
        return resultNoInterface;
    }
    addRef();
    *obj = this;
    return resultOk;
}

uint32 FObject::addRef() {
    return static_cast<uint32>(++refCount);
}

uint32 FObject::release() {
    if (const int32 remaining = --refCount; remaining != 0)
        return static_cast<uint32>(remaining);
    refCount = FUnknownImpl::kCountWhileDying;
    delete this;
    return 0;
}

bool FObject::isTypeOf(const char8* name, bool) const {
    return name && std::strcmp(name, kClassName) == 0;
}

} // namespace Korvalune
