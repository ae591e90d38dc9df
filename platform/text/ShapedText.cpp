/*
 * Turns a text into placed glyphs for one line and caches the result. `shape` has the text split
 * into items, each with one typeface, script and direction, and HarfBuzz makes one run of each.
 * `end` serves as the pen that moves from item to item and is left holding the line's advance.
 * Truncation shapes shorter starts of the text until it finds the longest that fits, then joins it
 * with the token.
 */
#include "platform/text/ShapedText.h"

#include "platform/text/BoundedCache.h"
#include "platform/text/FontCatalog.h"
#include "platform/text/Itemizer.h"

#include <algorithm>

namespace Korvalune::Platform {
namespace {

constexpr size_t kShapedTextCacheBytes = 4 << 20;

// The values only grow, so a fallback can make the line taller but never lower: ascents of 10 and
// 12 give 12 in either order.
void makeRoomFor(ShapedText& shaped, const CTFont& font) {
    shaped.ascent = std::max(shaped.ascent, font.measure(&DesignMetrics::ascent));
    shaped.descent = std::max(shaped.descent, font.measure(&DesignMetrics::descent));
    shaped.leading = std::max(shaped.leading, font.measure(&DesignMetrics::leading));
}

ShapedText startLine(std::u16string_view text, const CTFont& font, bool rightToLeft) {
    // Atomic because texts are shaped on any thread. The first id is 1, so 0 is never given out.
    static std::atomic<uint64_t> lastId{0};
    ShapedText shaped{++lastId, std::u16string{text}, share(&font), rightToLeft};
    makeRoomFor(shaped, font);
    return shaped;
}

/// A distance in font units as points; the matrix's translation belongs to the outlines.
CGPoint toPoints(const CTFont& font, double x, double y) {
    // Adding `tx` and `ty` here would move the pen again with each glyph. With a = 0.01 and y = 0,
    // 500 units are 5 points whatever the translation is.
    const CGAffineTransform& t = font.glyphTransform;
    return {t.a * x + t.c * y, t.b * x + t.d * y};
}

void appendItem(ShapedText& shaped, const std::u16string& text, const TextItem& item, hb_buffer_t* buffer) {
    const CTFont& own = *shaped.font;
    // A fallback takes over the size and matrix, so its glyphs are scaled like those of the line's
    // own font.
    GlyphRun run{item.typeface == &own.typeface ? shaped.font : CTFont::create(item.typeface, own.size, &own.matrix)};

    // The whole text goes in as context, so that letters join across items.
    hb_buffer_clear_contents(buffer);
    // Clusters count from the start of the whole text, not of the item: an item that begins at 5
    // has clusters from 5 up.
    hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.data()), static_cast<int>(text.size()),
                        item.begin, item.end - item.begin);
    hb_buffer_set_direction(buffer, item.rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, hb_script_from_string(uscript_getShortName(item.script), -1));
    hb_shape(run.font->file.getShapingFont(), buffer, nullptr, 0);
    // HarfBuzz reports a failed allocation only through this flag; without the check an incomplete
    // line would be cached.
    if (!hb_buffer_allocation_successful(buffer))
        throw std::bad_alloc();

    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
    run.glyphs.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        // The offset moves this glyph alone, the advance moves the pen. With the pen at 10, an
        // offset of -1 and an advance of 6, the glyph stands at 9 and the next one starts from 16.
        // Right-to-left glyphs arrive in visual order, so they are placed the same way.
        const CGPoint offset = toPoints(*run.font, positions[i].x_offset, positions[i].y_offset);
        const CGPoint advance = toPoints(*run.font, positions[i].x_advance, 0);
        run.glyphs.push_back({{shaped.end.x + offset.x, shaped.end.y + offset.y},
                              advance.x,
                              infos[i].cluster,
                              static_cast<CGGlyph>(infos[i].codepoint)});
        shaped.end = {shaped.end.x + advance.x, shaped.end.y + advance.y};
    }
    // Has to come before the move, which takes the font out of `run`.
    makeRoomFor(shaped, *run.font);
    shaped.runs.push_back(std::move(run));
}

ShapedText shape(std::u16string_view text, const CTFont& font) {
    const ItemizedText itemized = itemize(text, font.typeface);
    // Keeps the caller's text rather than `itemized.text`, since the cache later compares it with
    // what callers ask for.
    ShapedText shaped = startLine(text, font, itemized.rightToLeft);
    const BackEndPtr<hb_buffer_t, hb_buffer_destroy> buffer{hb_buffer_create()};
    hb_buffer_set_flags(buffer.get(), HB_BUFFER_FLAG_REMOVE_DEFAULT_IGNORABLES);
    for (const TextItem& item : itemized.items)
        appendItem(shaped, itemized.text, item, buffer.get());
    return shaped;
}

// Each run is copied, because `other` may be shared. With the pen at 50 and `firstCluster` 4, a
// glyph at 3 with cluster 1 goes to 53 with cluster 5. The pen moves only after the loop, so that
// all runs shift equally.
void append(ShapedText& shaped, const ShapedText& other, uint32_t firstCluster) {
    for (GlyphRun run : other.runs) {
        for (ShapedGlyph& glyph : run.glyphs) {
            glyph.position = {glyph.position.x + shaped.end.x, glyph.position.y + shaped.end.y};
            glyph.cluster += firstCluster;
        }
        makeRoomFor(shaped, *run.font);
        shaped.runs.push_back(std::move(run));
    }
    shaped.end = {shaped.end.x + other.end.x, shaped.end.y + other.end.y};
}

/// The longest start of the text that ends between clusters and is no wider than `room`.
ShapedText shapeStartWithin(const ShapedText& whole, double room) {
    std::vector<uint32_t> cuts;
    for (const GlyphRun& run : whole.runs) {
        for (const ShapedGlyph& glyph : run.glyphs)
            cuts.push_back(glyph.cluster);
    }
    // Right-to-left runs list their clusters in falling order, but the search below needs them
    // rising. Duplicates do no harm.
    std::ranges::sort(cuts);
    // Each candidate is shaped anew: a cut changes kerning and the forms of joined letters.
    const auto shapeUpTo = [&](uint32_t cut) {
        return shape(std::u16string_view{whole.text}.substr(0, cut), *whole.font);
    };
    // A binary search, which takes it that a longer start is never narrower; 100 cuts need about 7
    // shapings. With widths 0, 6, 12 and 18 for the cuts 0 to 3 and a room of 13, it stops at 3
    // and the cut before it, 2, is used.
    const auto tooWide = std::ranges::partition_point(cuts, [&](uint32_t cut) { return shapeUpTo(cut).end.x <= room; });
    // A token wider than the limit makes `room` negative, so that not even the empty start fits;
    // the empty start is then the answer.
    return shapeUpTo(tooWide == cuts.begin() ? 0 : *std::prev(tooWide));
}

struct CachedText : ShapedText {
    /// A font that is registered later may have what was missing.
    uint64_t catalogGeneration;
};

} // namespace

CGRect GlyphRun::getInkBounds(std::span<const ShapedGlyph> some) const {
    CGRect all = CGRectNull;
    for (const ShapedGlyph& placed : some) {
        if (const CGRect own = font->getGlyphBounds(placed.glyph); !CGRectIsNull(own))
            all = CGRectUnion(all, {{own.origin.x + placed.position.x, own.origin.y + placed.position.y}, own.size});
    }
    return all;
}

std::shared_ptr<const ShapedText> ShapedText::get(std::u16string_view text, const CTFont& font) {
    // Never deleted, so that it can still be used while other static objects are destroyed at
    // exit.
    static auto& cache = *new BoundedCache<CachedText>(kShapedTextCacheBytes);
    // Read before shaping: if a font is registered meanwhile, the entry carries the old number and
    // is not used again.
    const uint64_t generation = FontCatalog::get().getGeneration();
    return cache.get(
        hashOf(font.hash, uint64_t{std::hash<std::u16string_view>{}(text)}),
        [&](const CachedText& cached) {
            // Different texts can have the same hash, so font and text are compared as well.
            return cached.catalogGeneration == generation && cached.font->isSameAs(font) && cached.text == text;
        },
        [&] {
            return CachedText{shape(text, font), generation};
        });
}

std::shared_ptr<const ShapedText> ShapedText::truncated(double maxWidth, const ShapedText* token) const {
    const ShapedText start = shapeStartWithin(*this, maxWidth - (token ? token->end.x : 0));
    ShapedText result = startLine(token ? start.text + token->text : start.text, *font, rightToLeft);
    const auto tokenCluster = static_cast<uint32_t>(start.text.size());
    // Runs go from left to right, so in a right-to-left line the token comes first. Its clusters
    // still follow the start's text: after 4 code units they begin at 4.
    if (token && rightToLeft)
        append(result, *token, tokenCluster);
    append(result, start, 0);
    if (token && !rightToLeft)
        append(result, *token, tokenCluster);
    return std::make_shared<const ShapedText>(std::move(result));
}

CGRect ShapedText::getInkBounds(bool underlined) const {
    CGRect all = underlined && end.x != 0 ? getUnderline() : CGRectNull;
    for (const GlyphRun& run : runs)
        all = CGRectUnion(all, run.getInkBounds(run.glyphs));
    return all;
}

CGRect ShapedText::getUnderline() const {
    const CGFloat thickness = font->measure(&DesignMetrics::underlineThickness);
    // The position is the middle of the stroke: at -2 with a thickness of 1 it reaches from -2.5
    // to -1.5.
    return CGRectMake(0, font->measure(&DesignMetrics::underlinePosition) - thickness / 2, end.x, thickness);
}

size_t ShapedText::byteCount() const {
    size_t bytes = text.size() * sizeof(char16_t) + runs.capacity() * sizeof(GlyphRun);
    // Counts a whole font for each run even where runs share one, so the sum may be too high.
    for (const GlyphRun& run : runs)
        bytes += sizeof(CTFont) + run.glyphs.capacity() * sizeof(ShapedGlyph);
    return bytes;
}

} // namespace Korvalune::Platform
