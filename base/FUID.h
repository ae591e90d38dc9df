#pragma once

#include "base/FUnknown.h"

namespace Korvalune {

/// An id as a value, with its text forms. All zero by default.
class FUID {
public:
    enum PrintStyle : int32 { kInlineUid, kDeclareUid, kConstructor, kClassIid };

    static constexpr uint32 kStringSize = 33;
    static constexpr uint32 kRegistryStringSize = 39;
    static constexpr uint32 kPrintSize = 62;

    FUID() = default;
    FUID(uint32 w0, uint32 w1, uint32 w2, uint32 w3) : data(w0, w1, w2, w3) {}
    explicit FUID(const UidBytes& data) : data(data) {}
    FUID(const FUID&) = default;
    FUID& operator=(const FUID&) = default;
    virtual ~FUID() = default;

    operator const UidBytes&() const { return data; }
    bool operator==(const FUID& other) const { return data == other.data; }
    bool operator==(const UidBytes& other) const { return data == other; }

    bool isValid() const { return data != UidBytes(); }
    /// Becomes a new random id; false, and unchanged, when the platform has none.
    bool generate();

    void fromWords(uint32 w0, uint32 w1, uint32 w2, uint32 w3) { data = {w0, w1, w2, w3}; }
    void toWords(uint32& w0, uint32& w1, uint32& w2, uint32& w3) const;
    uint32 getFirstWord() const { return word(0); }
    uint32 getSecondWord() const { return word(1); }
    uint32 getThirdWord() const { return word(2); }
    uint32 getFourthWord() const { return word(3); }

    /// 32 hexadecimal digits; in the registry form they stand in braces, in five groups. The parsers check the
    /// length alone: a pair that is not hexadecimal gives a zero byte.
    void toString(char8* string) const;
    bool fromString(const char8* string);
    void toRegistryString(char8* string) const;
    bool fromRegistryString(const char8* string);

    /// The id as a declaration. Without a string to write to, it goes to the standard output.
    void print(int32 style, char8* string, unsigned size) const;
    void print(char8* string, int32 style) const { print(style, string, kPrintSize); }

private:
    uint32 word(unsigned index) const;

    UidBytes data;
};

} // namespace Korvalune
