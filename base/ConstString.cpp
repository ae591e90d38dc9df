#include "base/ConstString.h"

#include "base/TextSupport.h"

#include <algorithm>

namespace Korvalune {
namespace {

template <typename Char>
uint32 lengthOfView(const Char* text, int32 length) {
    if (!text)
        return 0;
    return std::min<size_t>(length < 0 ? std::char_traits<Char>::length(text) : length, ConstString::kMaxLength);
}

template <typename Char>
int32 copyOut(const ConstString& text, Char* dest, uint32 index, int32 count) {
    if (!dest)
        return 0;
    const TextInWidth<Char> source(text);
    const TextView<Char> range = source.view.substr(std::min<size_t>(index, source.view.size()), limitOf(count));
    std::char_traits<Char>::move(dest, range.data(), range.size());
    dest[range.size()] = 0;
    return static_cast<int32>(range.size());
}

} // namespace

ConstString::ConstString(const char8* text, int32 length)
    : buffer(const_cast<char8*>(text)), len(lengthOfView(text, length)) {}

ConstString::ConstString(const char16* text, int32 length)
    : buffer(const_cast<char16*>(text)), len(lengthOfView(text, length)), wide(true) {}

ConstString::ConstString(const ConstString& other, int32 offset, int32 length)
    : ConstString(other.visit([&](auto text) {
          text = text.substr(std::clamp<int64>(offset, 0, std::ssize(text)), limitOf(length));
          return ConstString(text.data(), static_cast<int32>(text.size()));
      })) {}

const char8* ConstString::text8() const {
    return buffer && !wide ? static_cast<const char8*>(buffer) : "";
}

const char16* ConstString::text16() const {
    return buffer && wide ? static_cast<const char16*>(buffer) : u"";
}

char8 ConstString::getChar8(uint32 index) const {
    return characterAt(characters<char8>(), index);
}

char16 ConstString::getChar16(uint32 index) const {
    return characterAt(characters<char16>(), index);
}

bool ConstString::copySubString(String& result, uint32 index, int32 count) const {
    if (isEmpty() || index >= len)
        return false;
    result.assign(ConstString(*this, static_cast<int32>(index), count));
    return true;
}

int32 ConstString::copyTo8(char8* dest, uint32 index, int32 count) const {
    return copyOut(*this, dest, index, count);
}

int32 ConstString::copyTo16(char16* dest, uint32 index, int32 count) const {
    return copyOut(*this, dest, index, count);
}

void ConstString::toPascalString(uint8* dest) const {
    if (!dest)
        return;
    dest[0] = 0;
    if (!buffer)
        return;
    const TextInWidth<char8> source(*this);
    dest[0] = static_cast<uint8>(source.view.copy(reinterpret_cast<char8*>(dest + 1), UINT8_MAX));
    dest[dest[0] + 1] = characterAt(source.view, dest[0]);
}

} // namespace Korvalune
