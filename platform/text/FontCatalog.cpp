/*
 * Builds the list of typefaces from Fontconfig and searches it by name, style and characters. The
 * constructor fills the list in an order of preference, and `add` later puts registered files in
 * front of it. The searches end in `findFirst` or `findNearest`, which walk the list under the
 * mutex with a test given by the caller. That mutex is not recursive, so code that holds it must
 * not start a search.
 */
#include "platform/text/FontCatalog.h"

#include "platform/foundation/TextCodec.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace Korvalune::Platform {
namespace {

using ConfigPtr = BackEndPtr<FcConfig, FcConfigDestroy>;
using FontSetPtr = BackEndPtr<FcFontSet, FcFontSetDestroy>;
using PatternPtr = BackEndPtr<FcPattern, FcPatternDestroy>;

// As a face id, this asks Fontconfig for all the patterns that a file holds rather than for one
// face.
constexpr unsigned kAllFaces = ~0u;

const FcChar8* toFontconfig(const char* text) {
    return reinterpret_cast<const FcChar8*>(text);
}

/// A request for the family, with the substitutes that the configuration adds.
PatternPtr requestFamily(FcConfig* config, const char* family) {
    PatternPtr request{FcPatternCreate()};
    if (!request || !FcPatternAddString(request.get(), FC_FAMILY, toFontconfig(family)) ||
        !FcConfigSubstitute(config, request.get(), FcMatchPattern))
        throw std::bad_alloc();
    return request;
}

// Borrows the set's array, so the set must outlive the span. A null set gives an empty span, which
// lets callers loop without a test.
std::span<FcPattern*> patternsOf(const FontSetPtr& set) {
    return set ? std::span{set->fonts, static_cast<size_t>(set->nfont)} : std::span<FcPattern*>{};
}

// Folds unit by unit, so lengths stay the same: "ß" does not match "ss", and halves of surrogate
// pairs are compared as they are.
UChar32 foldCase(char16_t unit) {
    return u_foldCase(unit, U_FOLD_CASE_DEFAULT);
}

bool isSameName(CFStringRef a, CFStringRef b) {
    return std::ranges::equal(unitsOf(a), unitsOf(b), {}, foldCase, foldCase);
}

bool belongsTo(const Typeface& typeface, CFStringRef family) {
    return std::ranges::any_of(typeface.families, [&](const auto& own) { return isSameName(own.get(), family); });
}

} // namespace

FontCatalog& FontCatalog::get() {
    static auto& catalog = *new FontCatalog;
    return catalog;
}

FontCatalog::FontCatalog() {
    // A configuration of our own leaves the one that the host may be using alone.
    const ConfigPtr config{FcInitLoadConfigAndFonts()};
    if (!config)
        return;
    const PatternPtr request = requestFamily(config.get(), "sans-serif");
    FcDefaultSubstitute(request.get());
    FcResult result = FcResultMatch;
    // `FcFalse` keeps fonts that add no characters to those before them. Trimmed, they would be
    // missing from the list and could not be found by name.
    const FontSetPtr sorted{FcFontSort(config.get(), request.get(), FcFalse, nullptr, &result)};
    for (const FcPattern* pattern : patternsOf(sorted)) {
        if (auto typeface = Typeface::fromPattern(pattern))
            typefaces.push_back(std::move(typeface));
    }
    // The system family comes from the first typeface in the sorted list whose file opens,
    // whatever its name is. `findFirst` locks the mutex, so the constructor must not hold it here.
    if (const Typeface* preferred = findFirst([](const Typeface&) { return true; }))
        systemFamily = preferred->families.front();
}

// The pointers outlast the lock: typefaces are held by `unique_ptr` and none is removed, so a
// growing list moves the owners and not the typefaces.
std::vector<const Typeface*> FontCatalog::getTypefaces() const {
    const std::lock_guard lock{mutex};
    std::vector<const Typeface*> result;
    for (const auto& typeface : typefaces)
        result.push_back(typeface.get());
    return result;
}

const Typeface* FontCatalog::findFirst(auto accepts) const {
    const std::lock_guard lock{mutex};
    for (const auto& typeface : typefaces) {
        if (accepts(*typeface) && typeface->getFile())
            return typeface.get();
    }
    return nullptr;
}

const Typeface* FontCatalog::findNearest(const TypefaceStyle& style, auto accepts) const {
    const std::lock_guard lock{mutex};
    const Typeface* nearest = nullptr;
    for (const auto& typeface : typefaces) {
        // The comparison is strict, so a tie stays with the earlier typeface: of distances 3, 1
        // and 1 the second wins. The file is asked for last, and a nearer typeface without one
        // does not displace the best so far.
        if (accepts(*typeface) && (!nearest || typeface->style.distanceTo(style) < nearest->style.distanceTo(style)) &&
            typeface->getFile())
            nearest = typeface.get();
    }
    return nearest;
}

const Typeface* FontCatalog::findInFamily(CFStringRef family, const TypefaceStyle& style) const {
    return findNearest(style, [&](const Typeface& typeface) { return belongsTo(typeface, family); });
}

const Typeface* FontCatalog::findByName(CFStringRef name) {
    if (unitsOf(name).empty())
        return nullptr;
    // The names of single faces come first, so that each of them leads back to its face.
    const Typeface* found = findNearest({}, [&](const Typeface& typeface) {
        return isSameName(typeface.displayName.get(), name) || isSameName(typeface.postScriptName.get(), name);
    });
    if (!found)
        found = findInFamily(name, {});
    // Aliases come last because looking one up may load the configuration.
    return found ? found : findAlias(name);
}

// Asks the configuration which families stand in for a name that no typeface has. The key is
// folded and has no spaces, so "My Font" and "myfont" share an entry.
const Typeface* FontCatalog::findAlias(CFStringRef name) {
    std::u16string folded{unitsOf(name)};
    std::ranges::transform(folded, folded.begin(), foldCase);
    std::erase(folded, u' ');
    const std::string family = encodeText(folded, kCFStringEncodingUTF8, '?').bytes;
    // `c_str()` would end at the first zero, and the request would be for a shortened name.
    if (family.find('\0') != std::string::npos)
        return nullptr;
    {
        // Released before the search below, since `findInFamily` takes the same mutex. Two threads
        // may therefore look up one name at the same time.
        const std::lock_guard lock{mutex};
        if (const auto known = aliases.find(family); known != aliases.end())
            return known->second;
    }

    // Loads the rules without scanning for fonts, as the matches are looked up in our own list.
    const ConfigPtr config{FcInitLoadConfig()};
    if (!config)
        return nullptr;
    const PatternPtr request = requestFamily(config.get(), family.c_str());
    FcValue value;
    FcValueBinding binding = FcValueBindingWeak;
    // Goes through the families in order of preference. With A and B bound strongly and C weakly,
    // A and B are tried and C is skipped.
    for (int i = 0; FcPatternGetWithBinding(request.get(), FC_FAMILY, i, &value, &binding) == FcResultMatch; ++i) {
        // Families with the same metrics are bound as strongly as the one asked for; mere substitutes are weak.
        if (binding == FcValueBindingWeak)
            continue;
        if (const Typeface* found = findInFamily(copyPatternText(request.get(), FC_FAMILY, i).get(), {})) {
            const std::lock_guard lock{mutex};
            // Misses are not stored, so a family that is registered later can still be found under
            // this name.
            return aliases[family] = found;
        }
    }
    return nullptr;
}

const Typeface* FontCatalog::findSystemTypeface(bool bold) const {
    return findInFamily(systemFamily.get(), {bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR});
}

// The traits must match exactly, and the distance then only ranks the members that have them, for
// example by weight. Null when the family has no such member.
const Typeface* FontCatalog::findRelative(const Typeface& typeface, CTFontSymbolicTraits traits) const {
    return findNearest(typeface.style.withTraits(traits), [&](const Typeface& other) {
        return other.style.getTraits() == traits && belongsTo(other, typeface.families.front().get());
    });
}

// Works in two steps: the order of the list settles the family, and `original` then settles the
// member within it. The second search tests the characters again, because members of one family
// may cover different ones.
const Typeface* FontCatalog::findFallback(const Typeface& original, std::u32string_view characters) const {
    const auto coversAll = [&](const Typeface& typeface) {
        return std::ranges::all_of(characters, [&](char32_t character) { return typeface.covers(character); });
    };
    // Installed fonts come first: what one part of the host registers should not restyle the text of another.
    const Typeface* preferred =
        findFirst([&](const Typeface& typeface) { return !typeface.source.bytes && coversAll(typeface); });
    if (!preferred)
        preferred = findFirst(coversAll);
    if (!preferred)
        return nullptr;
    return findNearest(original.style, [&](const Typeface& typeface) {
        return belongsTo(typeface, preferred->families.front().get()) && coversAll(typeface);
    });
}

FontCatalog::Typefaces FontCatalog::readFontFile(const char* path) {
    // Only a regular file has a size; reading a pipe or a device might never end.
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error)
        return {};
    const FontSetPtr faces{FcFontSetCreate()};
    if (!faces || FcFreeTypeQueryAll(toFontconfig(path), kAllFaces, nullptr, nullptr, faces.get()) == 0)
        return {};
    // All faces of the file share this one buffer. If the file has shrunk since its size was
    // taken, the read fails and nothing is answered.
    const auto bytes = std::make_shared<std::vector<char>>(size);
    if (!std::ifstream{path, std::ios::binary}.read(bytes->data(), std::ssize(*bytes)))
        return {};

    Typefaces result;
    for (const FcPattern* pattern : patternsOf(faces)) {
        if (auto typeface = Typeface::fromPattern(pattern, bytes); typeface && typeface->getFile())
            result.push_back(std::move(typeface));
    }
    return result;
}

void FontCatalog::add(Typefaces added) {
    const std::lock_guard lock{mutex};
    // Makes room before anything changes, so running out of memory leaves the list and the
    // generation as they were.
    typefaces.reserve(typefaces.size() + added.size());
    for (auto& typeface : added) {
        const FontSource& source = typeface->source;
        // The index is compared first because comparing contents may run through whole files.
        // Installed typefaces have no bytes and do not count as known. Repeats within `added` are
        // caught too, since earlier ones are in the list by then.
        const bool known = std::ranges::any_of(typefaces, [&](const auto& other) {
            return other->source.bytes && other->source.index == source.index && *other->source.bytes == *source.bytes;
        });
        if (!known) {
            // Each goes to the front, so faces A and B added in one call end up as B, A and then
            // the older ones.
            typefaces.insert(typefaces.begin(), std::move(typeface));
            ++generation;
        }
    }
}

} // namespace Korvalune::Platform
