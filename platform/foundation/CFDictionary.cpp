#include "platform/foundation/CFCollections.h"
#include "platform/foundation/CFObject.h"
#include "platform/foundation/Guarded.h"

#include <algorithm>
#include <vector>

using namespace Korvalune;

/// Dictionaries carry a handful of options or attributes, so they are searched in order.
struct CFDictionary final : CFObject {
    struct Entry {
        IPtr<const CFObject> key;
        IPtr<const CFObject> value;
    };

    std::vector<Entry> entries;
};

namespace {

auto* findEntry(auto& dictionary, CFTypeRef key) {
    const auto found =
        std::ranges::find_if(dictionary.entries, [&](const auto& entry) { return CFEqual(entry.key.get(), key); });
    return found == dictionary.entries.end() ? nullptr : &*found;
}

IPtr<const CFObject> shareObject(CFTypeRef object) {
    return share(static_cast<const CFObject*>(object));
}

} // namespace

CFTypeID CFDictionaryGetTypeID() {
    return CFObject::typeIdOf(typeid(CFDictionary));
}

CFDictionaryRef CFDictionaryCreate(CFAllocatorRef allocator, const CFTypeRef* keys, const CFTypeRef* values,
                                   CFIndex count) {
    if (count < 0 || ((!keys || !values) && count > 0))
        return nullptr;
    auto dictionary = adopt(CFDictionaryCreateMutable(allocator, count));
    for (CFIndex i = 0; i < count; ++i) {
        if (!CFDictionaryAddValue(dictionary.get(), keys[i], values[i]))
            return nullptr;
    }
    return dictionary.detach();
}

CFMutableDictionaryRef CFDictionaryCreateMutable(CFAllocatorRef, CFIndex) {
    return guarded([] { return new CFDictionary; });
}

bool CFDictionaryAddValue(CFMutableDictionaryRef dictionary, CFTypeRef key, CFTypeRef value) {
    return dictionary && (findEntry(*dictionary, key) || CFDictionarySetValue(dictionary, key, value));
}

bool CFDictionarySetValue(CFMutableDictionaryRef dictionary, CFTypeRef key, CFTypeRef value) {
    if (!dictionary)
        return false;
    return guarded([&] {
        if (auto* entry = findEntry(*dictionary, key))
            entry->value = shareObject(value);
        else
            dictionary->entries.push_back({shareObject(key), shareObject(value)});
        return true;
    });
}

CFTypeRef CFDictionaryGetValue(CFDictionaryRef dictionary, CFTypeRef key) {
    const auto* entry = dictionary ? findEntry(*dictionary, key) : nullptr;
    return entry ? entry->value.get() : nullptr;
}
