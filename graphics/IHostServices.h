#pragma once

#include "base/FUnknown.h"

// What a host implements, besides IBStream. The library calls these objects on the thread that handed them in,
// borrows them for the call and takes a reference of its own when it keeps one. A host answers `resultOk`, or
// another code when it cannot do what is asked.

namespace Korvalune::Graphics {

/// Names a file, for `loadFromFile` and `registerFonts`. It has no id: the library never queries it.
class IFilePath : public FUnknown {
public:
    static constexpr int32 kMaxLength = 1024;

    /// Writes the terminated path into a buffer of `kMaxLength` code units.
    virtual ResultCode getPath(char16* buffer) = 0;
};

/// The font files for `registerFonts`. It has no id: the library never queries it.
class IFilePathSource : public FUnknown {
public:
    /// Never called.
    virtual ResultCode reservedSourceOperation() = 0;
    /// The next file, which the source keeps; null after the last.
    virtual IFilePath* next() = 0;
};

/// An ordered list, which `enumerateCodecs` fills.
class IObjectList : public FUnknown {
public:
    static constexpr UidBytes iid{0x8E8562D8, 0x67F54576, 0x817561CF, 0xC2B134E3};

    virtual int32 getCount() = 0;
    virtual FUnknown* getAt(int32 index) = 0;
    /// The list takes a reference of its own.
    virtual ResultCode add(FUnknown* object) = 0;
};

/// Needed to write and load recordings.
class ICodecContext : public FUnknown {
public:
    static constexpr UidBytes iid{0xEEC89683, 0x80DB4336, 0x9177273E, 0x138A763B};

    /// Asked for an `IObjectList`: stores a new, empty one with a reference for the caller.
    virtual ResultCode createInstance(const UidBytes& iid, void** object) = 0;
};

} // namespace Korvalune::Graphics
