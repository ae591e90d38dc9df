/*
 * Lists the catalog's typefaces, describes them by name, and adds fonts from files to the catalog.
 * A collection is a snapshot: fonts registered later appear only in collections made after that.
 * It holds bare pointers, so the typefaces must outlive it.
 */
#include "platform/text/CTFontCollection.h"

#include "platform/foundation/CFObject.h"
#include "platform/foundation/CFURL.h"
#include "platform/foundation/Guarded.h"
#include "platform/foundation/TextCodec.h"
#include "platform/text/AttributeKey.h"
#include "platform/text/FontCatalog.h"

#include <algorithm>
#include <unordered_set>

using namespace Korvalune;
using namespace Korvalune::Platform;

const CFStringRef kCTFontCollectionRemoveDuplicatesOption = createAttributeKey("RemoveDuplicates");

struct CTFontCollection final : CFObject {
    std::vector<const Typeface*> typefaces;
};

namespace {

// Keys and values are matched by position, so both arrays must keep the same order. The typeface
// needs at least one family, since `front` of an empty list is undefined. A font made from the
// result is looked up by its PostScript name, the most specific of the three.
IPtr<const CTFontDescriptor> describe(const Typeface& typeface) {
    const CFTypeRef keys[] = {kCTFontFamilyNameAttribute, kCTFontDisplayNameAttribute, kCTFontNameAttribute};
    const CFTypeRef values[] = {typeface.families.front().get(), typeface.displayName.get(),
                                typeface.postScriptName.get()};
    const auto attributes = adopt(CFDictionaryCreate(kCFAllocatorDefault, keys, values, std::ssize(keys)));
    return attributes ? adopt(CTFontDescriptorCreateWithAttributes(attributes.get())) : nullptr;
}

} // namespace

CTFontCollectionRef CTFontCollectionCreateFromAvailableFonts(CFDictionaryRef options) {
    int32_t removeDuplicates = 0;
    if (const CFTypeRef option = CFDictionaryGetValue(options, kCTFontCollectionRemoveDuplicatesOption))
        CFNumberGetValue(static_cast<CFNumberRef>(option), kCFNumberSInt32Type, &removeDuplicates);
    return guarded([&] {
        auto collection = makeOwned<CTFontCollection>();
        // Views into the typefaces' own display names, not copies, so the names must stay in place
        // during the loop.
        std::unordered_set<std::u16string_view> names;
        for (const Typeface* typeface : FontCatalog::get().getTypefaces()) {
            // `insert` reports true only for a name not seen before, so the first typeface in
            // catalog order wins. Names are compared unit by unit, and a difference in case makes
            // them distinct.
            if (!removeDuplicates || names.insert(unitsOf(typeface->displayName.get())).second)
                collection->typefaces.push_back(typeface);
        }
        return collection.detach();
    });
}

CFArrayRef CTFontCollectionCreateMatchingFontDescriptors(CTFontCollectionRef collection) {
    if (!collection)
        return nullptr;
    auto descriptors = adopt(CFArrayCreateMutable(kCFAllocatorDefault, std::ssize(collection->typefaces)));
    for (const Typeface* typeface : collection->typefaces) {
        const auto descriptor = describe(*typeface);
        // One failure gives up the whole array, so a caller never takes a partial list for a
        // complete one.
        if (!descriptor || !CFArrayAppendValue(descriptors.get(), descriptor.get()))
            return nullptr;
    }
    return descriptors.detach();
}

bool CTFontManagerRegisterFontsForURLs(CFArrayRef urls, CTFontManagerScope scope, CFArrayRef* errors) {
    // Cleared before the first return, so that the caller can test it after any outcome. It stays
    // null when the scope or a null `urls` is the reason for the refusal.
    if (errors)
        *errors = nullptr;
    if (!urls || scope != kCTFontManagerScopeProcess)
        return false;
    // Reads every file before it touches the catalog, which makes registration all or nothing. If
    // the second of three files holds no font, the typefaces of the other two are dropped and only
    // the second URL is reported. An empty array registers nothing and succeeds.
    return guarded([&] {
        FontCatalog::Typefaces added;
        std::vector<CFTypeRef> refused;
        for (CFIndex i = 0; i < CFArrayGetCount(urls); ++i) {
            const auto url = static_cast<CFURLRef>(CFArrayGetValueAtIndex(urls, i));
            auto typefaces = url ? FontCatalog::readFontFile(CFURLGetFileSystemPath(url)) : FontCatalog::Typefaces{};
            if (typefaces.empty())
                refused.push_back(url);
            std::ranges::move(typefaces, std::back_inserter(added));
        }
        if (refused.empty())
            FontCatalog::get().add(std::move(added));
        else if (errors)
            *errors = CFArrayCreate(kCFAllocatorDefault, refused.data(), std::ssize(refused));
        return refused.empty();
    });
}
