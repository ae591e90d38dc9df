#pragma once

#include "platform/foundation/CFObject.h"
#include "platform/foundation/CFString.h"

#include <cstdlib>
#include <span>
#include <string>

struct CFString final : CFObject {
    explicit CFString(std::u16string units) { assign(std::move(units)); }

    CFString(std::span<UniChar> external, size_t length, bool ownsExternal)
        : text(external.data(), length), external(external), externalToFree(ownsExternal ? external.data() : nullptr) {}

    ~CFString() override { std::free(externalToFree); }

    bool isEqual(const CFObject& other) const override {
        const auto* string = cast<CFString>(&other);
        return string && string->text == text;
    }

    void assign(std::u16string units) {
        if (!external.empty() && units.size() <= external.size()) {
            text = {external.data(), units.copy(external.data(), units.size())};
        } else {
            external = {};
            storage = std::move(units);
            text = storage;
        }
    }

    /// In `external` or in `storage`.
    std::u16string_view text;

private:
    std::u16string storage;
    std::span<UniChar> external;
    void* const externalToFree = nullptr;
};
