/*
 * Sends graphics state to a CoreGraphics context and records the same values, so that they can be
 * compared, saved and sent again. The constructor leaves two saves on the context, and
 * saveGlobalState adds one for each entry of stateStack, so the context's saves and the stack have
 * to grow and shrink together. applyState sends the record again after the context has gone back
 * to an older state. An offscreen device does all this over a bitmap's pixels and reports the
 * change when it ends.
 */
#include "graphics/quartz/QDrawDevice.h"

#include "graphics/Conversions.h"
#include "graphics/quartz/ColorSpace.h"
#include "graphics/quartz/TextLine.h"

namespace Korvalune::Graphics {

namespace {

class QuartzOffscreenDrawDevice final : public QDrawDevice {
public:
    // Owner 0 keeps a QBitmap drawn here from caching a converted copy, and the null space selects
    // the default.
    QuartzOffscreenDrawDevice(IPtr<CGContext> context, IPtr<IQuartzBitmap> bitmap)
        : QDrawDevice(std::move(context), 0, nullptr), bitmap(std::move(bitmap)) {}

    // The drawing went past the bitmap's accessors, so the bitmap is told here; a QBitmap then
    // rebuilds its image at the next draw.
    ~QuartzOffscreenDrawDevice() override { bitmap->invalidate(); }

private:
    IPtr<IQuartzBitmap> bitmap;
};

} // namespace

QDrawDevice::QDrawDevice(IPtr<CGContext> target, uint64 cacheOwner, CGColorSpaceRef space)
    : ownedContext(std::move(target)), context(ownedContext.get()),
      colorSpace(share(space ? space : getDefaultColorSpace())), cacheOwner(cacheOwner) {
    // The first save keeps the host's state for our end, the second is what a widening clip goes back to.
    CGContextSaveGState(context);
    // Set before the second save, so that going back to it brings these colour spaces back too.
    CGContextSetFillColorSpace(context, colorSpace.get());
    CGContextSetStrokeColorSpace(context, colorSpace.get());
    CGContextSetShouldAntialias(context, false);
    CGContextSetTextMatrix(context, kUprightText);
    CGContextSaveGState(context);

    // The host may hand over a context that is already scaled or moved, so the record starts from
    // its real transform and not from identity.
    state.transform = fromCG(CGContextGetUserSpaceToDeviceSpaceTransform(context));
    state.clip = {fromCG(CGContextGetClipBoundingBox(context)), state.transform};
}

QDrawDevice::~QDrawDevice() {
    // Three saves left open by the host make five restores, which gives the context back in the
    // state it came with.
    for (size_t saves = stateStack.size() + 2; saves > 0; --saves)
        CGContextRestoreGState(context);
    CGContextSynchronize(context);
}

CGContextRef QDrawDevice::getCGContext() {
    return context;
}

IPtr<CGColor> QDrawDevice::createColor(Color color) {
    // Both are made once, in the default space, and shared by all devices. If that failed, the
    // colour is made in the device's own space.
    static const IPtr<CGColor> black = createCGColor(getDefaultColorSpace(), kBlack);
    static const IPtr<CGColor> white = createCGColor(getDefaultColorSpace(), kWhite);
    if (color == kBlack && black)
        return black;
    if (color == kWhite && white)
        return white;
    return createCGColor(colorSpace.get(), color);
}

void QDrawDevice::setStrokeColor(CGColorRef color) {
    strokeColor = color;
    CGContextSetStrokeColorWithColor(context, color);
}

void QDrawDevice::setFillColor(CGColorRef color) {
    fillColor = color;
    CGContextSetFillColorWithColor(context, color);
}

ResultCode QDrawDevice::setPenColor(Color color) {
    return guardedOperation([&] {
        state.penColor = color;
        return DrawDeviceBase::setPenColor(color);
    });
}

ResultCode QDrawDevice::setBrushColor(Color color) {
    return guardedOperation([&] {
        state.brushColor = color;
        return DrawDeviceBase::setBrushColor(color);
    });
}

ResultCode QDrawDevice::setPenWidth(double width) {
    return guardedOperation([&] {
        state.penWidth = width;
        CGContextSetLineWidth(context, width);
        return resultOk;
    });
}

ResultCode QDrawDevice::setDrawAntialiased(bool on) {
    return guardedOperation([&] {
        state.antialias = on;
        CGContextSetShouldAntialias(context, on);
        CGContextSetShouldSmoothFonts(context, on);
        return resultOk;
    });
}

ResultCode QDrawDevice::setLineStyle(const LineStyle& style) {
    return guardedOperation([&] {
        applyLineStyle(style, false);
        return resultOk;
    });
}

void QDrawDevice::applyLineStyle(const LineStyle& style, bool force) {
    const LineStyle& current = state.lineStyle;
    // The cast relies on LineStyle numbering its caps, and below its joins, as CoreGraphics does;
    // higher values are not sent.
    if ((force || style.cap != current.cap) && style.cap <= LineStyle::kCapSquare)
        CGContextSetLineCap(context, static_cast<CGLineCap>(style.cap));
    if ((force || style.join != current.join) && style.join <= LineStyle::kJoinBevel)
        CGContextSetLineJoin(context, static_cast<CGLineJoin>(style.join));
    if (force || !style.hasSameDashes(current)) {
        const auto dashes = style.dashes();
        // An empty list gives a count of 0, which CoreGraphics takes as a solid line.
        CGContextSetLineDash(context, dashes.empty() ? 0 : style.dashOffset, dashes.data(), dashes.size());
    }
    // Comes last, because current refers to this record; in a call from applyState, style does
    // too.
    state.lineStyle = style;
}

ResultCode QDrawDevice::concatTransformMatrix(const VTransform<double>& matrix) {
    return guardedOperation([&] {
        // The new matrix acts on points before the transform already in place, as in
        // CGContextConcatCTM; the record has to stay equal to the context.
        state.transform = state.transform * matrix;
        CGContextConcatCTM(context, toCG(matrix));
        return resultOk;
    });
}

ResultCode QDrawDevice::getTransformMatrix(VTransform<double>& matrix) {
    matrix = state.transform;
    return resultOk;
}

ResultCode QDrawDevice::setShadow(bool on, const VPoint<double>& offset, Color color, double blur) {
    return guardedOperation([&] {
        state.shadowOn = on;
        // Stays null when the shadow is switched off, and a null colour is what turns it off in
        // CoreGraphics. The recorded offset, blur and colour are kept.
        IPtr<CGColor> shadowColor;
        if (on) {
            state.shadowOffset = offset;
            state.shadowBlur = blur;
            state.shadowColor = color;
            shadowColor = createCGColor(colorSpace.get(), color);
        }
        CGContextSetShadowWithColor(context, {offset.x, offset.y}, blur, shadowColor.get());
        return resultOk;
    });
}

ResultCode QDrawDevice::saveGlobalState() {
    return guardedOperation([&] {
        // The copy goes first because it can throw; then no save of the context is left without a
        // partner.
        stateStack.push_back(state);
        // A save that the context could not make is undone here too, so that the host's restores still pair with
        // saves that both made.
        if (!ranWhole([&] { CGContextSaveGState(context); })) {
            CGContextRestoreGState(context);
            stateStack.pop_back();
        }
        return resultOk;
    });
}

ResultCode QDrawDevice::restoreGlobalState() {
    return guardedOperation([&] {
        // An unmatched restore stops here, so the constructor's two saves stay out of the host's
        // reach.
        if (stateStack.empty())
            return resultFalse;
        CGContextRestoreGState(context);
        state = std::move(stateStack.back());
        stateStack.pop_back();
        // Brings the record of the applied colours in line with what the context has gone back to.
        setBrushColor(state.brushColor);
        setPenColor(state.penColor);
        return resultOk;
    });
}

void QDrawDevice::applyState() {
    if (fillColor)
        CGContextSetFillColorWithColor(context, fillColor);
    if (strokeColor)
        CGContextSetStrokeColorWithColor(context, strokeColor);
    setPenWidth(state.penWidth);
    setDrawAntialiased(state.antialias);
    // Forced, since the record is compared with itself here and nothing would be sent.
    applyLineStyle(state.lineStyle, true);
    // The state gone back to may have had a shadow that has been switched off since.
    setShadow(state.shadowOn, state.shadowOffset, state.shadowColor, state.shadowBlur);
}

IPtr<IDrawDevice> createQuartzDrawDevice(CGContextRef context, uint64 cacheOwner, CGColorSpaceRef colorSpace) {
    return context ? makeOwned<QDrawDevice>(share(context), cacheOwner, colorSpace) : nullptr;
}

IPtr<IDrawDevice> createQuartzOffscreenDrawDevice(IBitmap* bitmap) {
    auto target = query<IQuartzBitmap>(bitmap);
    if (!target)
        return nullptr;
    // Has to come before createBitmapContext, which gives null for a QBitmap without pixels.
    target->ensurePixels();
    auto context = adopt(target->createBitmapContext());
    return context ? makeOwned<QuartzOffscreenDrawDevice>(std::move(context), std::move(target)) : nullptr;
}

} // namespace Korvalune::Graphics
