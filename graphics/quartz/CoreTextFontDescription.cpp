#include "graphics/quartz/CoreTextFontDescription.h"

#include "graphics/quartz/CoreTextFont.h"
#include "platform/foundation/Guarded.h"

namespace Korvalune::Graphics {

IFontFace* CoreTextFontDescription::createFont(double size, FontStyle style) {
    return guarded([&]() -> IFontFace* { return new CoreTextFont(*this, style, size); });
}

} // namespace Korvalune::Graphics
