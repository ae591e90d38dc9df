#pragma once

#include "platform/drawing/CGContext.h"

#include <dlfcn.h>

#include <optional>
#include <string>

/// The drawing layer's calls that the host scenes make, as pointers: either to the library that this program is
/// linked with, or to another build of it loaded beside, so that the same scenes can be drawn by both in one run.
namespace Korvalune::Bench {

#define KORVALUNE_HOST_DRAWING_CALLS(CALL)                                                                             \
    CALL(CFRelease)                                                                                                    \
    CALL(CGColorSpaceCreateDeviceRGB)                                                                                  \
    CALL(CGColorCreate)                                                                                                \
    CALL(CGBitmapContextCreate)                                                                                        \
    CALL(CGContextTranslateCTM)                                                                                        \
    CALL(CGContextScaleCTM)                                                                                            \
    CALL(CGContextSaveGState)                                                                                          \
    CALL(CGContextRestoreGState)                                                                                       \
    CALL(CGContextSetRGBFillColor)                                                                                     \
    CALL(CGContextFillRect)                                                                                            \
    CALL(CGContextSetFillColorWithColor)                                                                               \
    CALL(CGContextSetStrokeColorWithColor)                                                                             \
    CALL(CGContextSetLineWidth)                                                                                        \
    CALL(CGContextSetLineJoin)                                                                                         \
    CALL(CGContextSetLineCap)                                                                                          \
    CALL(CGContextSetLineDash)                                                                                         \
    CALL(CGContextMoveToPoint)                                                                                         \
    CALL(CGContextAddLineToPoint)                                                                                      \
    CALL(CGContextAddEllipseInRect)                                                                                    \
    CALL(CGContextAddPath)                                                                                             \
    CALL(CGContextDrawPath)                                                                                            \
    CALL(CGPathCreateMutable)                                                                                          \
    CALL(CGPathMoveToPoint)                                                                                            \
    CALL(CGPathAddLineToPoint)                                                                                         \
    CALL(CGPathAddCurveToPoint)                                                                                        \
    CALL(CGPathCloseSubpath)

/// Each member bears the name of the call that it points to.
struct DrawingCalls {
#define KORVALUNE_DECLARE_CALL(name) decltype(&::name) name;
    KORVALUNE_HOST_DRAWING_CALLS(KORVALUNE_DECLARE_CALL)
#undef KORVALUNE_DECLARE_CALL
};

/// The calls of the library that this program is linked with.
inline const DrawingCalls& linkedCalls() {
#define KORVALUNE_LINKED_CALL(name) &::name,
    static const DrawingCalls calls{KORVALUNE_HOST_DRAWING_CALLS(KORVALUNE_LINKED_CALL)};
#undef KORVALUNE_LINKED_CALL
    return calls;
}

/// The environment variable that names the platform library of another build, to be drawn with as the reference.
constexpr const char* kReferenceLibraryVariable = "KORVALUNE_REFERENCE_PLATFORM";

/// The calls of the platform library at `path`, loaded in a link namespace of its own so that none of its symbols
/// is bound to this program's library, nor this program's to it; or why it could not be. The library stays loaded
/// until the program ends: what it drew may be released at any time before.
inline std::optional<DrawingCalls> loadCalls(const std::string& path, std::string& failure) {
    void* library = dlmopen(LM_ID_NEWLM, path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        failure = dlerror();
        return {};
    }
    DrawingCalls calls{};
#define KORVALUNE_LOADED_CALL(name)                                                                                    \
    calls.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name));                                           \
    if (!calls.name) {                                                                                                 \
        failure = path + " has no " #name;                                                                             \
        return {};                                                                                                     \
    }
    KORVALUNE_HOST_DRAWING_CALLS(KORVALUNE_LOADED_CALL)
#undef KORVALUNE_LOADED_CALL
    return calls;
}

} // namespace Korvalune::Bench
