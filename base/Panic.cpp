#include "base/Panic.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdlib>

namespace Korvalune {
namespace {

constinit std::atomic<PanicHandler> panicHandler{defaultPanic};

} // namespace

void defaultPanic(int32 code) {
    if (const auto report = reinterpret_cast<void (*)(const char*, ...)>(dlsym(RTLD_DEFAULT, "abort_report_np")))
        report("Base Panic %d\n", code);
    std::abort();
}

void setPanicHandler(PanicHandler handler) {
    panicHandler = handler ? handler : defaultPanic;
}

int32 panic(int32 code) {
    panicHandler.load()(code);
    return code;
}

} // namespace Korvalune
