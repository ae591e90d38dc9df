/*
 * Wraps recipes as images. Each operation builds a new recipe on top of those of the images
 * involved, sharing them, so the originals stay unchanged and no pixel is computed here.
 */
#include "platform/imagefilter/CIImage.h"

#include "platform/foundation/Guarded.h"
#include "platform/imagefilter/ColorKernels.h"

using namespace Korvalune;
using namespace Korvalune::Platform::ImageFilter;

CIImage::CIImage(std::shared_ptr<const Recipe> recipe) : steps(std::move(recipe)) {}

IPtr<CIImage> CIImage::create(std::shared_ptr<const Recipe> recipe) noexcept {
    // A null recipe becomes a null image here, so an image that exists has a recipe and the other
    // methods can use it unchecked.
    return recipe ? guarded([&] { return adopt(new CIImage(std::move(recipe))); }) : nullptr;
}

IPtr<CIImage> CIImage::imageWithCGImage(CGImageRef image) noexcept {
    return image ? guarded([&] { return create(bitmapRecipe(share(image))); }) : nullptr;
}

IPtr<CIImage> CIImage::imageWithColor(const CIColor* color) noexcept {
    // Colours have straight alpha but recipes deal in premultiplied pixels: red at alpha 0.5
    // enters as (0.5, 0, 0, 0.5).
    return color ? guarded([&] { return create(constantRecipe(premultiplied(*color))); }) : nullptr;
}

IPtr<CIImage> CIImage::emptyImage() noexcept {
    // Needs a real recipe cropped to nothing, as a null one would give no image at all.
    return guarded([] { return create(cropRecipe(constantRecipe({}), CGRectNull)); });
}

CGRect CIImage::extent() const noexcept {
    return steps->extent;
}

IPtr<CIImage> CIImage::imageByApplyingTransform(CGAffineTransform transform) const noexcept {
    return guarded([&] { return create(transformRecipe(steps, transform)); });
}

IPtr<CIImage> CIImage::imageByCroppingToRect(CGRect rect) const noexcept {
    return guarded([&] { return create(cropRecipe(steps, rect)); });
}

IPtr<CIImage> CIImage::imageByCompositingOverImage(const CIImage* background) const noexcept {
    return background ? guarded([&] { return create(blendRecipe(steps, background->steps, ColorKernels::sourceOver)); })
                      : nullptr;
}
