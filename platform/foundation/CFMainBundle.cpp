#include "platform/foundation/CFBundle.h"
#include "platform/foundation/Guarded.h"

#include <filesystem>

using namespace Korvalune;

CFURLRef CFBundleCopyMainResourcesURL() {
    return guarded([] {
        const auto folder = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "Resources";
        const auto path = adopt(CFStringCreateWithCString(kCFAllocatorDefault, folder.c_str(), kCFStringEncodingUTF8));
        return CFURLCreateWithFileSystemPath(kCFAllocatorDefault, path.get(), kCFURLPOSIXPathStyle, true);
    });
}
