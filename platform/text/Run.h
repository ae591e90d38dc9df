/*
 * Ties shaped glyphs to an attribute dictionary; both pointers are const and owning, so neither is
 * replaced after construction.
 */
#pragma once

#include "platform/text/AttributedString.h"
#include "platform/text/CTRun.h"
#include "platform/text/ShapedText.h"

struct CTRun final : CFObject {
    CTRun(std::shared_ptr<const Korvalune::Platform::GlyphRun> glyphs, const CFAttributedString& style);

    const std::shared_ptr<const Korvalune::Platform::GlyphRun> shaped;
    const Korvalune::IPtr<CFDictionary> attributes;
};
