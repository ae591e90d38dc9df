#pragma once

#include "platform/drawing/CGImage.h"
#include "platform/imagefilter/CIColor.h"

#include <limits>
#include <memory>

namespace Korvalune::Platform::ImageFilter {
class Recipe;
}

/// The plane without bounds: the extent of generated images such as a constant colour.
inline constexpr CGRect CGRectInfinite{
    {-std::numeric_limits<CGFloat>::max() / 2, -std::numeric_limits<CGFloat>::max() / 2},
    {std::numeric_limits<CGFloat>::max(), std::numeric_limits<CGFloat>::max()}};
KORVALUNE_C_API bool CGRectIsInfinite(CGRect rect);

/// A recipe for premultiplied pixels over an extent in a plane whose y grows upwards; nothing is computed until a
/// context renders it. Immutable, so any number of threads may use one.
class KORVALUNE_EXPORT CIImage final : public CFObject {
public:
    using Recipe = Korvalune::Platform::ImageFilter::Recipe;

    /// The image's pixels with its bottom row at y = 0 and its extent (0, 0, width, height). Null for a null image.
    static Korvalune::IPtr<CIImage> imageWithCGImage(CGImageRef image) noexcept;
    /// The colour everywhere; its extent is infinite. Null for a null colour.
    static Korvalune::IPtr<CIImage> imageWithColor(const CIColor* color) noexcept;
    /// Nothing, with the null extent.
    static Korvalune::IPtr<CIImage> emptyImage() noexcept;

    /// May be infinite, or `CGRectNull` for an image of nothing.
    CGRect extent() const noexcept;

    Korvalune::IPtr<CIImage> imageByApplyingTransform(CGAffineTransform transform) const noexcept;
    Korvalune::IPtr<CIImage> imageByCroppingToRect(CGRect rect) const noexcept;
    /// This image drawn over `background`.
    Korvalune::IPtr<CIImage> imageByCompositingOverImage(const CIImage* background) const noexcept;

    /// For the filters and the context.
    static Korvalune::IPtr<CIImage> create(std::shared_ptr<const Recipe> recipe) noexcept;
    const std::shared_ptr<const Recipe>& recipe() const noexcept { return steps; }

private:
    explicit CIImage(std::shared_ptr<const Recipe> recipe);

    const std::shared_ptr<const Recipe> steps;
};
