/*
 * Converts between the two widths with the strict converters, and turns their refusal into an
 * empty text, which callers cannot tell from empty input.
 */
#include "graphics/recorder/storage/TextConversion.h"

#include "kits/Utf8.h"

namespace Korvalune::Graphics {

Core::String toUtf8(const char16* text, size_t length) {
    return Core::strictUtf8({text, length}).value_or(Core::String{});
}

Core::String toUtf8(const char16* text) {
    return text ? toUtf8(text, std::char_traits<char16>::length(text)) : Core::String{};
}

std::u16string toUtf16(Core::StringView text) {
    return Core::strictUtf16(text).value_or(std::u16string{});
}

} // namespace Korvalune::Graphics
