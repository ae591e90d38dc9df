#pragma once

#include "base/FUnknownImpl.h"
#include "graphics/IBitmapFactory.h"
#include "platform/foundation/CFString.h"

#include <vector>

namespace Korvalune::Graphics {

/// Writes bitmaps as a file of one type. An `encode` into a stream empties it, whatever the outcome.
class QuartzBitmapEncoder final : public Implements<Directly<IBitmapEncoder>> {
public:
    explicit QuartzBitmapEncoder(CFStringRef typeIdentifier) : typeIdentifier(share(typeIdentifier)) {}

    ResultCode reservedEncoderOperation() override { return resultNotImplemented; }
    ResultCode addImage(IBitmap* bitmap, FUnknown* options) override;
    ResultCode encode(IBStream* stream) override;

private:
    /// Either may be null. The options are held but not read.
    struct Page {
        IPtr<IBitmap> bitmap;
        IPtr<FUnknown> options;
    };

    const IPtr<const CFString> typeIdentifier;
    std::vector<Page> pages;
};

} // namespace Korvalune::Graphics
