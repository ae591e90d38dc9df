/*
 * Runs the XML reader over a stream with this object as its processor, and passes each event on to
 * the handler, whose answer goes back to the reader.
 */
#include "kits/xml/Parser.h"

#include "kits/xml/Reader.h"

namespace Korvalune::Xml {

Reader::Result Parser::parse(const IPtr<IBStream>& stream, uint32 encoding) {
    return Reader::parse(stream.get(), *this, encoding, 0);
}

// Without a handler the answer is `resultFalse`, at which the reader stops.
ResultCode Parser::startElement(Core::StringView name, Attributes attributes) {
    return handler ? handler->startElement(name, attributes) : resultFalse;
}

ResultCode Parser::endElement(Core::StringView name) {
    return handler ? handler->endElement(name) : resultFalse;
}

ResultCode Parser::comment(Core::StringView text) {
    return handler ? handler->comment(text) : resultFalse;
}

ResultCode Parser::characters(Core::StringView text) {
    return handler ? handler->characters(text) : resultFalse;
}

} // namespace Korvalune::Xml
