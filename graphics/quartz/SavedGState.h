#pragma once

#include "platform/drawing/CGContext.h"

namespace Korvalune::Graphics {

/// Undoes, at the end of a scope, what was set on a context within it.
class SavedGState {
public:
    explicit SavedGState(CGContextRef context) : context(context) { CGContextSaveGState(context); }
    SavedGState(const SavedGState&) = delete;
    SavedGState& operator=(const SavedGState&) = delete;
    ~SavedGState() { CGContextRestoreGState(context); }

private:
    CGContextRef context;
};

/// Images are drawn with y growing upwards, under `CGContextScaleCTM(context, 1, -1)`. This is a rectangle there.
constexpr CGRect flipped(const CGRect& rect) {
    return {{rect.origin.x, -rect.origin.y - rect.size.height}, rect.size};
}

} // namespace Korvalune::Graphics
