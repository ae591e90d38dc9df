#include "base/FUID.h"

#include "platform/foundation/CFUUID.h"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace Korvalune {
namespace {

// Each "##" stands for one byte.
constexpr std::string_view kPlainLayout = "################################";
constexpr std::string_view kRegistryLayout = "{########-####-####-####-############}";

void format(const UidBytes& id, std::string_view layout, char8* string) {
    if (!string)
        return;
    constexpr char8 kDigits[] = "0123456789ABCDEF";
    string[layout.copy(string, layout.size())] = '\0';
    for (const uint8 byte : id.bytes) {
        string = std::strchr(string, '#');
        *string++ = kDigits[byte >> 4];
        *string++ = kDigits[byte & 0xF];
    }
}

bool parse(const char8* string, std::string_view layout, UidBytes& id) {
    if (!string || std::strlen(string) != layout.size())
        return false;
    size_t position = 0;
    for (uint8& byte : id.bytes) {
        position = layout.find('#', position);
        const char8 pair[] = {string[position], string[position + 1], '\0'};
        unsigned value = 0;
        byte = std::sscanf(pair, "%2x", &value) == 1 ? static_cast<uint8>(value) : 0;
        position += 2;
    }
    return true;
}

const char8* declarationStart(int32 style) {
    switch (style) {
    case FUID::kInlineUid:
        return "INLINE_UID (";
    case FUID::kDeclareUid:
        return "DECLARE_UID (";
    case FUID::kConstructor:
        return "FUID (";
    default:
        return "DECLARE_CLASS_IID (Interface, ";
    }
}

} // namespace

bool FUID::generate() {
    const auto uuid = adopt(CFUUIDCreate(kCFAllocatorDefault));
    if (uuid)
        data = std::bit_cast<UidBytes>(CFUUIDGetUUIDBytes(uuid.get()));
    return uuid != nullptr;
}

uint32 FUID::word(unsigned index) const {
    uint32 value = 0;
    for (unsigned i = 0; i < sizeof value; ++i)
        value = value << 8 | data.bytes[index * sizeof value + i];
    return value;
}

void FUID::toWords(uint32& w0, uint32& w1, uint32& w2, uint32& w3) const {
    w0 = word(0);
    w1 = word(1);
    w2 = word(2);
    w3 = word(3);
}

void FUID::toString(char8* string) const {
    format(data, kPlainLayout, string);
}

bool FUID::fromString(const char8* string) {
    return parse(string, kPlainLayout, data);
}

void FUID::toRegistryString(char8* string) const {
    format(data, kRegistryLayout, string);
}

bool FUID::fromRegistryString(const char8* string) {
    return parse(string, kRegistryLayout, data);
}

void FUID::print(int32 style, char8* string, unsigned size) const {
    char8 line[128];
    const bool toOutput = !string || size == 0;
    std::snprintf(toOutput ? line : string, toOutput ? sizeof line : size, "%s0x%08X, 0x%08X, 0x%08X, 0x%08X)",
                  declarationStart(style), word(0), word(1), word(2), word(3));
    if (toOutput)
        std::printf("%s\n", line);
}

} // namespace Korvalune
