#pragma once

#include "base/FUnknown.h"

#include <bit>
#include <concepts>
#include <string>

// A plain value, owned by whoever holds it and used by one thread at a time. It answers no result codes.

namespace Korvalune {

/// An integer, a real number, a text or an object. A variant made from a pointer borrows it; a copy of a variant
/// owns a text of its own, allocated with `new[]`, or a reference on the object. Hosts share its layout.
class FVariant {
public:
    enum TypeFlags : uint16 {
        kEmpty = 0,
        kInteger = 1,
        kFloat = 2,
        kString8 = 4,
        kObject = 8,
        kOwner = 16,
        kString16 = 32,
    };

    FVariant() = default;
    FVariant(std::integral auto value) : type(kInteger), bits(static_cast<uint64>(value)) {}
    FVariant(double value) : type(kFloat), bits(std::bit_cast<uint64>(value)) {}
    FVariant(const char8* text) : FVariant(kString8, text) {}
    FVariant(const char16* text) : FVariant(kString16, text) {}
    FVariant(FUnknown* object) : FVariant(kObject, object) {}

    FVariant(const FVariant& other) : type(other.type), bits(other.bits) {
        if (const char8* text = other.getString8())
            own(duplicate(text));
        else if (const char16* wideText = other.getString16())
            own(duplicate(wideText));
        else if (FUnknown* object = other.getObject())
            own(share(object).detach());
    }

    ~FVariant() { clear(); }

    FVariant& operator=(const FVariant& other) {
        if (this != &other) {
            // Copied first: the other may borrow what this one owns.
            FVariant copy(other);
            std::swap(type, copy.type);
            std::swap(bits, copy.bits);
        }
        return *this;
    }

    /// Gives up what it owns and borrows a text or an object.
    template <typename T>
    void borrow(T* pointer) {
        const FVariant borrowed(pointer);
        if (*this == borrowed || (isOwner() && bits == borrowed.bits))
            return;
        clear();
        type = borrowed.type;
        bits = borrowed.bits;
    }

    void clear() noexcept {
        if (isOwner()) {
            if (type & kString8)
                delete[] getString8();
            else if (type & kString16)
                delete[] getString16();
            else if (FUnknown* object = getObject())
                object->release();
        }
        type = kEmpty;
        bits = 0;
    }

    /// All flags, `kOwner` among them.
    uint16 getType() const { return type; }
    /// The flags without `kOwner`.
    uint16 getValueType() const { return type & ~kOwner; }
    bool isEmpty() const { return getValueType() == kEmpty; }
    bool isOwner() const { return type & kOwner; }

    /// Each answers zero or null when the variant holds something else.
    int64 getInt() const { return type & kInteger ? static_cast<int64>(bits) : 0; }
    double getFloat() const { return type & kFloat ? std::bit_cast<double>(bits) : 0; }
    const char8* getString8() const { return pointerIf<const char8>(kString8); }
    const char16* getString16() const { return pointerIf<const char16>(kString16); }
    FUnknown* getObject() const { return pointerIf<FUnknown>(kObject); }

    /// Texts are compared by address.
    friend bool operator==(const FVariant&, const FVariant&) = default;

private:
    FVariant(TypeFlags type, const void* pointer) : type(type), bits(std::bit_cast<uint64>(pointer)) {}

    template <typename Char>
    static Char* duplicate(const Char* text) {
        const size_t size = std::char_traits<Char>::length(text) + 1;
        return std::char_traits<Char>::copy(new Char[size], text, size);
    }

    template <typename T>
    T* pointerIf(TypeFlags flag) const {
        return type & flag ? std::bit_cast<T*>(bits) : nullptr;
    }

    void own(const void* pointer) {
        type |= kOwner;
        bits = std::bit_cast<uint64>(pointer);
    }

    uint16 type = kEmpty;
    uint64 bits = 0;
};

static_assert(sizeof(FVariant) == 16 && std::is_standard_layout_v<FVariant>);

} // namespace Korvalune
