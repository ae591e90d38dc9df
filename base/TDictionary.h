#pragma once

#include "base/TDLinkedList.h"

namespace Korvalune {

template <typename Key, typename Value>
struct TAssociation {
    Key key{};
    Value value{};

    friend bool operator==(const TAssociation& a, const TAssociation& b) { return a.key == b.key; }
};

/// Keys with their values, in the order in which they were added.
template <typename Key, typename Value>
class TDictionary : public TDLinkedList<TAssociation<Key, Value>> {
public:
    TDictionary(const Key& errorKey, const Value& errorValue) { this->error() = {errorKey, errorValue}; }

    /// The value of the first equal key, or the error value.
    Value& lookupValue(const Key& key) const { return this->lookup({key}).value; }
};

} // namespace Korvalune
