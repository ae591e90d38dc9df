#pragma once

#include "base/FUnknown.h"

// A text object from a create operation is the caller's to release. The pointers that it hands out stay its own and
// live until its text changes. Used by one thread at a time; its operations answer no result codes.

namespace Korvalune {

/// Holds one text, 8-bit or UTF-16. Used by one thread at a time.
class IString : public FUnknown {
public:
    static constexpr UidBytes iid{0xF99DB7A3, 0x0FC14821, 0x800B0CF9, 0x8E348EDF};

    virtual void setText8(const char8* text) = 0;
    virtual void setText16(const char16* text) = 0;
    /// Reading the text in the other width converts it, which ends the life of pointers handed out before.
    virtual const char8* getText8() = 0;
    virtual const char16* getText16() = 0;
    /// Takes over a terminated text that was allocated with `malloc`.
    virtual void take(void* buffer, bool isWide) = 0;
    virtual bool isWideString() = 0;
};

/// Receives a text.
class IStringResult : public FUnknown {
public:
    static constexpr UidBytes iid{0x550798BC, 0x872049DB, 0x84920A15, 0x3B50B7A8};

    virtual void setText(const char8* text) = 0;
};

} // namespace Korvalune
