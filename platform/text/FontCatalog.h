#pragma once

#include "platform/text/Typeface.h"

#include <atomic>
#include <map>
#include <span>

namespace Korvalune::Platform {

/// The typefaces of this process: those installed when it is first used, and those registered since. It and they are
/// never destroyed, so fonts stay usable while the process exits. May be used from any thread.
///
/// A search answers a typeface whose file is open, or null.
class FontCatalog {
public:
    static FontCatalog& get();

    /// Registered typefaces, newest first, and then installed ones in the user's order of preference.
    std::vector<const Typeface*> getTypefaces() const;
    /// Changes whenever typefaces are added.
    uint64_t getGeneration() const { return generation.load(std::memory_order_acquire); }

    const Typeface* findByName(CFStringRef name);
    const Typeface* findSystemTypeface(bool bold) const;
    /// The member of the same family with exactly these traits.
    const Typeface* findRelative(const Typeface& typeface, CTFontSymbolicTraits traits) const;
    /// A typeface with all the characters, as near in style to `original` as its family allows.
    const Typeface* findFallback(const Typeface& original, std::u32string_view characters) const;

    using Typefaces = std::vector<std::unique_ptr<Typeface>>;

    /// The usable typefaces in a file, which belong to no catalog yet.
    static Typefaces readFontFile(const char* path);
    /// Leaves out those that are registered already.
    void add(Typefaces added);

private:
    FontCatalog();

    const Typeface* findFirst(auto accepts) const;
    const Typeface* findNearest(const TypefaceStyle& style, auto accepts) const;
    const Typeface* findInFamily(CFStringRef family, const TypefaceStyle& style) const;
    const Typeface* findAlias(CFStringRef name);

    mutable std::mutex mutex;
    Typefaces typefaces;
    /// By case-folded name. Only names that resolve are kept, and the configuration holds few of those.
    std::map<std::string, const Typeface*> aliases;
    IPtr<const CFString> systemFamily;
    std::atomic<uint64_t> generation{0};
};

} // namespace Korvalune::Platform
