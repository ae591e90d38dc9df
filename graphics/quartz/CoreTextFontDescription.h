#pragma once

#include "base/FUnknownImpl.h"
#include "graphics/IFont.h"

#include <string>
#include <string_view>

namespace Korvalune::Graphics {

/// The name under which the system's user-interface font is listed.
constexpr std::u16string_view kSystemFontName = u"System";

/// The name of a family or of one font. It makes a face whether or not such a font exists.
class CoreTextFontDescription : public Implements<Directly<IFontDescription>> {
public:
    explicit CoreTextFontDescription(std::u16string name) : name(std::move(name)) {}

    const char16* getName() override { return name.c_str(); }
    IFontFace* createFont(double size, FontStyle style) override;

private:
    const std::u16string name;
};

} // namespace Korvalune::Graphics
