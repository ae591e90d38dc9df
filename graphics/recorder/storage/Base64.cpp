/*
 * Turns bytes into base64 text and back. Encoding takes three bytes at a time as a 24-bit group
 * and cuts it into four 6-bit indexes. Decoding looks each character up in a table built at
 * compile time from the same alphabet, and carries the bits that do not yet fill a byte in
 * `current`.
 */
#include "graphics/recorder/storage/Base64.h"

#include <array>

namespace Korvalune::Graphics {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int8 kNotInAlphabet = -1;

constexpr std::array<int8, 256> kValues = [] {
    std::array<int8, 256> values{};
    values.fill(kNotInAlphabet);
    for (int8 i = 0; i < 64; ++i)
        values[static_cast<uint8>(kAlphabet[i])] = i;
    return values;
}();

} // namespace

Core::String base64Encode(std::span<const char> bytes) {
    // The text starts as all "=", so the padding is in place and only real digits are written over
    // it. One byte 0x4D gives indexes 19 and 16, hence "TQ==".
    Core::String text((bytes.size() + 2) / 3 * 4, '=');
    char* out = text.data();
    size_t i = 0;
    const auto byteAt = [&](size_t at) { return static_cast<uint32>(static_cast<uint8>(bytes[at])); };
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32 group = byteAt(i) << 16 | byteAt(i + 1) << 8 | byteAt(i + 2);
        for (int shift = 18; shift >= 0; shift -= 6)
            *out++ = kAlphabet[group >> shift & 0x3F];
    }
    if (const size_t rest = bytes.size() - i; rest > 0) {
        const uint32 group = byteAt(i) << 16 | (rest == 2 ? byteAt(i + 1) << 8 : 0);
        *out++ = kAlphabet[group >> 18];
        *out++ = kAlphabet[group >> 12 & 0x3F];
        if (rest == 2)
            *out = kAlphabet[group >> 6 & 0x3F];
    }
    return text;
}

std::vector<char> base64Decode(Core::StringView text) {
    if (text.size() % 4 != 0)
        return {};
    std::vector<char> bytes(text.size() / 4 * 3);
    size_t complete = 0;
    uint32 current = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '=')
            break;
        const int8 value = kValues[static_cast<uint8>(text[i])];
        if (value == kNotInAlphabet) {
            // What was decoded stays, in a result of the full size.
            if (complete < bytes.size())
                bytes[complete] = static_cast<char>(current);
            return bytes;
        }
        const auto v = static_cast<uint32>(static_cast<uint8>(value));
        switch (i % 4) {
        case 0:
            current = v << 2;
            break;
        case 1:
            // "TQ==" decodes as 19 << 2 = 76, then 76 | 16 >> 4 = 77, which is 0x4D again.
            bytes[complete++] = static_cast<char>(current | v >> 4);
            current = (v & 0x0F) << 4;
            break;
        case 2:
            bytes[complete++] = static_cast<char>(current | v >> 2);
            current = (v & 0x03) << 6;
            break;
        default:
            bytes[complete++] = static_cast<char>(current | v);
            current = 0;
        }
    }
    // The buffer was sized as if there were no padding; for "TQ==" this cuts it from three bytes
    // to one.
    bytes.resize(complete);
    return bytes;
}

} // namespace Korvalune::Graphics
