/*
 * Expands a printf-style format into UTF-16 text. `Formatter` walks the format once, copying plain
 * units and handing each percent sign to `convert`, which parses the conversion and takes its
 * arguments in the order in which they were passed. Numbers and pointers are printed by `snprintf`
 * through a rebuilt format, while characters and strings are fetched by `takeText` and padded
 * here. Strings can so be padded by UTF-16 units, and a conversion that is not known is copied
 * unchanged.
 */
#include "platform/foundation/TextFormat.h"

#include "platform/foundation/ClassicLocale.h"
#include "platform/foundation/TextCodec.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace Korvalune::Platform {
namespace {

constexpr std::u16string_view kNullText = u"(null)";

// The limit is tested before the unit is read, so a text with a precision needs no terminator
// within that many units.
template <typename Char>
std::basic_string_view<Char> atMost(const Char* text, size_t limit) {
    size_t length = 0;
    while (length < limit && text[length])
        ++length;
    return {text, length};
}

class Formatter {
public:
    // Works on a copy of the argument list, which the destructor ends; the caller still has to end
    // its own.
    Formatter(std::u16string_view format, va_list source) : rest(format) { va_copy(arguments, source); }
    ~Formatter() { va_end(arguments); }

    std::u16string run() {
        std::u16string text;
        while (!rest.empty()) {
            // Kept so that an unknown conversion can be copied whole: for "%-5k", `convert`
            // consumes all four units and answers nothing, and the difference in size gives them
            // back.
            const std::u16string_view start = rest;
            if (!skip(u'%'))
                text += take();
            else if (const auto converted = convert())
                text += *converted;
            else
                text += start.substr(0, start.size() - rest.size());
        }
        return text;
    }

private:
    struct Conversion {
        std::string flags;
        int width = 0;
        // Negative means that no precision was given.
        int precision = -1;
        std::string size;
        char16_t letter = 0;

        size_t maxLength() const { return precision < 0 ? SIZE_MAX : precision; }

        // A negative width, which can come from `*`, means left alignment just as the '-' flag
        // does. "abc" with a width of -6 gets three spaces after it.
        std::u16string padded(std::u16string_view text) const {
            const std::u16string padding(std::max<long>(std::labs(width) - std::ssize(text), 0), u' ');
            const bool left = width < 0 || flags.find('-') != flags.npos;
            return left ? std::u16string(text) + padding : padding + std::u16string(text);
        }

        // Width and precision are always passed as arguments: "%05.2f" becomes "%0*.*f" with 5 and
        // 2, and "%x" becomes "%*.*x" with 0 and -1. `snprintf` treats a negative precision as
        // absent. The type of `value` must be the one that `sizeOfValue` and the letter announce.
        std::u16string printed(const char* sizeOfValue, auto value) const {
            const ClassicLocaleScope classic;
            const std::string format = '%' + flags + "*.*" + sizeOfValue + static_cast<char>(letter);
            // The first call only measures; an error, which is negative, gives an empty text.
            std::string text(std::max(std::snprintf(nullptr, 0, format.c_str(), width, precision, value), 0), '\0');
            std::snprintf(text.data(), text.size() + 1, format.c_str(), width, precision, value);
            return decodeLeniently(text);
        }
    };

    // `rest` must not be empty.
    char16_t take() {
        const char16_t unit = rest.front();
        rest.remove_prefix(1);
        return unit;
    }

    bool skip(char16_t unit) { return rest.starts_with(unit) && take(); }

    std::string takeAll(std::u16string_view set) {
        std::string taken;
        while (!rest.empty() && set.find(rest.front()) != set.npos)
            taken += static_cast<char>(take());
        return taken;
    }

    // Without digits the number is 0, so "%.f" has a precision of 0. Larger numbers are cut to
    // `INT_MAX`.
    int takeNumber() {
        if (skip(u'*'))
            return va_arg(arguments, int);
        return static_cast<int>(std::min<long>(std::strtol(takeAll(u"0123456789").c_str(), nullptr, 10), INT_MAX));
    }

    /// Reads what follows a percent sign, and its argument.
    std::optional<std::u16string> convert() {
        Conversion conversion;
        // The order of these steps is that of the format and also of the arguments: a `*` for the
        // width comes first, then one for the precision, then the value.
        conversion.flags = takeAll(u"-+ #0'");
        conversion.width = takeNumber();
        if (skip(u'.'))
            conversion.precision = takeNumber();
        conversion.size = takeAll(u"hlqLjzt");
        // A format that ends within a conversion gets the letter 0, which matches nothing, so the
        // rest stands for itself.
        conversion.letter = rest.empty() ? u'\0' : take();

        const auto isOneOf = [&](std::u16string_view letters) {
            return letters.find(conversion.letter) != letters.npos;
        };
        if (isOneOf(u"diouxX")) {
            // Types shorter than `int` are promoted when passed, so they are read as `int`, and
            // the size in the format makes `snprintf` narrow them again.
            if (conversion.size.empty() || conversion.size == "h" || conversion.size == "hh")
                return conversion.printed(conversion.size.c_str(), va_arg(arguments, int));
            // All other sizes are read as `long long`, which relies on `long`, `size_t` and the
            // like being as wide.
            return conversion.printed("ll", va_arg(arguments, long long));
        }
        if (isOneOf(u"aAeEfFgG")) {
            if (conversion.size == "L")
                return conversion.printed("L", va_arg(arguments, long double));
            return conversion.printed("", va_arg(arguments, double));
        }
        if (conversion.letter == u'p')
            return conversion.printed("", va_arg(arguments, const void*));
        const auto text = takeText(conversion);
        return text ? conversion.padded(*text) : text;
    }

    std::optional<std::u16string> takeText(const Conversion& conversion) {
        switch (conversion.letter) {
        case u'%':
            return u"%";
        case u'c':
            // Without the cast, a negative `char` such as -23 would become U+FFE9 instead of
            // U+00E9.
            return std::u16string(1, static_cast<unsigned char>(va_arg(arguments, int)));
        case u'C':
            return std::u16string(1, static_cast<char16_t>(va_arg(arguments, int)));
        case u's': {
            const auto* text = va_arg(arguments, const char*);
            return text ? decodeLeniently(atMost(text, conversion.maxLength())) : std::u16string(kNullText);
        }
        case u'S': {
            const auto* text = va_arg(arguments, const char16_t*);
            return std::u16string(text ? atMost(text, conversion.maxLength()) : kNullText);
        }
        case u'@': {
            const auto* string = va_arg(arguments, CFStringRef);
            return std::u16string(string ? unitsOf(string) : kNullText);
        }
        // No argument is taken for an unknown letter, so later conversions still find theirs.
        default:
            return std::nullopt;
        }
    }

    std::u16string_view rest;
    va_list arguments;
};

} // namespace

// The fallback applies to the whole text, not just to the bytes that are not UTF-8: a lone byte
// 0x8E turns everything into Mac Roman, where it is "é".
std::u16string decodeLeniently(std::string_view bytes) {
    if (auto text = decodeText(bytes, kCFStringEncodingUTF8))
        return std::move(*text);
    return decodeText(bytes, kCFStringEncodingMacRoman).value_or(u"");
}

std::u16string formatText(std::u16string_view format, va_list arguments) {
    return Formatter(format, arguments).run();
}

} // namespace Korvalune::Platform
