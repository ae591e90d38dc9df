/*
 * Turns a font name into a face of the asked size and style, and leaves the caller to release it.
 */
#include "graphics/quartz/CoreTextFontDescription.h"

#include "graphics/quartz/CoreTextFont.h"
#include "platform/foundation/Guarded.h"

namespace Korvalune::Graphics {

IFontFace* CoreTextFontDescription::createFont(double size, FontStyle style) {
    return guardedOperation([&] { return adopt<IFontFace>(new CoreTextFont(*this, style, size)); }).detach();
}

} // namespace Korvalune::Graphics
