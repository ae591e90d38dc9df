#pragma once

#include <dlfcn.h>

#include <array>
#include <cstdint>
#include <stdexcept>

/// The binary interface as a host sees it that was compiled without any of our headers.
namespace RawHost {

using Id = std::array<uint32_t, 4>;

/// An interface pointer: a table of functions that take the pointer first.
struct Object {
    void* pointer = nullptr;

    template <typename Result = int32_t, typename... Arguments>
    Result call(int slot, Arguments... arguments) const {
        void* const* table = *static_cast<void* const* const*>(pointer);
        return reinterpret_cast<Result (*)(void*, Arguments...)>(table[slot])(pointer, arguments...);
    }

    Object query(const Id& id) const {
        uint8_t bytes[16];
        for (int i = 0; i < 16; ++i)
            bytes[i] = static_cast<uint8_t>(id[i / 4] >> (24 - 8 * (i % 4)));
        Object found{pointer};
        call(0, bytes, &found.pointer);
        return found;
    }

    uint32_t addRef() const { return call<uint32_t>(1); }
    uint32_t release() const { return call<uint32_t>(2); }
};

class Library {
public:
    Library() : handle(dlopen(KORVALUNE_LIBRARY, RTLD_NOW | RTLD_LOCAL)) {
        if (!handle)
            throw std::runtime_error(dlerror());
    }
    Library(const Library&) = delete;
    ~Library() { dlclose(handle); }

    Object createFactory(const char* name = "default") const {
        return {reinterpret_cast<void* (*)(const char*)>(dlsym(handle, "createGraphicsFactory"))(name)};
    }

private:
    void* handle;
};

} // namespace RawHost
