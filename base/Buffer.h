#pragma once

#include "base/String.h"

namespace Korvalune {

/// Raw bytes from `malloc`, with a fill position at which they are appended and read. An operation that finds no
/// memory, or whose sizes would wrap, answers false and writes nothing. Arguments may point into the buffer itself.
/// Used by one thread at a time.
class Buffer {
public:
    static constexpr uint32 kDefaultDelta = 4096;

    Buffer() = default;
    /// Without memory, a new buffer has size 0.
    explicit Buffer(uint32 size) { setSize(size); }
    Buffer(uint32 size, uint8 initValue) : Buffer(size) { setAll(initValue); }
    Buffer(const void* data, uint32 size);
    Buffer(const Buffer& other) : delta(other.delta) { *this = other; }
    virtual ~Buffer();

    Buffer& operator=(const Buffer& other);
    /// Compares all of the memory, not only what is filled.
    bool operator==(const Buffer& other) const;

    uint8* data() const { return buffer; }
    uint32 getSize() const { return memSize; }
    uint32 getFillSize() const { return fillSize; }
    /// Out of range, a spare byte that is 0.
    uint8& operator[](uint32 index);

    /// A failure leaves the buffer without memory.
    bool setSize(uint32 newSize);
    /// Makes room for at least that many bytes, in multiples of the delta.
    bool grow(uint32 newSize);
    void setDelta(uint32 newDelta) { delta = newDelta; }
    bool setFillSize(uint32 size);
    bool truncateToFillSize();

    bool put(uint8 byte) { return put(&byte, sizeof byte); }
    bool put(char8 c) { return put(&c, sizeof c); }
    bool put(char16 c) { return put(&c, sizeof c); }
    bool put(const void* data, uint32 size) { return insert(fillSize, data, size); }
    /// Without the terminator.
    bool put(const char8* text);
    bool put(const char16* text);
    /// As UTF-16, with the terminator; false for an empty text.
    bool put(const String& text);
    /// Reads on from the fill position, up to the end of the memory.
    uint32 get(void* dest, uint32 maxSize);

    bool prependString(const char8* text);
    bool prependString(const char16* text);
    bool prepend(char8 c) { return insert(0, &c, sizeof c); }
    bool prepend(char16 c) { return insert(0, &c, sizeof c); }

    /// The ranges may overlap; the memory grows to hold the destination.
    bool copy(uint32 from, uint32 to, uint32 bytes);
    void setAll(uint8 value);
    /// Sets the bytes beyond the fill position.
    void fillup(uint8 value);
    /// Opens a gap in the filled bytes or, for a negative amount, removes some but never all of them.
    void shiftAt(uint32 position, int32 amount);
    /// Moves all of the memory, towards the end for a positive amount.
    void shiftBy(int32 amount, uint8 initValue);
    /// Reverses the bytes of each element of 2, 4 or 8 bytes.
    bool swap(int16 swapSize) { return swap(buffer, memSize, swapSize); }
    static bool swap(void* memory, uint32 size, int16 swapSize);

    /// Leaves the other without memory.
    void take(Buffer& from);
    /// Hands the memory to the caller to `free`.
    void* pass();

    /// All of the memory, two digits a byte.
    bool toHexString(String& result) const;
    bool fromHexString(const char8* text);
    /// Convert the filled bytes as a text. Afterwards a terminator follows them.
    virtual bool toWideString(int32 sourceCodePage);
    virtual bool toMultibyteString(int32 destCodePage);

private:
    bool openGap(uint32 position, uint64 size);
    bool insert(uint32 position, const void* data, uint64 size);

    uint8* buffer = nullptr;
    uint32 memSize = 0;
    uint32 fillSize = 0;
    uint32 delta = kDefaultDelta;
};

} // namespace Korvalune
