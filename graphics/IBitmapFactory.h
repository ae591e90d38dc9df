#pragma once

#include "base/IBStream.h"
#include "graphics/IBitmap.h"
#include "graphics/IHostServices.h"

// The bitmap factory is borrowed from the graphics factory; bitmaps and encoders that it makes are the caller's, and
// the codecs that it adds to a host's list are held by the list. Operations answer `resultOk`,
// `resultInvalidArgument` for a null or foreign argument, `resultFalse` for a negative answer, and
// `resultOutOfMemory`; those that make an object answer null instead.

namespace Korvalune::Graphics {

/// Collects bitmaps and writes them as one file. Used by one thread at a time.
class IBitmapEncoder : public FUnknown {
public:
    static constexpr UidBytes iid{0xAC8F313B, 0x1EC64CFC, 0x87251A5A, 0xE29FD0CB};

    /// Answers `resultNotImplemented`.
    virtual ResultCode reservedEncoderOperation() = 0;
    virtual ResultCode addImage(IBitmap* bitmap, FUnknown* options) = 0;
    /// `resultFalse` when there is no image or the file could not be written.
    virtual ResultCode encode(IBStream* stream) = 0;
};

/// One image file format.
class IBitmapCodec : public FUnknown {
public:
    static constexpr UidBytes iid{0x9B513816, 0x77D24A45, 0x861B3D9B, 0xC0314180};

    virtual const char16* getDescription() = 0;
    virtual int32 getExtensionCount() = 0;
    /// Null for an index out of range.
    virtual const char16* getExtension(int32 index) = 0;
    virtual const char16* getTypeIdentifier() = 0;
    virtual bool canDecode() = 0;
    /// 2, the write bit, when the format can be written, else 0: one byte, which a host that reads a boolean tests for
    /// zero.
    virtual uint8 canEncode() = 0;
    virtual IBitmapEncoder* createEncoder() = 0;
};

/// May be used from any thread, as may its three extensions. A file that cannot be decoded gives null.
class IBitmapFactory : public FUnknown {
public:
    static constexpr UidBytes iid{0x4E506309, 0x6D034655, 0x86627E67, 0xB3153844};

    /// `path` is an `IFilePath`.
    virtual IBitmap* loadFromFile(FUnknown* path) = 0;
    virtual IBitmap* loadFromStream(IBStream* stream) = 0;
    /// A transparent bitmap; null unless both sides are above 0.
    virtual IBitmap* createBitmap(const VSize<double>& size) = 0;
    /// Adds an `IBitmapCodec` for each format.
    virtual ResultCode enumerateCodecs(IObjectList* collector) = 0;
};

class IBitmapFactory2 : public FUnknown {
public:
    static constexpr UidBytes iid{0x77BD7CF0, 0xC9274E74, 0x89A2063B, 0x4D92C60B};

    /// A copy of a part of the source.
    virtual IBitmap* createSubBitmap(IBitmap* source, const VRect<double>& rect) = 0;
};

/// Pixel memory that the host owns.
struct ExternalBitmapDescription {
    uint32 width;
    uint32 height;
    uint32 bytesPerRow;
    PixelFormat pixelFormat;
    uint8 premultiplied;
    uint8 reserved[3];
};

static_assert(sizeof(ExternalBitmapDescription) == 20 && offsetof(ExternalBitmapDescription, premultiplied) == 16);

class IBitmapFactory3 : public FUnknown {
public:
    static constexpr UidBytes iid{0x69693D0D, 0xED874EB6, 0xAA788BD5, 0xDA7F2B62};

    using ReleaseFunction = void (*)(void* pixels, uint64 size, void* context);

    /// A bitmap over the host's memory. `releaseFunction`, which may be null, is called once nothing uses the memory.
    virtual IBitmap* createExternalMemoryBitmap(const ExternalBitmapDescription& description, void* pixels, uint64 size,
                                                ReleaseFunction releaseFunction, void* context) = 0;
    /// Answers `resultNotImplemented`.
    virtual ResultCode reservedBitmapOperation() = 0;
};

class IBitmapFactory4 : public FUnknown {
public:
    static constexpr UidBytes iid{0xBD0DDC2A, 0xB6634935, 0xBD6EE8C2, 0x469ABA59};

    virtual ResultCode copyPixels(IBitmap* source, IBitmap* destination) = 0;
    /// Stores the image's width and height without decoding its pixels.
    virtual ResultCode getImageInfo(IBStream* stream, int32 size[2]) = 0;
};

} // namespace Korvalune::Graphics
