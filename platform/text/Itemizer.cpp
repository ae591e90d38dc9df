/*
 * Cuts a line of text into items that each have one typeface, script and direction, listed from
 * left to right. `itemize` first replaces what cannot be drawn, then takes the runs of one
 * direction in visual order and has `addItems` divide them cluster by cluster. Positions count
 * UTF-16 units of the caller's text, which works because the replacements keep its length.
 */
#include "platform/text/Itemizer.h"

#include "platform/text/FontCatalog.h"

#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <stdexcept>

namespace Korvalune::Platform {
namespace {

constexpr char16_t kFirstRightToLeftUnit = 0x0590;
constexpr char16_t kZeroWidthSpace = 0x200B;
constexpr char16_t kReplacementCharacter = 0xFFFD;

std::u16string makePrintable(std::u16string_view text) {
    std::u16string result{text};
    for (size_t next = 0; next < text.size();) {
        char32_t character = 0;
        U16_NEXT(text, next, text.size(), character);
        // `next` is already past the character, so `next - 1` is its unit; all characters replaced
        // here take just one. In "a\tb" the tab is read with `next` at 2, and unit 1 becomes a
        // space. The tab is a control character too, so its test must come before the one for
        // those.
        if (U_IS_SURROGATE(character))
            result[next - 1] = kReplacementCharacter;
        else if (character == U'\t')
            result[next - 1] = u' ';
        else if (U_GET_GC_MASK(character) & (U_GC_CC_MASK | U_GC_ZL_MASK | U_GC_ZP_MASK))
            result[next - 1] = kZeroWidthSpace;
    }
    return result;
}

bool isInvisible(char32_t character) {
    return u_hasBinaryProperty(character, UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

/// Reads a character and what attaches to it, all of which should come from one typeface. Keeps what needs a glyph.
int32_t readCluster(std::u16string_view text, int32_t begin, std::u32string& visible) {
    visible.clear();
    const auto length = static_cast<int32_t>(text.size());
    int32_t end = begin;
    while (end < length) {
        int32_t next = end;
        char32_t character = 0;
        U16_NEXT(text, next, length, character);
        if (!isInvisible(character)) {
            if (!visible.empty() && !(U_GET_GC_MASK(character) & U_GC_M_MASK))
                break;
            visible += character;
        }
        end = next;
    }
    return end;
}

const Typeface* chooseTypeface(const Typeface& preferred, std::u32string_view cluster) {
    // When no typeface has the marks too, one with the base alone is still better than none.
    for (const std::u32string_view needed : {cluster, cluster.substr(0, 1)}) {
        // True for a cluster with nothing visible, which therefore stays with the preferred
        // typeface.
        if (std::ranges::all_of(needed, [&](char32_t character) { return preferred.covers(character); }))
            return &preferred;
        if (const Typeface* fallback = FontCatalog::get().findFallback(preferred, needed))
            return fallback;
    }
    return &preferred;
}

/// `USCRIPT_COMMON` for a cluster that takes the script of its neighbours.
UScriptCode scriptOf(std::u32string_view cluster) {
    UErrorCode error = U_ZERO_ERROR;
    const UScriptCode script = cluster.empty() ? USCRIPT_COMMON : uscript_getScript(cluster.front(), &error);
    return U_FAILURE(error) || script == USCRIPT_INHERITED || script == USCRIPT_UNKNOWN ? USCRIPT_COMMON : script;
}

void addItems(ItemizedText& result, int32_t begin, int32_t end, bool rightToLeft, const Typeface& preferred) {
    auto& items = result.items;
    const auto first = std::ssize(items);
    // Cut at the end but not at the beginning: positions stay those of the whole text, and no
    // cluster reaches into the next run.
    const std::u16string_view text = std::u16string_view{result.text}.substr(0, end);
    std::u32string cluster;
    while (begin < end) {
        const int32_t next = readCluster(text, begin, cluster);
        const Typeface* typeface = chooseTypeface(preferred, cluster);
        const UScriptCode script = scriptOf(cluster);
        // Items of earlier calls belong to other runs, so they are not extended.
        TextItem* last = std::ssize(items) > first ? &items.back() : nullptr;
        // An item that has no script yet takes the first one that comes. In "(a" the bracket
        // starts a common item, which turns Latin with the "a" and then takes it in; a Cyrillic
        // letter after that starts a new item.
        if (last && last->typeface == typeface && last->script == USCRIPT_COMMON)
            last->script = script;
        if (last && last->typeface == typeface && (script == last->script || script == USCRIPT_COMMON))
            last->end = next;
        else
            items.push_back({begin, next, typeface, script, rightToLeft});
        begin = next;
    }
    // The items were added in reading order. Reversing this run's share puts them from left to
    // right, while the text within each keeps its order.
    if (rightToLeft)
        std::reverse(items.begin() + first, items.end());
}

} // namespace

ItemizedText itemize(std::u16string_view text, const Typeface& typeface) {
    if (text.size() > INT32_MAX)
        throw std::length_error("text too long for one line");
    ItemizedText result{makePrintable(text)};
    const auto length = static_cast<int32_t>(text.size());
    // Text below this limit runs from left to right, so the bidirectional algorithm can be
    // skipped. Surrogates lie above it, so characters outside the basic plane take the long way.
    if (std::ranges::all_of(text, [](char16_t unit) { return unit < kFirstRightToLeftUnit; })) {
        addItems(result, 0, length, false, typeface);
        return result;
    }

    const BackEndPtr<UBiDi, ubidi_close> bidi{ubidi_open()};
    UErrorCode error = U_ZERO_ERROR;
    // ICU keeps a pointer to the text and not a copy, so `result.text` must stay unchanged until
    // the runs are read. Its paragraph separators have been replaced, which makes it a single
    // paragraph.
    ubidi_setPara(bidi.get(), result.text.data(), length, UBIDI_DEFAULT_LTR, nullptr, &error);
    const int32_t runCount = ubidi_countRuns(bidi.get(), &error);
    // ICU functions do nothing once the error is set, so one test covers both calls.
    if (U_FAILURE(error))
        throw std::bad_alloc();
    result.rightToLeft = ubidi_getParaLevel(bidi.get()) == UBIDI_RTL;
    for (int32_t run = 0; run < runCount; ++run) {
        int32_t begin = 0;
        int32_t count = 0;
        const UBiDiDirection direction = ubidi_getVisualRun(bidi.get(), run, &begin, &count);
        addItems(result, begin, begin + count, direction == UBIDI_RTL, typeface);
    }
    return result;
}

} // namespace Korvalune::Platform
