/*
 * Carries text between the string classes and variants, text interfaces and attribute lists.
 * Writing to a variant lends it the string's characters, so the string must stay unchanged while
 * the variant is in use; `passToVariant` gives the text away instead. The attribute functions go
 * through a local variant.
 */
#include "base/IAttributeList.h"
#include "base/IString.h"
#include "base/TextSupport.h"
#include "platform/foundation/Guarded.h"

namespace Korvalune {

ConstString::ConstString(const FVariant& value) {
    if (value.getValueType() == FVariant::kString16)
        *this = value.getString16();
    else if (value.getValueType() == FVariant::kString8)
        *this = value.getString8();
}

void ConstString::toVariant(FVariant& value) const {
    visit([&](auto text) { value.borrow(text.data()); });
}

void ConstString::copyToIString(IString* target) const {
    if (!target)
        return;
    // A copy, because a view need not be terminated.
    const String copy(*this);
    wide ? target->setText16(copy.text16()) : target->setText8(copy.text8());
}

void ConstString::copyToStringResult(IStringResult* result) const {
    // Only wide text asks for `IString`, since the plain result takes 8-bit text; without that
    // interface the text is narrowed.
    if (const auto holder = wide ? query<IString>(result) : nullptr)
        copyToIString(holder.get());
    else if (result)
        result->setText(String(*this).text8());
}

String::String(const FVariant& value) : String() {
    fromVariant(value);
}

String::String(IString* text) {
    if (!text)
        return;
    // Reads the source in its own width, so that no character is lost in a conversion.
    wide = text->isWideString();
    wide ? assign(text->getText16()) : assign(text->getText8());
}

bool String::fromVariant(const FVariant& value) {
    switch (value.getValueType()) {
    case FVariant::kInteger:
        printInt64(value.getInt());
        return true;
    case FVariant::kFloat:
        printFloat(value.getFloat());
        return true;
    case FVariant::kString8:
    case FVariant::kString16:
        assign(ConstString(value));
        return true;
    default:
        // No earlier text survives a value that is neither a number nor text.
        remove(0);
        return false;
    }
}

void String::toVariant(FVariant& value) const {
    wide ? value.borrow(text16()) : value.borrow(text8());
}

void String::passToVariant(FVariant& value) {
    if (!buffer)
        return toVariant(value);
    // Hosts free a variant's text with `delete[]`, so the text moves out of the buffer that `malloc` gave.
    guarded([&] {
        FVariant borrowed;
        toVariant(borrowed);
        // The copy comes before the buffer is emptied, because `borrowed` still points into it.
        value = borrowed;
        resize(0, wide);
    });
}

bool String::fromAttributes(IAttributeList* list, const char8* key) {
    FVariant value;
    // A null list or a failed `get` leaves the text as it was.
    return list && list->get(key, value) == resultOk && fromVariant(value);
}

bool String::toAttributes(IAttributeList* list, const char8* key) const {
    FVariant value;
    toVariant(value);
    return list && list->set(key, value) == resultOk;
}

} // namespace Korvalune
