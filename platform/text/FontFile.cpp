/*
 * Opens a face with FreeType and lays a HarfBuzz font over the same tables, from which it answers
 * measures, glyph indices and outlines. The steps of `open` build on one another: library, face,
 * shaping font, metrics. HarfBuzz fetches tables through `loadTable`, which locks `faceMutex`, so
 * HarfBuzz must not be called with that mutex held. Outlines are collected by callbacks into a
 * path and kept in a cache that all files share.
 */
#include "platform/text/FontFile.h"

#include "platform/text/BoundedCache.h"

#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ot.h>

#include <algorithm>
#include <cstdlib>

namespace Korvalune::Platform {
namespace {

constexpr size_t kOutlineCacheBytes = 4 << 20;
constexpr int kNamedInstanceShift = 16;
/// For fonts that give none, in ems.
constexpr double kDefaultUnderlineThickness = 0.05;

/// FreeType rounds the points that it puts between two control points, so it is given them with this many more bits.
constexpr int kFractionBits = 1;

struct OutlineBuilder {
    // Undoes the shift. Control points at 100 and 101 arrive as 200 and 202, so the point between
    // them is 201, which becomes 100.5 instead of a rounded value.
    static constexpr double kScale = 1.0 / (1 << kFractionBits);
    static constexpr CGAffineTransform kToFontUnits{kScale, 0, 0, kScale, 0, 0};

    static CGMutablePathRef pathOf(void* builder) { return static_cast<OutlineBuilder*>(builder)->path.get(); }

    static int moveTo(const FT_Vector* to, void* builder) {
        // FreeType announces the start of a contour but not its end, so each start closes the
        // contour before it. `loadOutline` closes the last one.
        if (std::exchange(static_cast<OutlineBuilder*>(builder)->hasFigure, true))
            CGPathCloseSubpath(pathOf(builder));
        CGPathMoveToPoint(pathOf(builder), &kToFontUnits, to->x, to->y);
        // Any other answer would make FreeType stop the decomposition with an error.
        return 0;
    }

    static int lineTo(const FT_Vector* to, void* builder) {
        CGPathAddLineToPoint(pathOf(builder), &kToFontUnits, to->x, to->y);
        return 0;
    }

    static int conicTo(const FT_Vector* control, const FT_Vector* to, void* builder) {
        CGPathAddQuadCurveToPoint(pathOf(builder), &kToFontUnits, control->x, control->y, to->x, to->y);
        return 0;
    }

    static int cubicTo(const FT_Vector* first, const FT_Vector* second, const FT_Vector* to, void* builder) {
        CGPathAddCurveToPoint(pathOf(builder), &kToFontUnits, first->x, first->y, second->x, second->y, to->x, to->y);
        return 0;
    }

    static constexpr FT_Outline_Funcs kCallbacks{moveTo, lineTo, conicTo, cubicTo, kFractionBits, 0};

    IPtr<CGPath> path = adopt(CGPathCreateMutable());
    bool hasFigure = false;
};

// The file and the glyph are stored to tell apart entries whose hashes collide. The file is known
// by its address, so it has to outlive its entries.
struct CachedOutline : GlyphOutline {
    const FontFile* file;
    CGGlyph glyph;

    // A quadratic curve of the font may take two points of the path.
    size_t byteCount() const { return 2 * pointCount * sizeof(CGPoint); }
};

} // namespace

std::unique_ptr<FontFile> FontFile::open(const FontSource& source) {
    auto file = std::make_unique<FontFile>();
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return nullptr;
    file->library.reset(library);
    // FreeType reads from this buffer as long as the face lives, so the file holds a share of it.
    // Members are destroyed in reverse order: the shaping font, the face, the library and then the
    // bytes.
    file->bytes = source.bytes;

    FT_Face face = nullptr;
    const FT_Error error = source.bytes
                               ? FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(source.bytes->data()),
                                                    std::ssize(*source.bytes), source.index, &face)
                               : FT_New_Face(library, source.path.c_str(), source.index, &face);
    if (error != 0)
        return nullptr;
    file->face.reset(face);
    if (!FT_IS_SFNT(face) || !FT_IS_SCALABLE(face) || face->units_per_EM == 0)
        return nullptr;

    // HarfBuzz keeps the plain pointer to the file, which stays valid when the `unique_ptr` is
    // handed to the caller. The font takes its own reference to `tables`, so this one may go at
    // the end of the function.
    const BackEndPtr<hb_face_t, hb_face_destroy> tables{hb_face_create_for_tables(loadTable, file.get(), nullptr)};
    file->shapingFont.reset(hb_font_create(tables.get()));
    hb_font_set_scale(file->getShapingFont(), face->units_per_EM, face->units_per_EM);
    // FreeType counts named instances from 1, with 0 for none, and HarfBuzz counts from 0. An
    // index of 0x30002 means face 2 with instance 3, which is instance 2 for HarfBuzz.
    if (const unsigned instance = source.index >> kNamedInstanceShift)
        hb_font_set_var_named_instance(file->getShapingFont(), instance - 1);
    // Has to follow the scale and the instance, because HarfBuzz ignores changes to an immutable
    // font.
    hb_font_make_immutable(file->getShapingFont());
    file->readMetrics();
    return file;
}

hb_blob_t* FontFile::loadTable(hb_face_t*, hb_tag_t tag, void* file) {
    const auto& self = *static_cast<const FontFile*>(file);
    const std::lock_guard lock{self.faceMutex};
    // A length of 0 asks FreeType for the size of the table; the second call reads it. Null tells
    // HarfBuzz that there is no such table.
    FT_ULong length = 0;
    if (FT_Load_Sfnt_Table(self.face.get(), tag, 0, nullptr, &length) != 0)
        return nullptr;
    BackEndPtr<FT_Byte, std::free> table{static_cast<FT_Byte*>(std::malloc(length))};
    if (!table || FT_Load_Sfnt_Table(self.face.get(), tag, 0, table.get(), &length) != 0)
        return nullptr;
    // The blob owns the memory from here on. HarfBuzz frees it even when it cannot create the
    // blob, so it must be released first.
    auto* data = reinterpret_cast<char*>(table.release());
    return hb_blob_create(data, length, HB_MEMORY_MODE_WRITABLE, data, std::free);
}

void FontFile::readMetrics() {
    metrics.unitsPerEm = face->units_per_EM;
    metrics.ascent = face->ascender;
    metrics.descent = std::abs(face->descender);
    // With an ascender of 1900, a descender of -500 and a height of 2450 the leading is 50. A
    // height of 2300 would give -100, which becomes 0.
    metrics.leading = std::max(0.0, face->height - metrics.ascent - metrics.descent);
    metrics.underlinePosition = face->underline_position;
    metrics.underlineThickness =
        face->underline_thickness > 0 ? face->underline_thickness : kDefaultUnderlineThickness * metrics.unitsPerEm;
    const FT_BBox& box = face->bbox;
    metrics.boundingBox = CGRectMake(box.xMin, box.yMin, box.xMax - box.xMin, box.yMax - box.yMin);

    hb_position_t capHeight = 0;
    if (hb_ot_metrics_get_position(getShapingFont(), HB_OT_METRICS_TAG_CAP_HEIGHT, &capHeight) && capHeight > 0) {
        metrics.capHeight = capHeight;
    } else {
        // Without a recorded height, the top of the "H" serves, and failing that the ascent. Glyph
        // 0 is not measured, since it stands for a missing character.
        const CGGlyph capital = getGlyph(U'H');
        const GlyphOutline outline = capital ? loadOutline(capital) : GlyphOutline{};
        metrics.capHeight = outline.path ? CGRectGetMaxY(outline.bounds) : metrics.ascent;
    }
}

CGGlyph FontFile::getGlyph(char32_t character) const {
    hb_codepoint_t glyph = 0;
    return hb_font_get_nominal_glyph(getShapingFont(), character, &glyph) ? static_cast<CGGlyph>(glyph) : 0;
}

std::shared_ptr<const GlyphOutline> FontFile::getOutline(CGGlyph glyph) const {
    static auto& cache = *new BoundedCache<CachedOutline>(kOutlineCacheBytes);
    return cache.get(
        hashOf(this, uint64_t{glyph}),
        [&](const CachedOutline& cached) { return cached.file == this && cached.glyph == glyph; },
        [&] {
            return CachedOutline{loadOutline(glyph), this, glyph};
        });
}

GlyphOutline FontFile::loadOutline(CGGlyph glyph) const {
    // Held until the path is complete, because the next load overwrites the face's one glyph slot.
    const std::lock_guard lock{faceMutex};
    if (FT_Load_Glyph(face.get(), glyph, FT_LOAD_NO_SCALE) != 0 || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return {};
    OutlineBuilder builder;
    if (!builder.path)
        throw std::bad_alloc();
    FT_Outline& outline = face->glyph->outline;
    // A glyph without contours, such as a space, decomposes without an error but starts no figure,
    // and so gets a null path.
    if (FT_Outline_Decompose(&outline, &OutlineBuilder::kCallbacks, &builder) != 0 || !builder.hasFigure)
        return {};
    CGPathCloseSubpath(builder.path.get());
    return {builder.path, CGPathGetPathBoundingBox(builder.path.get()), static_cast<size_t>(outline.n_points)};
}

} // namespace Korvalune::Platform
