/*
 * Gives each graphics value its text form. Points, sizes, rectangles, matrices and colors share
 * one pair of templates that walk a table of member pointers, while coordinate lists and line
 * styles have overloads of their own. The serializer's `read` and `write` at the end only forward
 * to the overload that fits the type. Floating-point numbers go through `parseNumber` and
 * `formatNumber`, so they look the same in every value.
 */
#include "graphics/recorder/format/ValueSerializers.h"

#include "graphics/recorder/format/NumberForm.h"
#include "kits/stk/NumberText.h"
#include "kits/stk/TextPieces.h"

#include <array>

namespace Korvalune::Graphics::Recorder {
namespace {

using Core::String;
using Core::StringView;
using CoordList = Structures::ArrayList<float>;
using Names = std::array<StringView, 3>;

constexpr char8 kComma = ',';
// The position of a name is the number that the style stores: a cap of 1 is written as "round".
// Reordering the names would change what existing recordings mean.
constexpr Names kCapNames{"butt", "round", "square"};
constexpr Names kJoinNames{"miter", "round", "bevel"};

/// The members of a value that is a fixed number of pieces, in the order of its text.
template <typename T>
constexpr auto kPieces = nullptr;

using Point = VPoint<double>;
using Size = VSize<double>;
using Rect = VRect<double>;
using Matrix = VTransform<double>;

template <>
constexpr std::array kPieces<Point>{&Point::x, &Point::y};
template <>
constexpr std::array kPieces<Size>{&Size::width, &Size::height};
template <>
constexpr std::array kPieces<Rect>{&Rect::x, &Rect::y, &Rect::width, &Rect::height};
template <>
constexpr std::array kPieces<Matrix>{&Matrix::m0, &Matrix::m1, &Matrix::m2, &Matrix::m3, &Matrix::m4, &Matrix::m5};
// `ColorDesc` holds blue first, but the text starts with red. This table sets the order of the
// text, whatever the layout of the struct.
template <>
constexpr std::array kPieces<ColorDesc>{&ColorDesc::red, &ColorDesc::green, &ColorDesc::blue, &ColorDesc::alpha};

uint32 parseUnsigned(StringView text) {
    uint32 value = 0;
    STK::readInteger(text, value);
    return value;
}

bool readPiece(StringView text, double& number) {
    return parseNumber(text, number);
}

void writePiece(String& text, double number) {
    formatNumber(text, number);
}

bool readPiece(StringView text, uint8& channel) {
    channel = static_cast<uint8>(parseUnsigned(text));
    return true;
}

// The channel is appended as a uint32, so that it comes out as decimal digits.
void writePiece(String& text, uint8 channel) {
    STK::appendInteger<uint32>(text, channel);
}

void writeNumbers(String& text, const auto& numbers) {
    STK::appendJoined(text, numbers, kComma, [](String& out, double number) { formatNumber(out, number); });
}

template <typename T>
bool readValue(StringView text, T& value) {
    auto member = kPieces<T>.begin();
    // The count is compared before any piece is read, so "1,2,3" leaves a point untouched. It also
    // keeps `member`, which moves on by one with each piece, inside the table.
    return STK::countPieces(text, kComma) == kPieces<T>.size() &&
           STK::forEachPiece(text, kComma, [&](StringView piece) { return readPiece(piece, value.**member++); });
}

template <typename T>
void writeValue(const T& value, String& text) {
    STK::appendJoined(text, kPieces<T>, kComma, [&](String& out, auto member) { writePiece(out, value.*member); });
}

bool readValue(StringView text, CoordList& list) {
    return STK::forEachPiece(text, kComma, [&](StringView piece) {
        double number = 0;
        if (!parseNumber(piece, number))
            return false;
        list.push_back(static_cast<float>(number));
        return true;
    });
}

void writeValue(const CoordList& list, String& text) {
    writeNumbers(text, list);
}

bool parseName(StringView text, const Names& names, uint32& value) {
    // Only the end of the text has to match, so a name with something in front of it is accepted
    // too. No name in either list ends with another, so at most one can match.
    const auto found = std::ranges::find_if(names, [&](StringView name) { return text.ends_with(name); });
    if (found == names.end())
        return false;
    value = static_cast<uint32>(found - names.begin());
    return true;
}

StringView nameOf(uint32 value, const Names& names) {
    // A number beyond the names gives empty text instead of an access past the array.
    return value < names.size() ? names[value] : "";
}

bool readDashLengths(StringView text, LineStyle& style) {
    uint32 count = 0;
    return STK::forEachPiece(text, kComma, [&](StringView piece) {
        // The limit is tested before `count` is used as an index, so one length too many ends the
        // read with false and never lands outside the array.
        return count < LineStyle::kMaxDashes && parseNumber(piece, style.dashLengths[count++]);
    });
}

bool readValue(StringView text, LineStyle& style) {
    return STK::forEachPiece(text, ';', [&](StringView piece) {
        // The key includes its equals sign. In a piece without one, `find` answers npos, adding 1
        // wraps to 0, and the key is empty, so the piece matches nothing below.
        const StringView key = piece.substr(0, piece.find('=') + 1);
        const StringView rest = piece.substr(key.size());
        if (key == "cap=")
            return parseName(rest, kCapNames, style.cap);
        if (key == "join=")
            return parseName(rest, kJoinNames, style.join);
        if (key == "miterLimit=")
            return parseNumber(rest, style.miterLimit);
        if (key == "dashOffset=")
            return parseNumber(rest, style.dashOffset);
        if (key == "dashLengths=")
            return readDashLengths(rest, style);
        // The count comes from this key alone: reading `dashLengths` fills the array but leaves
        // `dashCount` as it was.
        if (key == "dashCount=")
            style.dashCount = std::min(parseUnsigned(rest), LineStyle::kMaxDashes);
        // An unknown key is passed over and does not fail the whole style.
        return true;
    });
}

void writeValue(const LineStyle& style, String& text) {
    text.append("cap=").append(nameOf(style.cap, kCapNames));
    text.append(";join=").append(nameOf(style.join, kJoinNames));
    formatNumber(text.append(";miterLimit="), style.miterLimit);
    // For a line without dashes the text ends here, so its dash offset is not written.
    if (style.dashCount == 0)
        return;
    formatNumber(text.append(";dashOffset="), style.dashOffset);
    // Both the count and the lengths come from `dashes()`, so the number written always fits the
    // list after it.
    STK::appendInteger(text.append(";dashCount="), style.dashes().size());
    writeNumbers(text.append(";dashLengths="), style.dashes());
}

} // namespace

template <typename T>
bool GraphicsSerializer<T>::read(StringView text, T& value) {
    return readValue(text, value);
}

template <typename T>
bool GraphicsSerializer<T>::write(const T& value, String& text) {
    writeValue(value, text);
    // Writing has no way to fail short of an exception, so the answer is always true.
    return true;
}

// The templates are defined in this source file, so each type that other files serialize has to be
// instantiated here; a new one without its line would not link.
template struct GraphicsSerializer<Point>;
template struct GraphicsSerializer<Size>;
template struct GraphicsSerializer<Rect>;
template struct GraphicsSerializer<Matrix>;
template struct GraphicsSerializer<ColorDesc>;
template struct GraphicsSerializer<LineStyle>;
template struct GraphicsSerializer<CoordList>;

} // namespace Korvalune::Graphics::Recorder
