#pragma once

#include "platform/text/FontFile.h"

#include <fontconfig/fontconfig.h>

#include <array>
#include <string_view>

namespace Korvalune::Platform {

/// On Fontconfig's scales.
struct TypefaceStyle {
    int weight = FC_WEIGHT_REGULAR;
    int width = FC_WIDTH_NORMAL;
    bool italic = false;

    CTFontSymbolicTraits getTraits() const;
    /// The nearest style that has these traits.
    TypefaceStyle withTraits(CTFontSymbolicTraits traits) const;
    /// Width counts most, then slant, then weight.
    int distanceTo(const TypefaceStyle& other) const;
};

/// One installed or registered font, whose file is opened on first use. May be used from any thread.
class Typeface {
public:
    /// Null unless the pattern describes a named TrueType or OpenType face with outlines.
    static std::unique_ptr<Typeface> fromPattern(const FcPattern* pattern,
                                                 std::shared_ptr<const std::vector<char>> bytes = nullptr);

    /// Answered without opening the file.
    bool covers(char32_t character) const;
    /// Null when the file cannot be read.
    const FontFile* getFile() const;

    FontSource source;
    /// Never empty. The first is the widest family, which holds all weights and widths.
    std::vector<IPtr<const CFString>> families;
    IPtr<const CFString> displayName;
    IPtr<const CFString> postScriptName;
    TypefaceStyle style;

private:
    struct CoveragePage {
        FcChar32 first;
        std::array<FcChar32, FC_CHARSET_MAP_SIZE> bits;
    };

    std::vector<CoveragePage> coverage;
    mutable std::mutex fileMutex;
    mutable bool openingTried = false;
    mutable std::unique_ptr<FontFile> file;
};

/// The pattern's `position`th text under `key`; null when there is none.
IPtr<const CFString> copyPatternText(const FcPattern* pattern, const char* key, int position = 0);

} // namespace Korvalune::Platform
