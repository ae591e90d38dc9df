#pragma once

#include "base/FUnknownImpl.h"
#include "graphics/IGraphicsPath.h"
#include "graphics/IQuartz.h"

#include <optional>

namespace Korvalune::Graphics {

class IFontFace;

/// The identity of a path's shape. Points count from the path's first, so a shape hashes alike wherever it lies.
struct ShapeHash {
    void foldPoint(const VPoint<double>& point);

    uint64 value = 0;
    std::optional<VPoint<double>> reference;
};

/// The one path class, of both backends.
class QuartzGraphicsPath final
    : public Implements<Directly<IGraphicsPath, IGraphicsPathIterator, IQuartzGraphicsPath>> {
public:
    explicit QuartzGraphicsPath(IPtr<CGPath> path) : path(std::move(path)) {}

    IGraphicsPathAccessor* createAccessor() override;
    ResultCode getBounds(VRect<double>& bounds) override;
    IGraphicsPath* createTransformed(const VTransform<double>& matrix) override;

    ResultCode iterate(IGraphicsPathAccessor* accessor) override;

    CGMutablePathRef getCGPath() override { return path.get(); }
    uint64 getHash() override { return hash.value; }

private:
    friend class QuartzGraphicsPathAccessor;

    IPtr<CGPath> path;
    ShapeHash hash;
};

IPtr<QuartzGraphicsPath> createQuartzGraphicsPath();

/// The outlines of a line of text; null for a null text or a font that is not the library's.
IPtr<QuartzGraphicsPath> createQuartzTextPath(const char16* text, IFontFace* font);

} // namespace Korvalune::Graphics
