#include "platform/foundation/NSLog.h"

#include "platform/foundation/Guarded.h"
#include "platform/foundation/TextCodec.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

using namespace Korvalune;
using namespace Korvalune::Platform;

namespace {

template <typename Value>
std::string printed(const std::string& conversion, Value value) {
    std::string text(std::max(std::snprintf(nullptr, 0, conversion.c_str(), value), 0), '\0');
    std::snprintf(text.data(), text.size() + 1, conversion.c_str(), value);
    return text;
}

std::string described(CFStringRef string) {
    if (!string)
        return "(null)";
    const std::u16string_view units(CFStringGetCharactersPtr(string), CFStringGetLength(string));
    return encodeText(units, kCFStringEncodingUTF8, '?').bytes;
}

/// Takes the argument of one conversion, such as "%5.2f", and answers its text.
std::string converted(const std::string& conversion, va_list& arguments) {
    const auto has = [&](const char* letters) { return conversion.find_first_of(letters) != std::string::npos; };
    if (conversion == "%%")
        return "%";
    if (has("@"))
        return described(va_arg(arguments, CFStringRef));
    if (has("sp"))
        return printed(conversion, va_arg(arguments, const void*));
    if (has("aAeEfFgG"))
        return has("L") ? printed(conversion, va_arg(arguments, long double))
                        : printed(conversion, va_arg(arguments, double));
    if (has("cdiouxX"))
        return has("ljzt") ? printed(conversion, va_arg(arguments, long)) : printed(conversion, va_arg(arguments, int));
    return conversion;
}

std::string formatted(std::string_view format, va_list& arguments) {
    std::string line;
    for (size_t i = 0; i < format.size(); ++i) {
        const size_t last = format[i] == '%' ? format.find_first_not_of("0123456789.+-# hlLjzt", i + 1) : format.npos;
        if (last == format.npos) {
            line += format[i];
        } else {
            line += converted(std::string(format.substr(i, last + 1 - i)), arguments);
            i = last;
        }
    }
    return line;
}

} // namespace

void NSLog(const char* format, ...) {
    if (!format)
        return;
    va_list arguments;
    va_start(arguments, format);
    guarded([&] {
        std::string line = formatted(format, arguments);
        if (!line.ends_with('\n'))
            line += '\n';
        // One write, so that the lines of different threads do not mix.
        std::fwrite(line.data(), 1, line.size(), stderr);
    });
    va_end(arguments);
}
