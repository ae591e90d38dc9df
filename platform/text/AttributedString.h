#pragma once

#include "platform/drawing/CGColor.h"
#include "platform/text/CFAttributedString.h"
#include "platform/text/Font.h"

struct CFAttributedString final : CFObject {
    Korvalune::IPtr<const CFString> text;
    /// Null only when no font is installed.
    Korvalune::IPtr<const CTFont> font;
    /// Null for black.
    Korvalune::IPtr<CGColor> color;
    bool underlined = false;
};
