/*
 * Converts booleans, numbers, texts and lists of ids to text and back. The type of the value picks
 * an overload of `readValue` or `writeValue`, `DefaultSerializer` wraps the two as a converter,
 * and registration adds one converter per type. The overloads must stand above
 * `DefaultSerializer`, because for built-in types a template finds only the functions declared
 * before it.
 */
#include "kits/stk/DefaultSerializers.h"

#include "kits/Utf8.h"
#include "kits/stk/NumberText.h"
#include "kits/stk/TextPieces.h"

namespace Korvalune::STK::XML {
namespace {

using Core::String;
using Core::StringView;
using IdList = Structures::ArrayList<uint64>;

constexpr char8 kIdSeparator = '|';

// These are one character each, not a number: a `uint8` of 65 is written as `A`, and the text `65`
// reads as `6`, which is 54.
template <typename T>
concept Character = std::same_as<T, char8> || std::same_as<T, uint8>;

template <typename Unit>
Unit* newTerminatedCopy(std::basic_string_view<Unit> text) {
    // The extra unit holds the terminator, so an empty text gives an array of one unit, not null.
    Unit* copy = new Unit[text.size() + 1];
    *std::ranges::copy(text, copy).out = 0;
    return copy;
}

// Any text but these three gives true, `False` included. An empty one leaves the value as it is.
void readValue(StringView text, bool& value) {
    if (!text.empty())
        value = text != "0" && text != "false" && text != "FALSE";
}

void writeValue(bool value, String& text) {
    text += value ? "true" : "false";
}

template <std::integral T>
void readValue(StringView text, T& value) {
    if constexpr (!Character<T>)
        readInteger(text, value);
    else if (text = skipSpace(text); !text.empty())
        value = static_cast<T>(text.front());
}

template <std::integral T>
void writeValue(T value, String& text) {
    if constexpr (Character<T>)
        text += static_cast<char8>(value);
    else
        appendInteger(text, value);
}

void readValue(StringView text, std::floating_point auto& value) {
    readDecimal(text, value);
}

// Digits beyond the sixth are lost: 1234567 becomes `1.23457e+06`, which reads back as 1234570.
void writeValue(std::floating_point auto value, String& text) {
    appendGeneral(text, value);
}

void readValue(StringView text, char8*& value) {
    value = newTerminatedCopy(text);
}

// Null adds nothing, so once written it looks the same as an empty text.
void writeValue(const char8* value, String& text) {
    if (value)
        text += value;
}

void readValue(StringView text, char16*& value) {
    value = newTerminatedCopy<char16>(Core::widenUtf8(text));
}

void writeValue(const char16* value, String& text) {
    if (value)
        Core::appendUtf8(text, value);
}

void readValue(StringView text, String& value) {
    value = text;
}

void writeValue(const String& value, String& text) {
    text += value;
}

void readValue(StringView text, IdList& ids) {
    forEachPiece(text, kIdSeparator, [&](StringView piece) {
        // An empty piece makes no id: `3||5` gives 3 and 5.
        if (!piece.empty())
            readInteger(piece, ids.emplace_back());
        return true;
    });
}

void writeValue(const IdList& ids, String& text) {
    appendJoined(text, ids, kIdSeparator, appendInteger<uint64>);
}

template <typename T>
struct DefaultSerializer {
    using Value = T;

    static bool read(StringView text, T& value) {
        readValue(text, value);
        return true;
    }

    static bool write(const T& value, String& text) {
        writeValue(value, text);
        return true;
    }
};

template <typename... Types>
void addDefaults(Serialization& registry) {
    registry.addConverters<DefaultSerializer<Types>...>();
}

} // namespace

// A type that is not named here needs a serializer from the format itself, or its fields get no
// entry in the entity tables.
void registerDefaultSerializers(Serialization& registry) {
    // Which of `long` and `long long` is `int64` depends on the system, so both are named.
    addDefaults<bool, uint8, uint16, uint32, uint64, char8, int16, int32, long long, float, double, char8*, char16*,
                String, IdList, long>(registry);
}

} // namespace Korvalune::STK::XML
