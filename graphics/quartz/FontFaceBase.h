#pragma once

#include "base/FUnknownImpl.h"
#include "graphics/IFont.h"
#include "graphics/quartz/LRUMap.h"

#include <optional>
#include <string>
#include <string_view>

namespace Korvalune::Graphics {

/// A text as the key of the extent cache: borrowed for a lookup, copied for the cache to keep.
class TextKey {
public:
    explicit TextKey(std::u16string_view borrowed) : text(borrowed) {}
    explicit TextKey(std::u16string&& owned) : copy(std::move(owned)), text(copy) {}
    TextKey(const TextKey&) = delete;
    TextKey& operator=(const TextKey&) = delete;

    bool operator==(const TextKey& other) const { return text == other.text; }
    size_t hash() const { return std::hash<std::u16string_view>{}(text) % UINT32_MAX; }

private:
    std::u16string copy;
    std::u16string_view text;
};

struct TextData {
    VRect<double> extent;
};

/// What every font face has: its description, its metrics once they are known, and the extents of the texts that it
/// measured last. The first extent of a text is the answer for every later device. A device may be null.
class FontFaceBase : public Implements<Directly<IFontFace>> {
public:
    static constexpr uint32 kExtentCacheCapacity = 100;

    IFontDescription* getDescription() override { return description.get(); }
    ResultCode getDeviceMetrics(IDrawDevice* device, FontMetrics& metrics) override;
    /// Both answer `resultInvalidArgument` for a null text. What cannot be measured has a width of 0.
    ResultCode getStringBounds(IDrawDevice* device, const char16* text, VRect<double>& bounds) override;
    ResultCode getStringWidth(IDrawDevice* device, const char16* text, double& width) override;

protected:
    explicit FontFaceBase(IPtr<IFontDescription> description) : description(std::move(description)) {}

    /// Both lookups answer `resultFalse`, and store nothing, when nothing is kept.
    ResultCode getCachedMetrics(FontMetrics& metrics) const;
    void setCachedMetrics(const FontMetrics& metrics) { cachedMetrics = metrics; }
    ResultCode lookupTextExtent(const char16* text, uint64 length, VRect<double>& bounds);
    void storeTextExtent(const char16* text, uint64 length, const VRect<double>& bounds);

private:
    using ExtentCache = Structures::LRUMap<TextKey, TextData>;

    VRect<double> measureOwnExtent(IDrawDevice* device, const char16* text);

    IPtr<IFontDescription> description;
    ExtentCache extents{kExtentCacheCapacity};
    std::optional<FontMetrics> cachedMetrics;
};

} // namespace Korvalune::Graphics
