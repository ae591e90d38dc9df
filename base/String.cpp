/*
 * Creates, assigns and resizes the buffer that a string owns. Assignments lead to `copyFrom`,
 * which fills a fresh string and takes over its buffer only on success, so a failure keeps the old
 * text. Memory comes from `resize`, which sets `len` to the characters kept and not to the new
 * length; its callers set the final length themselves. `buffer`, `len` and `wide` describe one
 * text and have to change together.
 */
#include "base/String.h"

#include "base/TextSupport.h"

#include <algorithm>
#include <cstdlib>

namespace Korvalune {

String::String(const char8* text, int32 count, bool isTerminated) {
    assign(text, count, isTerminated);
}

String::String(const char16* text, int32 count, bool isTerminated) : String() {
    assign(text, count, isTerminated);
}

String::String(const ConstString& other, int32 count) {
    wide = other.isWideString();
    assign(other, count);
}

String& String::operator=(String&& other) noexcept {
    take(other);
    return *this;
}

// Though const, this may replace the buffer, so threads that share a string must guard reads like
// writes.
const char8* String::text8() const {
    const_cast<String*>(this)->toMultiByteIfWide();
    return ConstString::text8();
}

const char16* String::text16() const {
    if (!isEmpty())
        const_cast<String*>(this)->toWideString();
    return ConstString::text16();
}

char8 String::getChar8(uint32 index) const {
    text8();
    return ConstString::getChar8(index);
}

char16 String::getChar16(uint32 index) const {
    text16();
    return ConstString::getChar16(index);
}

String& String::assign(const ConstString& other, int32 count) {
    if (!isOwnBuffer(other.ptr()))
        copyFrom(prefixOf(other, count));
    return *this;
}

String& String::assign(const char8* text, int32 count, bool isTerminated) {
    // As unsigned, a count of -1 is 4294967295, so the one comparison rejects negative counts as
    // well as those too large.
    if (!isOwnBuffer(text) && (isTerminated || static_cast<uint32>(count) <= kMaxLength))
        copyFrom(isTerminated ? prefixOf(text, count) : ConstString(text, count));
    return *this;
}

String& String::assign(const char16* text, int32 count, bool isTerminated) {
    if (!isOwnBuffer(text) && (isTerminated || static_cast<uint32>(count) <= kMaxLength))
        copyFrom(isTerminated ? prefixOf(text, count) : ConstString(text, count));
    return *this;
}

String& String::fromPascalString(const uint8* pascalText) {
    // The first byte is the length, so the bytes 3, 'a', 'b', 'c' give "abc" and no terminator is
    // needed.
    copyFrom(pascalText ? ConstString(reinterpret_cast<const char8*>(pascalText + 1), pascalText[0]) : ConstString());
    return *this;
}

bool String::copyFrom(const ConstString& source) {
    return source.visit([&]<typename Char>(TextView<Char> text) {
        // A new buffer, because the source may lie in the old one.
        String copy;
        if (!copy.resize(static_cast<uint32>(text.size()), isWideChar<Char>))
            return false;
        // `resize` has written the terminator but left the length at 0, since a new buffer keeps
        // no characters.
        copy.len = text.copy(static_cast<Char*>(copy.buffer), text.size());
        take(copy);
        return true;
    });
}

void String::take(String& other) {
    if (&other == this)
        return;
    freeBuffer();
    // Read before `pass`, which sets the other's length to 0.
    len = other.len;
    wide = other.wide;
    buffer = other.pass();
}

void String::take(void* text, bool isWide) {
    if (text != buffer)
        freeBuffer();
    buffer = text;
    wide = isWide;
    updateLength();
}

void* String::pass() {
    len = 0;
    return std::exchange(buffer, nullptr);
}

void String::swapContent(String& other) {
    std::swap<ConstString>(*this, other);
}

bool String::resize(uint32 newLength, bool isWide, bool fill) {
    if (newLength > kMaxLength)
        return false;
    const uint32 kept = buffer ? std::min<uint32>(len, newLength) : 0;
    if (newLength == 0) {
        freeBuffer();
    } else {
        // The terminator is counted in: 5 wide characters need 12 bytes.
        const size_t size = (newLength + size_t{1}) * (isWide ? sizeof(char16) : sizeof(char8));
        const bool isNew = !buffer;
        void* resized = std::realloc(buffer, size);
        // A failed `realloc` leaves the old block valid, and no member has changed yet.
        if (!resized)
            return false;
        const auto terminate = [&](auto* text) {
            // A new buffer starts as an empty text, so that `updateLength` finds a zero even if
            // the caller wrote nothing.
            if (isNew)
                text[0] = 0;
            if (fill)
                std::fill(text + kept, text + newLength, ' ');
            text[newLength] = 0;
        };
        isWide ? terminate(static_cast<char16*>(resized)) : terminate(static_cast<char8*>(resized));
        buffer = resized;
    }
    len = kept;
    wide = isWide;
    return true;
}

bool String::setLength(uint64 newLength) {
    // The 64-bit parameter lets callers pass a sum such as index + 1 without wrapping before this
    // test. Growing "ab" to 4 gives "ab" and two spaces.
    if (newLength > kMaxLength || !resize(static_cast<uint32>(newLength), wide, true))
        return false;
    len = newLength;
    return true;
}

void String::freeBuffer() {
    std::free(std::exchange(buffer, nullptr));
}

void String::updateLength() {
    len = visit([](auto text) { return ConstString(text.data()).length(); });
}

} // namespace Korvalune
