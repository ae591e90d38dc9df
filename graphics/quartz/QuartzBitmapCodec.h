#pragma once

#include "base/FUnknownImpl.h"
#include "graphics/IBitmapFactory.h"
#include "graphics/IQuartz.h"

#include <string>
#include <vector>

namespace Korvalune::Graphics {

/// One of ImageIO's file types. It is immutable, so any thread may use it.
class QuartzBitmapCodec final : public Implements<Directly<IBitmapCodec, IQuartzBitmapCodec>> {
public:
    QuartzBitmapCodec(const CFString* typeIdentifier, bool readable, bool writable);

    const char16* getDescription() override { return description.c_str(); }
    int32 getExtensionCount() override { return static_cast<int32>(extensions.size()); }
    const char16* getExtension(int32 index) override;
    const char16* getTypeIdentifier() override { return typeIdentifierText.c_str(); }
    bool canDecode() override { return readable; }
    uint8 canEncode() override { return writable ? kWritable : 0; }
    IBitmapEncoder* createEncoder() override;

private:
    static constexpr uint8 kWritable = 2;

    const IPtr<const CFString> typeIdentifier;
    const std::u16string typeIdentifierText;
    const std::u16string description;
    const std::vector<std::u16string> extensions;
    const bool readable, writable;
};

/// Adds a codec for each type that has a description: the readable ones first, then those that can only be written.
ResultCode enumerateQuartzBitmapCodecs(IObjectList& list);

} // namespace Korvalune::Graphics
