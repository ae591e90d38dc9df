/*
 * Stores a list of references as one text, leaving each reference to `inner` and handling only the
 * bars and the size of the list.
 */
#include "kits/stk/ObjectRefSerializer.h"

#include "kits/stk/TextPieces.h"

namespace Korvalune::STK::XML {
namespace {

constexpr char8 kSeparator = '|';

} // namespace

bool ObjectRefSerializer::read(Core::StringView text, void* value) const {
    if (text.find_first_not_of(" \t\r\n") == text.npos)
        return true;
    auto& list = *static_cast<IReferenceList*>(value);
    list.clear();
    // `at` needs its slots before the pieces are visited. Two bars make three slots, even if a
    // piece is empty.
    list.resize(countPieces(text, kSeparator));
    size_t index = 0;
    return forEachPiece(text, kSeparator, [&](Core::StringView piece) {
        inner.read(piece, list.at(index++));
        return true;
    });
}

bool ObjectRefSerializer::write(const void* value, Core::String& text) const {
    const auto& list = *static_cast<const IReferenceList*>(value);
    const size_t start = text.size();
    for (size_t index = 0; index < list.count(); ++index) {
        // `text` may already hold something, so its length at the start tells whether this call
        // has added anything to separate.
        if (text.size() > start)
            text += kSeparator;
        inner.write(list.at(index), text);
    }
    return true;
}

} // namespace Korvalune::STK::XML
