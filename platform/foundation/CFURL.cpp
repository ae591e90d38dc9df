#include "platform/foundation/CFURL.h"

#include "platform/foundation/CFObject.h"
#include "platform/foundation/Guarded.h"
#include "platform/foundation/TextCodec.h"

using namespace Korvalune;
using namespace Korvalune::Platform;

struct CFURL final : CFObject {
    explicit CFURL(std::string path) : path(std::move(path)) {}

    const std::string path;
};

CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef, CFStringRef path, CFURLPathStyle, bool) {
    return guarded([&]() -> CFURLRef {
        const std::u16string_view units = unitsOf(path);
        EncodedText encoded = encodeText(units, kCFStringEncodingUTF8);
        // A path that is cut short would name another file.
        if (units.empty() || encoded.unitsConverted != units.size() || units.find(u'\0') != units.npos)
            return nullptr;
        return new CFURL(std::move(encoded.bytes));
    });
}

CFURLRef CFURLCreateFromFileSystemRepresentation(CFAllocatorRef, const char* path, bool) {
    return path && *path ? guarded([&] { return new CFURL(path); }) : nullptr;
}

const char* CFURLGetFileSystemPath(CFURLRef url) {
    return url ? url->path.c_str() : nullptr;
}
