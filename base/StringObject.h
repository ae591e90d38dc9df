/*
 * Lets one text object be used as an ordinary `String` and through the text interfaces at once.
 * The interface methods forward to the `String` half, so both sides share the same characters and
 * width.
 */
#pragma once

#include "base/FObject.h"
#include "base/IString.h"
#include "base/String.h"

namespace Korvalune {

/// A `String` that crosses interfaces.
class StringObject : public FObjectImpl<StringObject, FObject, IStringResult, IString>, public String {
public:
    static constexpr const char8* kClassName = "StringObject";

    StringObject() = default;
    explicit StringObject(String text) : String(std::move(text)) {}

    using String::take;

    void setText(const char8* text) override { assign(text); }
    void setText8(const char8* text) override { assign(text); }
    void setText16(const char16* text) override { assign(text); }
    const char8* getText8() override { return text8(); }
    const char16* getText16() override { return text16(); }
    // Qualified, because the plain name would find this override and call it without end.
    void take(void* text, bool isWide) override { String::take(text, isWide); }
    bool isWideString() override { return String::isWideString(); }
};

} // namespace Korvalune
