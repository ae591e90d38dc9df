#include "graphics/quartz/CoreTextFontCollection.h"

#include "graphics/IHostServices.h"
#include "graphics/quartz/CFText.h"
#include "graphics/quartz/CoreTextFont.h"
#include "graphics/quartz/CoreTextFontDescription.h"
#include "platform/foundation/CFURL.h"
#include "platform/foundation/Guarded.h"
#include "platform/text/CTFontCollection.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace Korvalune::Graphics {
namespace {

constexpr double kProbeSize = 12;

std::u16string_view nameOf(const IPtr<CoreTextFontDescription>& description) {
    return description->getName();
}

IPtr<const CFArray> createAvailableDescriptors() {
    const int32 enabled = 1;
    const auto number = adopt(CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &enabled));
    const CFTypeRef key = kCTFontCollectionRemoveDuplicatesOption;
    const CFTypeRef value = number.get();
    const auto options = adopt(CFDictionaryCreate(kCFAllocatorDefault, &key, &value, 1));
    const auto collection = adopt(CTFontCollectionCreateFromAvailableFonts(options.get()));
    return adopt(CTFontCollectionCreateMatchingFontDescriptors(collection.get()));
}

std::u16string getListedName(CTFontDescriptorRef descriptor) {
    for (CFStringRef attribute : {kCTFontDisplayNameAttribute, kCTFontNameAttribute}) {
        if (const auto name = adopt(static_cast<CFStringRef>(CTFontDescriptorCopyAttribute(descriptor, attribute))))
            return toUTF16String(name.get());
    }
    return {};
}

/// Null when a path names no file at all.
IPtr<const CFArray> collectFileURLs(IFilePathSource& source) {
    auto urls = adopt(CFArrayCreateMutable(kCFAllocatorDefault, 0));
    while (IFilePath* item = source.next()) {
        // The last unit is not the host's to write, so the path always ends.
        char16 path[IFilePath::kMaxLength + 1] = {};
        if (item->getPath(path) != resultOk)
            continue;
        const auto url = adopt(CFURLCreateWithFileSystemPath(kCFAllocatorDefault, createCFString(path).get(),
                                                             kCFURLPOSIXPathStyle, false));
        if (!url || !CFArrayAppendValue(urls.get(), url.get()))
            return nullptr;
    }
    return urls;
}

class CoreTextFontCollection : public Implements<Directly<IFontCollection>> {
public:
    int32 getCount() override {
        const std::lock_guard lock{mutex};
        return countBuilt();
    }

    IFontDescription* getDescription(int32 index) override {
        const std::lock_guard lock{mutex};
        return index < countBuilt() && index >= 0 ? list[index].get() : nullptr;
    }

    IFontDescription* findFamily(const char16* name) override {
        if (!name)
            return nullptr;
        const std::lock_guard lock{mutex};
        return guardedOperation([&]() -> IFontDescription* {
            if (!ensureBuilt())
                return nullptr;
            if (IFontDescription* listed = findListed(list, name))
                return listed;
            auto description = makeOwned<CoreTextFontDescription>(name);
            if (!makeOwned<CoreTextFont>(*description, kRegular, kProbeSize)->getCTFont())
                return nullptr;
            return list.emplace_back(std::move(description)).get();
        });
    }

    ResultCode registerFonts(FUnknown* source) override {
        if (!source)
            return resultInvalidArgument;
        const std::lock_guard lock{mutex};
        return guardedOperation([&] {
            const auto urls = collectFileURLs(*static_cast<IFilePathSource*>(source));
            if (!CTFontManagerRegisterFontsForURLs(urls.get(), kCTFontManagerScopeProcess, nullptr))
                return resultFalse;
            // A list that could not take the new fonts is listed again on its next use.
            if (built && !build())
                built = false;
            return resultOk;
        });
    }

private:
    /// What is listed whole: nothing before the first listing succeeds.
    int32 countBuilt() {
        ensureBuilt();
        return static_cast<int32>(list.size());
    }

    bool ensureBuilt() { return built || build(); }

    /// Lists the fonts again, keeping the descriptions handed out so far. The new list replaces the old only when
    /// every font could be read: one cut short for want of memory would otherwise stay short, and unsorted, for as
    /// long as the collection lives.
    bool build() {
        std::vector<IPtr<CoreTextFontDescription>> fresh;
        const bool whole = ranWhole([&] {
            fresh = list;
            const auto descriptors = createAvailableDescriptors();
            if (!descriptors)
                throw std::bad_alloc();
            for (CFIndex i = 0; i < CFArrayGetCount(descriptors.get()); ++i) {
                const auto descriptor = static_cast<CTFontDescriptorRef>(CFArrayGetValueAtIndex(descriptors.get(), i));
                addName(fresh, getListedName(descriptor));
            }
            addName(fresh, kSystemFontName);
            std::ranges::sort(fresh, {}, nameOf);
        });
        if (!whole)
            return false;
        list = std::move(fresh);
        built = true;
        return true;
    }

    static void addName(std::vector<IPtr<CoreTextFontDescription>>& names, std::u16string_view name) {
        if (!name.empty() && !findListed(names, name))
            names.push_back(makeOwned<CoreTextFontDescription>(std::u16string{name}));
    }

    static IFontDescription* findListed(const std::vector<IPtr<CoreTextFontDescription>>& names,
                                        std::u16string_view name) {
        const auto found = std::ranges::find(names, name, nameOf);
        return found == names.end() ? nullptr : found->get();
    }

    /// The factory hands one collection to every thread that asks, so each operation takes it whole.
    std::mutex mutex;
    std::vector<IPtr<CoreTextFontDescription>> list;
    bool built = false;
};

} // namespace

IFontCollection* createCoreTextFontCollection() {
    return guarded([]() -> IFontCollection* { return new CoreTextFontCollection; });
}

} // namespace Korvalune::Graphics
