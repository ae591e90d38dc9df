#pragma once

#include "kits/xml/Modules.h"

namespace Korvalune::Xml {

/// Hands each piece of output to the stream in one write, and keeps nothing but the names of the open elements.
class Writer final : public Core::ReferenceImpl<IWriter, int32> {
public:
    ResultCode begin(IPtr<IBStream> stream, uint32 flags, Core::StringView documentType) override;
    ResultCode end() override;
    ResultCode startElement(Core::StringView name) override;
    ResultCode addAttribute(Core::StringView name, Core::StringView value) override;
    ResultCode endElement() override;
    ResultCode addComment(Core::StringView text) override;
    ResultCode addText(Core::StringView text, uint32 textFlags) override;

private:
    enum class State { closed, content, startTagOpen, failed };

    bool write(Core::StringView bytes);
    /// Writes a piece after which the output no longer stands at the start of a line.
    ResultCode finishPiece(Core::StringView bytes);
    ResultCode fail();
    /// Closes a pending start tag, and answers whether content may follow.
    bool enterContent();
    void startLine(size_t depth);

    IPtr<IBStream> stream;
    std::vector<Core::String> openElements;
    State state = State::closed;
    uint32 flags = 0;
    bool freshLine = false;
    Core::String line;
};

} // namespace Korvalune::Xml
