#include "base/Buffer.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace Korvalune {
namespace {

template <typename Char>
uint64 bytesOf(const Char* text) {
    return text ? std::char_traits<Char>::length(text) * sizeof(Char) : 0;
}

} // namespace

Buffer::Buffer(const void* data, uint32 size) : Buffer(data ? size : 0) {
    put(data, memSize);
}

Buffer::~Buffer() {
    std::free(buffer);
}

Buffer& Buffer::operator=(const Buffer& other) {
    if (&other != this && setSize(other.memSize)) {
        std::copy_n(other.buffer, memSize, buffer);
        fillSize = other.fillSize;
    }
    return *this;
}

bool Buffer::operator==(const Buffer& other) const {
    return std::equal(buffer, buffer + memSize, other.buffer, other.buffer + other.memSize);
}

uint8& Buffer::operator[](uint32 index) {
    static thread_local uint8 spare;
    return index < memSize ? buffer[index] : spare = 0;
}

bool Buffer::setSize(uint32 newSize) {
    if (newSize == memSize)
        return true;
    void* resized = newSize > 0 ? std::realloc(buffer, newSize) : nullptr;
    if (!resized) {
        std::free(pass());
        return newSize == 0;
    }
    buffer = static_cast<uint8*>(resized);
    memSize = newSize;
    fillSize = std::min(fillSize, newSize);
    return true;
}

bool Buffer::grow(uint32 newSize) {
    if (newSize <= memSize)
        return true;
    if (delta == 0)
        delta = kDefaultDelta;
    const uint64 rounded = (uint64{newSize} + delta - 1) / delta * delta;
    return rounded <= UINT32_MAX && setSize(static_cast<uint32>(rounded));
}

bool Buffer::setFillSize(uint32 size) {
    if (size > memSize)
        return false;
    fillSize = size;
    return true;
}

bool Buffer::truncateToFillSize() {
    return setSize(fillSize);
}

bool Buffer::openGap(uint32 position, uint64 size) {
    if (size > UINT32_MAX - fillSize || !grow(static_cast<uint32>(fillSize + size)))
        return false;
    if (position < fillSize)
        std::memmove(buffer + position + size, buffer + position, fillSize - position);
    fillSize += size;
    return true;
}

bool Buffer::insert(uint32 position, const void* data, uint64 size) {
    if (!data || size > UINT32_MAX - fillSize)
        return false;
    if (size == 0)
        return true;
    if (reinterpret_cast<uintptr_t>(data) - reinterpret_cast<uintptr_t>(buffer) < memSize) {
        // The data lie in the memory that is about to move.
        const Buffer saved(data, static_cast<uint32>(size));
        return insert(position, saved.buffer, size);
    }
    if (!openGap(position, size))
        return false;
    std::memcpy(buffer + position, data, size);
    return true;
}

bool Buffer::put(const char8* text) {
    return insert(fillSize, text, bytesOf(text));
}

bool Buffer::put(const char16* text) {
    return insert(fillSize, text, bytesOf(text));
}

bool Buffer::put(const String& text) {
    const char16* units = text.text16();
    return !text.isEmpty() && text.isWideString() && insert(fillSize, units, (text.length() + 1) * sizeof(char16));
}

uint32 Buffer::get(void* dest, uint32 maxSize) {
    const uint32 size = dest ? std::min(maxSize, memSize - fillSize) : 0;
    if (size > 0)
        std::memmove(dest, buffer + fillSize, size);
    fillSize += size;
    return size;
}

bool Buffer::prependString(const char8* text) {
    return text && *text && insert(0, text, bytesOf(text));
}

bool Buffer::prependString(const char16* text) {
    return text && *text && insert(0, text, bytesOf(text));
}

bool Buffer::copy(uint32 from, uint32 to, uint32 bytes) {
    if (bytes == 0 || uint64{from} + bytes > memSize || bytes > UINT32_MAX - to ||
        !setSize(std::max(memSize, to + bytes)))
        return false;
    std::memmove(buffer + to, buffer + from, bytes);
    return true;
}

void Buffer::setAll(uint8 value) {
    std::fill_n(buffer, memSize, value);
}

void Buffer::fillup(uint8 value) {
    std::fill(buffer + fillSize, buffer + memSize, value);
}

void Buffer::shiftAt(uint32 position, int32 amount) {
    const auto size = static_cast<uint32>(std::abs(int64{amount}));
    if (amount > 0) {
        openGap(position, size);
    } else if (size < fillSize && position >= fillSize) {
        fillSize -= size;
    } else if (size < fillSize) {
        const uint32 removed = std::min(size, fillSize - position);
        fillSize -= removed;
        std::memmove(buffer + position, buffer + position + removed, fillSize - position);
    }
}

void Buffer::shiftBy(int32 amount, uint8 initValue) {
    const int64 distance = std::min<int64>(std::abs(int64{amount}), memSize);
    uint8* end = buffer + memSize;
    if (amount > 0)
        std::fill(buffer, std::shift_right(buffer, end, distance), initValue);
    else
        std::fill(std::shift_left(buffer, end, distance), end, initValue);
}

bool Buffer::swap(void* memory, uint32 size, int16 swapSize) {
    if (swapSize != 2 && swapSize != 4 && swapSize != 8)
        return false;
    auto* element = static_cast<uint8*>(memory);
    for (uint32 count = memory ? size / swapSize : 0; count > 0; --count, element += swapSize)
        std::reverse(element, element + swapSize);
    return true;
}

void Buffer::take(Buffer& from) {
    if (&from == this)
        return;
    std::free(buffer);
    memSize = from.memSize;
    fillSize = from.fillSize;
    buffer = static_cast<uint8*>(from.pass());
}

void* Buffer::pass() {
    memSize = fillSize = 0;
    return std::exchange(buffer, nullptr);
}

bool Buffer::toHexString(String& result) const {
    constexpr char8 kDigits[] = "0123456789ABCDEF";
    String text;
    if (memSize == 0 || memSize > String::kMaxLength / 2 || !text.resize(memSize * 2, false))
        return false;
    auto* digit = static_cast<char8*>(text.ptr());
    for (const uint8 byte : std::span(buffer, memSize)) {
        *digit++ = kDigits[byte >> 4];
        *digit++ = kDigits[byte & 0xF];
    }
    result.take(text.pass(), false);
    return true;
}

bool Buffer::fromHexString(const char8* text) {
    fillSize = 0;
    // A copy, because the text may lie in this buffer.
    const String digits(text);
    if (digits.isEmpty() || digits.length() % 2 != 0 || !setSize(digits.length() / 2))
        return false;
    const char8* pair = digits.text8();
    for (uint32 i = 0; i < memSize; ++i, pair += 2) {
        uint8 byte = 0;
        if (std::from_chars(pair, pair + 2, byte, 16).ptr != pair + 2)
            return false;
        buffer[i] = byte;
    }
    fillSize = memSize;
    return true;
}

bool Buffer::toWideString(int32 sourceCodePage) {
    if (fillSize == 0)
        return true;
    if ((buffer[fillSize - 1] != 0 && !put('\0')) || fillSize > INT32_MAX)
        return false;
    Buffer converted(fillSize * sizeof(char16));
    if (!converted.buffer)
        return false;
    const int32 units = ConstString::multiByteToWideString(reinterpret_cast<char16*>(converted.buffer),
                                                           reinterpret_cast<const char8*>(buffer),
                                                           static_cast<int32>(fillSize - 1), sourceCodePage);
    if (units == 0)
        return false;
    converted.fillSize = (units - 1) * sizeof(char16);
    take(converted);
    return true;
}

bool Buffer::toMultibyteString(int32 destCodePage) {
    if (fillSize == 0)
        return true;
    if (fillSize % sizeof(char16) != 0 && !put('\0'))
        return false;
    if ((buffer[fillSize - 2] != 0 || buffer[fillSize - 1] != 0) && !put(u'\0'))
        return false;
    const auto* source = reinterpret_cast<const char16*>(buffer);
    // UTF-8 may need more bytes than the UTF-16 text has.
    const int32 maxSize = ConstString::wideStringToMultiByte(nullptr, source, 0, destCodePage);
    Buffer converted(std::max<uint32>(fillSize, maxSize + 1));
    if (!converted.buffer)
        return false;
    const int32 size =
        ConstString::wideStringToMultiByte(reinterpret_cast<char8*>(converted.buffer), source, maxSize, destCodePage);
    if (size == 0)
        return false;
    converted.fillSize = size - 1;
    take(converted);
    return true;
}

} // namespace Korvalune
