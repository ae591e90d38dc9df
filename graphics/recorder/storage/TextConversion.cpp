#include "graphics/recorder/storage/TextConversion.h"

#include "kits/Utf8.h"

namespace Korvalune::Graphics {
namespace {

constexpr char32_t kFirstHighSurrogate = 0xD800;
constexpr char32_t kFirstLowSurrogate = 0xDC00;
constexpr char32_t kSurrogatesOfAKind = 0x400;
constexpr char32_t kFirstSupplementary = 0x10000;

bool isHighSurrogate(char32_t code) {
    return code - kFirstHighSurrogate < kSurrogatesOfAKind;
}

bool isLowSurrogate(char32_t code) {
    return code - kFirstLowSurrogate < kSurrogatesOfAKind;
}

} // namespace

Core::String toUtf8(const char16* text, size_t length) {
    Core::String converted;
    converted.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        char32_t code = text[i];
        if (isHighSurrogate(code)) {
            if (i + 1 == length || !isLowSurrogate(text[i + 1]))
                return {};
            code = kFirstSupplementary + (code - kFirstHighSurrogate) * kSurrogatesOfAKind +
                   (text[++i] - kFirstLowSurrogate);
        } else if (isLowSurrogate(code)) {
            return {};
        }
        Core::appendUtf8(converted, code);
    }
    return converted;
}

Core::String toUtf8(const char16* text) {
    return text ? toUtf8(text, std::char_traits<char16>::length(text)) : Core::String{};
}

std::u16string toUtf16(Core::StringView text) {
    std::u16string units;
    units.reserve(text.size());
    while (!text.empty()) {
        const Core::DecodedCharacter character = Core::decodeUtf8(text);
        if (!character.wellFormed)
            return {};
        text.remove_prefix(character.length);
        if (character.code < kFirstSupplementary) {
            units += static_cast<char16>(character.code);
        } else {
            const char32_t offset = character.code - kFirstSupplementary;
            units += static_cast<char16>(kFirstHighSurrogate + offset / kSurrogatesOfAKind);
            units += static_cast<char16>(kFirstLowSurrogate + offset % kSurrogatesOfAKind);
        }
    }
    return units;
}

} // namespace Korvalune::Graphics
