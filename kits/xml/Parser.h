/*
 * Declares a parser that is itself the reader's processor and relays events to one replaceable
 * handler.
 */
#pragma once

#include "kits/xml/Modules.h"

namespace Korvalune::Xml {

class Parser final : public Core::ReferenceImpl<IParser, int32>, IProcessor {
public:
    Reader::Result parse(const IPtr<IBStream>& stream, uint32 encoding) override;
    void setHandler(IProcessor* newHandler) override { handler = newHandler; }

private:
    ResultCode startElement(Core::StringView name, Attributes attributes) override;
    ResultCode endElement(Core::StringView name) override;
    ResultCode comment(Core::StringView text) override;
    ResultCode characters(Core::StringView text) override;

    // A plain pointer without ownership: the handler must outlive any `parse` that uses it.
    IProcessor* handler = nullptr;
};

} // namespace Korvalune::Xml
