/*
 * Makes typefaces from Fontconfig patterns and answers questions about them, mostly without
 * opening a font file. `fromPattern` sorts out unsuitable faces and copies names, style and
 * covered characters from the pattern. `covers` then searches those copied pages, while `getFile`
 * opens the file on first demand under a lock. The style methods translate between Fontconfig's
 * scales and trait bits and rank how far two styles are apart.
 */
#include "platform/text/Typeface.h"

#include <algorithm>

namespace Korvalune::Platform {
namespace {

constexpr unsigned kBitsPerWord = 32;
// 32 bits times 8 words: a page stands for 256 characters.
constexpr unsigned kCharactersPerPage = kBitsPerWord * FC_CHARSET_MAP_SIZE;

// The text belongs to the pattern and is valid only as long as that lives.
const char* getText(const FcPattern* pattern, const char* key, int position = 0) {
    FcChar8* text = nullptr;
    return FcPatternGetString(pattern, key, position, &text) == FcResultMatch ? reinterpret_cast<char*>(text) : nullptr;
}

int getInteger(const FcPattern* pattern, const char* key, int fallback) {
    int value = 0;
    return FcPatternGetInteger(pattern, key, 0, &value) == FcResultMatch ? value : fallback;
}

bool getFlag(const FcPattern* pattern, const char* key) {
    FcBool value = FcFalse;
    return FcPatternGetBool(pattern, key, 0, &value) == FcResultMatch && value;
}

} // namespace

CTFontSymbolicTraits TypefaceStyle::getTraits() const {
    CTFontSymbolicTraits traits = 0;
    if (italic)
        traits |= kCTFontTraitItalic;
    if (weight >= FC_WEIGHT_DEMIBOLD)
        traits |= kCTFontTraitBold;
    if (width != FC_WIDTH_NORMAL)
        traits |= width < FC_WIDTH_NORMAL ? kCTFontTraitCondensed : kCTFontTraitExpanded;
    return traits;
}

TypefaceStyle TypefaceStyle::withTraits(CTFontSymbolicTraits traits) const {
    // Only a trait that changes replaces a value. A demibold face (180) asked for bold stays at
    // 180; asked for no bold, it becomes regular (80).
    const CTFontSymbolicTraits changed = traits ^ getTraits();
    TypefaceStyle result{weight, width, (traits & kCTFontTraitItalic) != 0};
    if (changed & kCTFontTraitBold)
        result.weight = traits & kCTFontTraitBold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR;
    if (changed & (kCTFontTraitCondensed | kCTFontTraitExpanded)) {
        // Condensed wins when both width traits are set.
        result.width = traits & kCTFontTraitCondensed  ? FC_WIDTH_CONDENSED
                       : traits & kCTFontTraitExpanded ? FC_WIDTH_EXPANDED
                                                       : FC_WIDTH_NORMAL;
    }
    return result;
}

int TypefaceStyle::distanceTo(const TypefaceStyle& other) const {
    // Weights run from 0 to 215, so a slant step of 216 outweighs every difference in weight, and
    // a width step of 432 outweighs both together (216 + 215 = 431).
    constexpr int kSlantStep = FC_WEIGHT_EXTRABLACK + 1;
    constexpr int kWidthStep = 2 * kSlantStep;
    return kWidthStep * std::abs(width - other.width) + kSlantStep * (italic != other.italic) +
           std::abs(weight - other.weight);
}

IPtr<const CFString> copyPatternText(const FcPattern* pattern, const char* key, int position) {
    return adopt(
        CFStringCreateWithCString(kCFAllocatorDefault, getText(pattern, key, position), kCFStringEncodingUTF8));
}

std::unique_ptr<Typeface> Typeface::fromPattern(const FcPattern* pattern,
                                                std::shared_ptr<const std::vector<char>> bytes) {
    const char* path = getText(pattern, FC_FILE);
    const char* formatText = getText(pattern, FC_FONTFORMAT);
    const std::string_view format = formatText ? formatText : "";
    // A variable font is listed once more for each of its named instances, and only those have one style.
    if (!path || (format != "TrueType" && format != "CFF") || !getFlag(pattern, FC_OUTLINE) ||
        getFlag(pattern, FC_VARIABLE))
        return nullptr;

    auto typeface = std::make_unique<Typeface>();
    typeface->source = {path, getInteger(pattern, FC_INDEX, 0), std::move(bytes)};
    // The number of families found so far is the next position to ask for; the first missing one
    // ends the loop.
    while (auto family = copyPatternText(pattern, FC_FAMILY, static_cast<int>(typeface->families.size())))
        typeface->families.push_back(std::move(family));
    // Has to precede the use of `front()` below, which also ensures that neither name ends up
    // null.
    if (typeface->families.empty())
        return nullptr;

    const auto fullName = copyPatternText(pattern, FC_FULLNAME);
    const auto postScriptName = copyPatternText(pattern, FC_POSTSCRIPT_NAME);
    typeface->displayName = fullName ? fullName : postScriptName ? postScriptName : typeface->families.front();
    typeface->postScriptName = postScriptName ? postScriptName : typeface->displayName;
    // A missing value counts as regular, normal or upright. Any slant other than roman, oblique
    // included, counts as italic.
    typeface->style = {getInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR),
                       getInteger(pattern, FC_WIDTH, FC_WIDTH_NORMAL),
                       getInteger(pattern, FC_SLANT, FC_SLANT_ROMAN) != FC_SLANT_ROMAN};

    // The set still belongs to the pattern and is not destroyed here. Its pages come in ascending
    // order, on which the binary search in `covers` depends.
    if (FcCharSet* characters = nullptr; FcPatternGetCharSet(pattern, FC_CHARSET, 0, &characters) == FcResultMatch) {
        CoveragePage page{};
        FcChar32 next = 0;
        for (page.first = FcCharSetFirstPage(characters, page.bits.data(), &next); page.first != FC_CHARSET_DONE;
             page.first = FcCharSetNextPage(characters, page.bits.data(), &next))
            typeface->coverage.push_back(page);
    }
    return typeface;
}

bool Typeface::covers(char32_t character) const {
    // U+0141 has offset 65 in the page that starts at 0x100, which is bit 1 of word 2.
    const FcChar32 offset = character % kCharactersPerPage;
    const auto page = std::ranges::lower_bound(coverage, character - offset, {}, &CoveragePage::first);
    // The search gives the first page that is not below the wanted one. Where the font has a gap
    // that is a later page, so its start is compared too.
    return page != coverage.end() && page->first == character - offset &&
           (page->bits[offset / kBitsPerWord] >> offset % kBitsPerWord & 1);
}

const FontFile* Typeface::getFile() const {
    const std::lock_guard lock{fileMutex};
    // The flag remembers a failed attempt, so an unreadable file is not opened again on each call.
    // As `file` is not replaced afterwards, the pointer stays good once the lock is released.
    if (!openingTried) {
        file = FontFile::open(source);
        openingTried = true;
    }
    return file.get();
}

} // namespace Korvalune::Platform
