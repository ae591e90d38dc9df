/*
 * Stands in for a drawing device and records what is drawn on it: a drawing or state call adds a
 * command to the model and, unless the device is in record-only mode, goes on to the target as
 * well. perform and performExtension hold that order for most calls; drawBitmapExt2 and fillMesh
 * look up the target's interface first. Paths, fonts, bitmaps, gradients, line styles and batches
 * are turned into indexes by one table per kind, and the model stores these numbers. Measuring
 * calls and the creation of batches go to the target without a record.
 */
#include "graphics/recorder/device/RecordDevice.h"

#include "graphics/IFastBatches.h"
#include "graphics/IFont.h"
#include "graphics/recorder/device/FastBatchInterlayers.h"
#include "platform/foundation/Guarded.h"

namespace Korvalune::Graphics {

IPtr<IDrawRecorder> RecordDevice::create(IDrawDevice* target, FUnknown* factory, const VSize<double>& size,
                                         bool recordOnly) {
    return makeOwned<RecordDevice>(target, factory, size, recordOnly);
}

RecordDevice::RecordDevice(IDrawDevice* target, FUnknown* factory, const VSize<double>& size, bool recordOnly)
    : target(share(target)), factory(share(factory)), recordOnly(recordOnly), model(Recorder::ModelContext::create()) {
    model.setDocumentSize(size);
}

ResultCode RecordDevice::queryInterface(const UidBytes& id, void** object) {
    // The order of the checks decides the answer: no target comes first, then text, then what the
    // target lacks, and a null object is found out after those.
    if (!target)
        return resultNotInitialized;
    // Text at a point cannot be recorded, whatever the target offers.
    if (id == ITextDevice::iid)
        return resultNoInterface;
    // Every interface is offered only when the target has it too.
    void* targets = nullptr;
    if (const ResultCode answer = target->queryInterface(id, &targets); answer != resultOk)
        return answer;
    // The query is made just to learn whether the target has the interface, so the reference it
    // yields goes back at once. The caller gets a pointer to this recorder and not to the target,
    // or its calls would miss the record.
    if (targets)
        static_cast<FUnknown*>(targets)->release();
    if (!object)
        return resultInvalidArgument;
    // The interfaces can sit at different addresses inside the object, so the pointer must be cast
    // to the exact base before it is stored as void. FUnknown is answered through IDrawRecorder,
    // which gives the object a single identity.
    if (id == IDrawRecorder::iid || id == FUnknown::iid)
        *object = static_cast<IDrawRecorder*>(this);
    else if (id == IDrawDeviceExt1::iid)
        *object = static_cast<IDrawDeviceExt1*>(this);
    else if (id == IDrawDeviceExt2::iid)
        *object = static_cast<IDrawDeviceExt2*>(this);
    else if (id == IDrawDeviceGradient::iid)
        *object = static_cast<IDrawDeviceGradient*>(this);
    else if (id == IDrawDeviceMesh::iid)
        *object = static_cast<IDrawDeviceMesh*>(this);
    else {
        *object = nullptr;
        return resultNoInterface;
    }
    addRef();
    return resultOk;
}

template <typename Record, typename Forward>
ResultCode RecordDevice::perform(Record record, Forward forward) {
    if (!target)
        return resultNotInitialized;
    // Recording comes first, so when it runs out of memory the target is not called. A call that
    // the target then rejects stays in the record, since nothing takes the command back.
    return guarded([&] {
        record();
        return recordOnly ? resultOk : forward(*target);
    });
}

template <typename Extension, typename Record, typename Forward>
ResultCode RecordDevice::performExtension(Record record, Forward forward) {
    return perform(record, [&](IDrawDevice& device) {
        // The interface is looked up when forwarding, after the command has been added. In
        // record-only mode it is therefore not looked up at all, and the call succeeds even on a
        // target without the interface.
        const IPtr<Extension> extension = query<Extension>(&device);
        return extension ? forward(*extension) : resultNotImplemented;
    });
}

ResultCode RecordDevice::drawLine(const VPoint<double>& start, const VPoint<double>& end) {
    return perform([&] { model.addDrawLine(start, end); },
                   [&](IDrawDevice& device) { return device.drawLine(start, end); });
}

ResultCode RecordDevice::drawRect(const VRect<double>& rect, DrawMode mode) {
    return perform([&] { model.addDrawRect(rect, mode); },
                   [&](IDrawDevice& device) { return device.drawRect(rect, mode); });
}

ResultCode RecordDevice::drawEllipse(const VRect<double>& rect, DrawMode mode) {
    return perform([&] { model.addDrawEllipse(rect, mode); },
                   [&](IDrawDevice& device) { return device.drawEllipse(rect, mode); });
}

ResultCode RecordDevice::drawPath(IGraphicsPath* path, DrawMode drawMode, const VTransform<double>* matrix) {
    // The model gets an index for the path and the target gets the path itself. indexOf runs as
    // part of recording, so the path is given its index in record-only mode too.
    return perform([&] { model.addDrawPath(paths.indexOf(path), drawMode, matrix); },
                   [&](IDrawDevice& device) { return device.drawPath(path, drawMode, matrix); });
}

ResultCode RecordDevice::drawString(const char16* string, const VRect<double>& rect, IFontFace* font, Color color,
                                    TextAlignment alignment) {
    return perform([&] { model.addDrawString(string, rect, fonts.indexOf(font), color, alignment); },
                   [&](IDrawDevice& device) { return device.drawString(string, rect, font, color, alignment); });
}

ResultCode RecordDevice::drawBitmap(IBitmap* bitmap, const VRect<double>& sourceRect, const VPoint<double>& destPoint,
                                    double alpha) {
    return perform([&] { model.addDrawBitmap(bitmaps.indexOf(bitmap), sourceRect, destPoint, alpha); },
                   [&](IDrawDevice& device) { return device.drawBitmap(bitmap, sourceRect, destPoint, alpha); });
}

ResultCode RecordDevice::drawBitmapStretched(IBitmap* bitmap, const VRect<double>& destRect, double alpha) {
    return perform([&] { model.addDrawBitmapStreched(bitmaps.indexOf(bitmap), destRect, alpha); },
                   [&](IDrawDevice& device) { return device.drawBitmapStretched(bitmap, destRect, alpha); });
}

ResultCode RecordDevice::clearRect(const VRect<double>& rect) {
    return perform([&] { model.addClearRect(rect); }, [&](IDrawDevice& device) { return device.clearRect(rect); });
}

ResultCode RecordDevice::setDrawAntialiased(bool state) {
    return perform([&] { model.addSetDrawAntialiased(state); },
                   [&](IDrawDevice& device) { return device.setDrawAntialiased(state); });
}

ResultCode RecordDevice::setPenColor(Color color) {
    return perform([&] { model.addSetPenColor(color); },
                   [&](IDrawDevice& device) { return device.setPenColor(color); });
}

ResultCode RecordDevice::setPenWidth(double width) {
    return perform([&] { model.addSetPenWidth(width); },
                   [&](IDrawDevice& device) { return device.setPenWidth(width); });
}

ResultCode RecordDevice::setLineStyle(const LineStyle& style) {
    return perform([&] { model.addSetLineStyle(lineStyles.indexOf(style)); },
                   [&](IDrawDevice& device) { return device.setLineStyle(style); });
}

ResultCode RecordDevice::setBrushColor(Color color) {
    return perform([&] { model.addSetBrushColor(color); },
                   [&](IDrawDevice& device) { return device.setBrushColor(color); });
}

ResultCode RecordDevice::concatTransformMatrix(const VTransform<double>& matrix) {
    return perform([&] { model.addConcatTransformMatrix(matrix); },
                   [&](IDrawDevice& device) { return device.concatTransformMatrix(matrix); });
}

ResultCode RecordDevice::setClip(const VRect<double>& rect) {
    return perform(
        [&] {
            // bounds is updated while recording, so record-only mode tracks it too. Clips of (0,
            // 0, 0, 0), (10, 20, 300, 200) and (0, 0, 50, 50) leave it at (10, 20, 300, 200): the
            // first changes nothing, the second ends the all-zero state, and the third no longer
            // meets the test.
            model.addSetClip(rect);
            // The first clip that is not all zeros gives the bounds.
            if (bounds.x == 0 && bounds.y == 0 && bounds.width == 0 && bounds.height == 0)
                bounds = rect;
        },
        [&](IDrawDevice& device) { return device.setClip(rect); });
}

ResultCode RecordDevice::saveGlobalState() {
    return perform([&] { model.addSaveGlobalState(); }, [&](IDrawDevice& device) { return device.saveGlobalState(); });
}

ResultCode RecordDevice::restoreGlobalState() {
    return perform([&] { model.addRestoreGlobalState(); },
                   [&](IDrawDevice& device) { return device.restoreGlobalState(); });
}

IFastLines* RecordDevice::createFastLines(int32 capacity) {
    if (!target)
        return nullptr;
    // The target's batch is made even in record-only mode, because the interlayer needs one to
    // wrap, and no command is recorded until the batch is drawn. adopt takes over the reference
    // that the target returned.
    IPtr<IFastLines> made = adopt(target->createFastLines(capacity));
    if (!made)
        return nullptr;
    // detach gives the caller the reference to the new interlayer, so the caller must release it.
    return guarded([&] { return createFastLinesInterlayer(std::move(made)).detach(); });
}

ResultCode RecordDevice::drawFastLines(IFastLines* lines) {
    // The same interlayer goes to the index table and to the target. The target can still find its
    // own batch behind it, as the interlayer's queryInterface passes other ids on.
    return perform([&] { model.addDrawFastLines(fastLines.indexOf(lines)); },
                   [&](IDrawDevice& device) { return device.drawFastLines(lines); });
}

IFastRects* RecordDevice::createFastRects(int32 capacity) {
    if (!target)
        return nullptr;
    IPtr<IFastRects> made = adopt(target->createFastRects(capacity));
    if (!made)
        return nullptr;
    return guarded([&] { return createFastRectsInterlayer(std::move(made)).detach(); });
}

ResultCode RecordDevice::drawFastRects(IFastRects* rects, DrawMode drawMode) {
    // The mode belongs to the draw and not to the batch, so one batch can be drawn twice with
    // different modes.
    return perform([&] { model.addDrawFastRects(fastRects.indexOf(rects), drawMode); },
                   [&](IDrawDevice& device) { return device.drawFastRects(rects, drawMode); });
}

ResultCode RecordDevice::getFontMetrics(IFontFace* font, FontMetrics& metrics) {
    // Font measures come straight from the target, in record-only mode as well, and asking for
    // them records nothing.
    return target ? target->getFontMetrics(font, metrics) : resultNotInitialized;
}

ResultCode RecordDevice::getStringWidth(IFontFace* font, const char16* string, double& width) {
    return target ? target->getStringWidth(font, string, width) : resultNotInitialized;
}

ResultCode RecordDevice::getStringBounds(IFontFace* font, const char16* string, VRect<double>& bounds) {
    // This bounds is the output parameter, which hides the recorder's own bounds that setClip
    // keeps.
    return target ? target->getStringBounds(font, string, bounds) : resultNotInitialized;
}

ResultCode RecordDevice::fillRectWithBitmap(const VRect<double>& destRect, IBitmap* bitmap, double alpha) {
    return performExtension<IDrawDeviceExt1>(
        [&] { model.addFillRectWithBitmap(destRect, bitmaps.indexOf(bitmap), alpha); },
        [&](IDrawDeviceExt1& device) { return device.fillRectWithBitmap(destRect, bitmap, alpha); });
}

ResultCode RecordDevice::setClippingMask(IBitmap* bitmap, const VRect<double>& target, IGraphicsPath* path,
                                         bool pathEvenOdd) {
    // Inside this method target is the rectangle parameter and hides the member of that name, so
    // the forwarding lambda works on the device it is handed.
    return performExtension<IDrawDeviceExt1>(
        [&] { model.addSetClippingMask(bitmaps.indexOf(bitmap), target, paths.indexOf(path), pathEvenOdd); },
        [&](IDrawDeviceExt1& device) { return device.setClippingMask(bitmap, target, path, pathEvenOdd); });
}

ResultCode RecordDevice::drawLinearGradient(IGraphicsPath* path, IGradient* gradient, const VPoint<double>& startPoint,
                                            const VPoint<double>& endPoint, const VTransform<double>* matrix,
                                            DrawMode drawMode, double opacity) {
    return performExtension<IDrawDeviceGradient>(
        [&] {
            model.addDrawLinearGradient(paths.indexOf(path), gradients.indexOf(gradient), startPoint, endPoint, matrix,
                                        drawMode, opacity);
        },
        [&](IDrawDeviceGradient& device) {
            return device.drawLinearGradient(path, gradient, startPoint, endPoint, matrix, drawMode, opacity);
        });
}

ResultCode RecordDevice::drawRadialGradient(IGraphicsPath* path, IGradient* gradient, const VPoint<double>& centerPoint,
                                            const VPoint<double>& innerPoint, const VTransform<double>* matrix,
                                            DrawMode drawMode, double radius, double opacity) {
    return performExtension<IDrawDeviceGradient>(
        [&] {
            // The matrix may be null on both ways: the model then stores a cleared flag, and the
            // target gets the null pointer as it came.
            model.addDrawRadialGradient(paths.indexOf(path), gradients.indexOf(gradient), centerPoint, innerPoint,
                                        matrix, drawMode, radius, opacity);
        },
        [&](IDrawDeviceGradient& device) {
            return device.drawRadialGradient(path, gradient, centerPoint, innerPoint, matrix, drawMode, radius,
                                             opacity);
        });
}

ResultCode RecordDevice::getTransformMatrix(VTransform<double>& matrix) {
    const IPtr<IDrawDeviceExt2> extension = query<IDrawDeviceExt2>(target);
    return extension ? extension->getTransformMatrix(matrix) : resultNotImplemented;
}

ResultCode RecordDevice::drawBitmapExt2(IBitmap* bitmap, const VRect<double>& sourceRect,
                                        const VPoint<double>& destPoint, double scaleFactor, double alpha) {
    // The interface is looked up before recording, unlike in performExtension, so a target without
    // it leaves no command behind, in record-only mode as well.
    const IPtr<IDrawDeviceExt2> extension = query<IDrawDeviceExt2>(target);
    if (!extension)
        return resultNotImplemented;
    return guarded([&] {
        model.addDrawBitmapExt2(bitmaps.indexOf(bitmap), sourceRect, destPoint, scaleFactor, alpha);
        return recordOnly ? resultOk : extension->drawBitmapExt2(bitmap, sourceRect, destPoint, scaleFactor, alpha);
    });
}

ResultCode RecordDevice::fillMesh(const float* coordinates, uint32 count) {
    const IPtr<IDrawDeviceMesh> extension = query<IDrawDeviceMesh>(target);
    if (!extension)
        return resultNotImplemented;
    // Checked before recording, because addFillMesh copies count floats from the pointer. Null
    // with count 0 passes and records an empty mesh; null with count 6 is refused and leaves the
    // model as it was.
    if (!coordinates && count > 0)
        return resultInvalidArgument;
    return guarded([&] {
        model.addFillMesh(coordinates, count);
        return recordOnly ? resultOk : extension->fillMesh(coordinates, count);
    });
}

} // namespace Korvalune::Graphics
