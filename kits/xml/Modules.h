#pragma once

#include "base/IBStream.h"
#include "kits/Reference.h"
#include "kits/Values.h"

#include <span>

/// XML to and from byte streams, as UTF-8. A writer or a parser, its count included, belongs to one thread at a time.
namespace Korvalune::Xml {

class IModule : public Core::IReference {};

/// Writes a document piece by piece. A refused write, an empty argument or a call out of turn answers `resultFalse`
/// and fails the writer, which then writes nothing more until `end`. Without a stream, the answer is
/// `resultNotInitialized`.
class IWriter : public IModule {
public:
    enum Flags : uint32 { indent = 1, checkNames = 2, checkComments = 4, noDeclaration = 8 };
    enum TextFlags : uint32 { escape = 1 };

    /// Keeps the stream until `end`. The document type may be empty.
    virtual ResultCode begin(IPtr<IBStream> stream, uint32 flags, Core::StringView documentType) = 0;
    /// Ends the open elements, and answers `resultOk` when the whole document reached the stream.
    virtual ResultCode end() = 0;

    virtual ResultCode startElement(Core::StringView name) = 0;
    virtual ResultCode addAttribute(Core::StringView name, Core::StringView value) = 0;
    /// With no element open it answers `resultFalse`, and the writer stays usable.
    virtual ResultCode endElement() = 0;
    /// Cannot follow an open start tag. A text that `checkComments` refuses leaves the writer usable.
    virtual ResultCode addComment(Core::StringView text) = 0;
    virtual ResultCode addText(Core::StringView text, uint32 textFlags) = 0;
};

struct Attribute {
    Core::StringView name, value;
};

using Attributes = std::span<const Attribute>;

/// Receives a document as events, whose texts last for the call. `resultFalse` stops the parse, and so does an
/// exception, which reaches the caller of the parse.
class IProcessor {
public:
    virtual ~IProcessor() = default;

    virtual ResultCode startElement(Core::StringView name, Attributes attributes) = 0;
    virtual ResultCode endElement(Core::StringView name) = 0;
    virtual ResultCode comment(Core::StringView text) = 0;
    /// A text may arrive in several pieces.
    virtual ResultCode characters(Core::StringView text) = 0;
};

namespace Reader {

/// With any other number, the document decides.
enum Encoding : uint32 { kAsDeclared, kUtf8, kUtf16, kUtf16BigEndian, kUtf16LittleEndian, kAscii, kLatin1 };

struct Result {
    bool success = false;
    Core::String message;
    uint64 line = 0;
    uint64 column = 0;
};

} // namespace Reader

class IParser : public IModule {
public:
    virtual Reader::Result parse(const IPtr<IBStream>& stream, uint32 encoding) = 0;
    /// The handler is borrowed. Without one, a parse stops at its first event.
    virtual void setHandler(IProcessor* handler) = 0;
};

/// Fills the provider slots that are still empty. It runs when the library loads.
void installDefaultProviders();

IPtr<IWriter> createWriter();
IPtr<IParser> createParser();

} // namespace Korvalune::Xml
