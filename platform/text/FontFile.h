#pragma once

#include "platform/text/BackEndPtr.h"
#include "platform/text/CTFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <mutex>
#include <string>
#include <vector>

namespace Korvalune::Platform {

/// Where a typeface is stored.
struct FontSource {
    std::string path;
    /// The face within the file, and above bit 16 the named instance of a variable font.
    int index = 0;
    /// The content of a registered file, which the host is free to change or delete. Null for an installed one.
    std::shared_ptr<const std::vector<char>> bytes;
};

/// In font units.
struct DesignMetrics {
    double unitsPerEm, ascent, descent, leading, capHeight, underlinePosition, underlineThickness;
    CGRect boundingBox;
};

/// In font units.
struct GlyphOutline {
    /// Null, with bounds of `CGRectNull`, when the glyph draws nothing.
    IPtr<const CGPath> path;
    CGRect bounds = CGRectNull;
    size_t pointCount = 0;
};

/// One opened face of a TrueType or OpenType file. May be used from any thread.
class FontFile {
public:
    /// Null when the source holds no such face with outlines.
    static std::unique_ptr<FontFile> open(const FontSource& source);

    const DesignMetrics& getMetrics() const { return metrics; }
    /// Immutable, and scaled to font units.
    hb_font_t* getShapingFont() const { return shapingFont.get(); }
    /// 0 when the font lacks the character.
    CGGlyph getGlyph(char32_t character) const;
    std::shared_ptr<const GlyphOutline> getOutline(CGGlyph glyph) const;

private:
    static hb_blob_t* loadTable(hb_face_t*, hb_tag_t tag, void* file);
    GlyphOutline loadOutline(CGGlyph glyph) const;
    void readMetrics();

    std::shared_ptr<const std::vector<char>> bytes;
    // FreeType serves one thread at a time for each library, so each file has its own.
    mutable std::mutex faceMutex;
    BackEndPtr<FT_LibraryRec_, FT_Done_FreeType> library;
    BackEndPtr<FT_FaceRec_, FT_Done_Face> face;
    BackEndPtr<hb_font_t, hb_font_destroy> shapingFont;
    DesignMetrics metrics{};
};

} // namespace Korvalune::Platform
