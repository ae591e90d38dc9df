#include "base/FThreadKey.h"

namespace Korvalune::Base::Thread {

std::unique_ptr<FThreadKey> FThreadKey::create() {
    pthread_key_t key;
    if (pthread_key_create(&key, [](void* value) { static_cast<FUnknown*>(value)->release(); }) != 0)
        return nullptr;
    std::unique_ptr<FThreadKey> result(new (std::nothrow) FThreadKey(key));
    if (!result)
        pthread_key_delete(key);
    return result;
}

FThreadKey::~FThreadKey() {
    pthread_key_delete(key);
}

bool FThreadKey::set(FUnknown* value) {
    FUnknown* previous = get();
    if (pthread_setspecific(key, value) != 0)
        return false;
    // In this order, because the new value may be the previous one or be kept alive by it.
    if (value)
        value->addRef();
    if (previous)
        previous->release();
    return true;
}

FUnknown* FThreadKey::get() const {
    return static_cast<FUnknown*>(pthread_getspecific(key));
}

} // namespace Korvalune::Base::Thread
