#include "platform/foundation/TextCodec.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <climits>
#include <cstring>

namespace Korvalune::Platform {
namespace {

constexpr int kMaxBytesPerCharacter = 4;

const char* converterName(CFStringEncoding encoding) {
    switch (encoding) {
    case kCFStringEncodingMacRoman:
        return "macintosh";
    case kCFStringEncodingMacCentralEurRoman:
        return "x-mac-centraleurroman";
    case kCFStringEncodingWindowsLatin1:
        return "windows-1252";
    case kCFStringEncodingShiftJIS_X0213:
        return "Shift_JIS";
    case kCFStringEncodingASCII:
        return "US-ASCII";
    case kCFStringEncodingUnicode:
        return "UTF16_PlatformEndian";
    default:
        return nullptr;
    }
}

/// A converter that stops at what it cannot convert; empty for an unknown encoding.
icu::LocalUConverterPointer openConverter(CFStringEncoding encoding) {
    const char* name = converterName(encoding);
    if (!name)
        return icu::LocalUConverterPointer();
    UErrorCode status = U_ZERO_ERROR;
    icu::LocalUConverterPointer converter(ucnv_open(name, &status));
    ucnv_setToUCallBack(converter.getAlias(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    ucnv_setFromUCallBack(converter.getAlias(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    return converter;
}

/// `encodeCharacter` answers the number of bytes that it wrote, or 0 for a character that the encoding lacks.
template <typename EncodeCharacter>
EncodedText encodeCharacters(std::u16string_view text, char lossByte, size_t maxBytes,
                             EncodeCharacter encodeCharacter) {
    EncodedText result;
    while (result.unitsConverted < text.size()) {
        size_t next = result.unitsConverted;
        UChar32 character;
        U16_NEXT(text, next, text.size(), character);
        char bytes[kMaxBytesPerCharacter];
        size_t size = U_IS_SURROGATE(character) ? 0 : encodeCharacter(character, bytes);
        if (size == 0 && lossByte)
            bytes[size++] = lossByte;
        if (size == 0 || size > maxBytes - result.bytes.size())
            break;
        result.bytes.append(bytes, size);
        result.unitsConverted = next;
    }
    return result;
}

} // namespace

std::optional<std::u16string> decodeText(std::string_view bytes, CFStringEncoding encoding) {
    if (bytes.size() > INT32_MAX)
        return std::nullopt;
    // None of the encodings gives more code units than it has bytes.
    std::u16string text(bytes.size(), u'\0');
    const auto size = static_cast<int32_t>(bytes.size());
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    if (encoding == kCFStringEncodingUTF8)
        u_strFromUTF8(text.data(), size, &length, bytes.data(), size, &status);
    else
        length = ucnv_toUChars(openConverter(encoding).getAlias(), text.data(), size, bytes.data(), size, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    text.resize(length);
    return text;
}

EncodedText encodeText(std::u16string_view text, CFStringEncoding encoding, char lossByte, size_t maxBytes) {
    if (encoding == kCFStringEncodingUTF8) {
        return encodeCharacters(text, lossByte, maxBytes, [](UChar32 character, char* bytes) {
            size_t size = 0;
            U8_APPEND_UNSAFE(bytes, size, character);
            return size;
        });
    }
    const icu::LocalUConverterPointer converter = openConverter(encoding);
    if (converter.isNull())
        return {};
    return encodeCharacters(text, lossByte, maxBytes, [&](UChar32 character, char* bytes) -> size_t {
        UChar units[U16_MAX_LENGTH];
        int32_t length = 0;
        U16_APPEND_UNSAFE(units, length, character);
        UErrorCode status = U_ZERO_ERROR;
        const int32_t size =
            ucnv_fromUChars(converter.getAlias(), bytes, kMaxBytesPerCharacter, units, length, &status);
        return U_SUCCESS(status) ? size : 0;
    });
}

} // namespace Korvalune::Platform
