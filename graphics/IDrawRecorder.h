#pragma once

#include "base/IBStream.h"
#include "base/IString.h"
#include "graphics/IDrawDevice.h"
#include "graphics/IFactory.h"

// The recorder factory is borrowed from the graphics factory; recorders, players and draw data are the caller's, and
// a description from `getCommandDescription` too. Recorders, players and draw data are each used by one thread at a
// time. A codec context is a host object that answers `ICodecContext`. Operations answer `resultOk`,
// `resultInvalidArgument` for a null or foreign argument, `resultFalse` for a stream that refuses, and
// `resultOutOfMemory`.

namespace Korvalune::Graphics {

/// A recording that is ready to be played.
class IDrawData : public FUnknown {
public:
    static constexpr UidBytes iid{0x08259724, 0x4E50444F, 0xB1B03FF8, 0xB7DE1C08};

    /// A new text that describes the command; null for an index out of range.
    virtual IString* getCommandDescription(uint32 index) = 0;
    virtual uint32 getCommandCount() = 0;
    virtual VSize<double> getSize() = 0;
    /// For data from `getDrawData`, the first clip rectangle other than (0, 0, 0, 0) that the recorder was given.
    /// Recordings do not store it: data from `loadDrawData`, like new data, answers (0, 0, 0, 0).
    virtual VRect<double> getBounds() = 0;
    virtual bool removeCommand(uint32 index) = 0;
};

/// A device that records every call, and passes it on to its target unless it was made to record only.
/// Without a target its operations answer `resultNotInitialized`.
class IDrawRecorder : public IDrawDevice {
public:
    static constexpr UidBytes iid{0x966AFF33, 0xDF594C3B, 0x8CA4AC5E, 0xE21D23AC};

    /// Writes the recording as XML, with its resources as they are now; `resultFalse` when the stream refuses it.
    virtual ResultCode write(IBStream* stream, FUnknown* codecContext) = 0;
    /// Hands the recording to a draw data from `createDrawData`.
    virtual ResultCode getDrawData(IDrawData* drawData, FUnknown* codecContext) = 0;
};

class IDrawPlayer : public FUnknown {
public:
    static constexpr UidBytes iid{0x1F1C8E26, 0x4A4A4F49, 0xB537894E, 0x0E1CB30A};

    enum Flags : uint32 { kShowClips = 1 };
    static constexpr uint32 kAllCommands = 0xFFFFFFFF;

    /// Plays the first `maxCommands` commands. A null device or data is `resultInvalidArgument`.
    virtual ResultCode play(IDrawDevice* device, IDrawData* data, uint32 maxCommands, uint32 flags) = 0;
};

/// May be used from any thread.
class IDrawRecorderFactory : public FUnknown {
public:
    static constexpr UidBytes iid{0xE3B44DED, 0x7FC4464F, 0x94CB1AAA, 0x1858366A};

    /// `factory` is the graphics factory.
    virtual IDrawRecorder* createRecorder(IDrawDevice* target, FUnknown* factory, const VSize<double>& size,
                                          bool recordOnly) = 0;
    virtual IDrawPlayer* createPlayer() = 0;
    virtual IDrawData* createDrawData() = 0;
    /// Null when the stream holds no recording.
    virtual IDrawData* loadDrawData(IBStream* stream, IFactory* factory, FUnknown* codecContext) = 0;
};

} // namespace Korvalune::Graphics
