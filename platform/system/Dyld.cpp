/*
 * Maps the image calls onto dlopen and dlsym, whose pointers are only cast.
 */
#include "platform/system/Dyld.h"

#include <dlfcn.h>

NSImageHeader* NSAddImage(const char* path) {
    // Without a name, dlopen would answer the program itself.
    return path && *path ? static_cast<NSImageHeader*>(dlopen(path, RTLD_NOW | RTLD_LOCAL)) : nullptr;
}

NSSymbol NSLookupSymbolInImage(NSImageHeader* image, const char* symbolName) {
    // `_cos` is looked up as `cos`; without the underscore the answer is null.
    return image && symbolName && *symbolName == '_' ? static_cast<NSSymbol>(dlsym(image, symbolName + 1)) : nullptr;
}

void* NSAddressOfSymbol(NSSymbol symbol) {
    return symbol;
}
