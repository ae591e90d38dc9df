/*
 * Replays a recording on a device. `RecordPlayer::play` checks its arguments and builds a `Replay`
 * for that one call, which runs the commands in order, closes the saves left open and, if asked,
 * draws the collected clips on top. Each command is checked against its reflected type and its
 * indexes against the lists before the device is called; one that fails is skipped and the replay
 * goes on. Commands for optional device interfaces are skipped where the device lacks them, while
 * batches fall back to single calls.
 */
#include "graphics/recorder/playback/RecordPlayer.h"

#include "base/FUnknownImpl.h"
#include "graphics/IFastBatches.h"
#include "graphics/recorder/storage/DrawData.h"
#include "graphics/recorder/storage/TextConversion.h"
#include "platform/foundation/Guarded.h"

#include <limits>
#include <optional>

namespace Korvalune::Graphics {
namespace {

using namespace Recorder;

// The pen and brush colours with which `drawClipOverlay` marks the collected clips.
constexpr Color kClipFrameColor = 0xFFFF0000;
constexpr Color kClipFillColor = 0x1400FF00;

/// A stored draw mode is passed as its low byte, read as a signed number.
DrawMode toDrawMode(DrawMode stored) {
    // 0x102 gives 2, and 0x1FF gives -1, since its low byte 0xFF is read as signed.
    return static_cast<int8>(stored & 0xFF);
}

/// The entry at a command's index; nothing when the index lies beyond the list, whose entry may be null.
template <typename T>
std::optional<T*> entryAt(const ResourceList<T>& list, uint64 index) {
    // Keeps two cases apart: no value means that the command must be skipped, while a null pointer
    // is a resource that was null and is passed on. With 3 entries, index 2 gives the last and
    // index 3 gives no value.
    if (index >= list.size())
        return std::nullopt;
    // Borrowed; the list keeps the reference.
    return list[index].get();
}

/// The resource of a document's list at a position; null when the list is missing or too short.
template <typename List>
auto* resourceAt(const IPtr<List>& list, uint64 index) {
    // Here a missing entry and a null one look the same, and callers skip the command for both.
    return list && index < list->count() ? list->items()[index].get() : nullptr;
}

// The device's optional interfaces, queried once per replay and not for each command. A null
// member means that the device lacks the interface.
struct Extensions {
    explicit Extensions(IDrawDevice& device)
        : ext1(query<IDrawDeviceExt1>(&device)), ext2(query<IDrawDeviceExt2>(&device)),
          gradient(query<IDrawDeviceGradient>(&device)), mesh(query<IDrawDeviceMesh>(&device)) {}

    IPtr<IDrawDeviceExt1> ext1;
    IPtr<IDrawDeviceExt2> ext2;
    IPtr<IDrawDeviceGradient> gradient;
    IPtr<IDrawDeviceMesh> mesh;
};

VTransform<double> currentTransform(IDrawDeviceExt2& ext2) {
    // Starts as the identity, which remains the answer if the device does not write to it.
    VTransform<double> matrix{1, 0, 0, 1, 0, 0};
    ext2.getTransformMatrix(matrix);
    return matrix;
}

/// One `play`: the device, the data's contents and what the played commands leave behind.
class Replay {
public:
    // Dereferences the document, so the caller must have made sure that there is one. The lists
    // are kept as references, so `data` has to outlive this object.
    Replay(IDrawDevice& device, IDrawDataPrivate& data, bool collectClips)
        : device(device), extensions(device), document(*data.getDocument()), bitmaps(data.getBitmaps()),
          fonts(data.getFonts()), paths(data.getPaths()), gradients(data.getGradients()), collectClips(collectClips) {}

    void run(uint32 maxCommands) {
        if (!document.commands)
            return;
        // A device that records into this very document makes the list grow while it plays: the commands played
        // are those it held at the start, each held while it plays.
        const auto& commands = document.commands->items();
        // With 10 commands and a `maxCommands` of 4, four are played; with a limit of 50, all ten.
        const size_t count = std::min<size_t>(commands.size(), maxCommands);
        // Goes by index because growth of the list during play could invalidate iterators.
        for (size_t played = 0; played < count; ++played) {
            const IPtr<Command> command = commands[played];
            play(*command);
        }
        // Balances saves without a restore, as when `maxCommands` ends the replay between the two:
        // after two open saves, the device gets two restores. This precedes the overlay, so that
        // it does not start from a state the recording left open.
        for (; depth > 0; --depth)
            device.restoreGlobalState();
        // The list stays empty unless clips are being collected, so the flag need not be tested
        // again.
        if (!clips.empty())
            drawClipOverlay();
    }

private:
    /// The command as the class that its kind names; null when it is not one.
    template <typename T>
    static const T* as(const Command& command) {
        // The kind alone does not justify the cast, since a plain `Command` may carry any kind.
        // The entity is tested first, so the type is asked only of an object linked to one.
        if (!command.getEntity() || !command.getType().hasBase(RTK::typeIdOf<T>()))
            return nullptr;
        return static_cast<const T*>(&command);
    }

    template <typename T, typename Play>
    void with(const Command& command, Play play) {
        // A command whose class does not fit its kind is passed over silently.
        if (const T* typed = as<T>(command))
            play(*typed);
    }

    void play(const Command& command) {
        // Names every kind and has no default, so a compiler can warn when a new kind has no case.
        switch (command.kind) {
        case CommandKind::drawLine:
            return with<DrawLine>(command, [&](const DrawLine& c) { device.drawLine(c.start, c.end); });
        case CommandKind::drawRect:
            return with<DrawRect>(command, [&](const DrawRect& c) { device.drawRect(c.rect, toDrawMode(c.mode)); });
        case CommandKind::drawEllipse:
            return with<DrawEllipse>(command,
                                     [&](const DrawEllipse& c) { device.drawEllipse(c.rect, toDrawMode(c.mode)); });
        case CommandKind::drawPath:
            return with<DrawPath>(command, [&](const DrawPath& c) {
                // Tests whether the position exists, not whether the path is null; a null path
                // still goes to the device. The other uses of `entryAt` below work the same way.
                if (const auto path = entryAt(paths, c.path))
                    device.drawPath(*path, toDrawMode(c.drawMode), c.useMatrix ? &c.matrix : nullptr);
            });
        case CommandKind::drawString:
            return with<DrawString>(command, [&](const DrawString& c) {
                // The UTF-16 text is a temporary that lives until `drawString` returns.
                if (const auto font = entryAt(fonts, c.fontID))
                    device.drawString(toUtf16(c.string).c_str(), c.rect, *font, c.color.toColor(), c.alignment);
            });
        case CommandKind::drawBitmap:
            return with<DrawBitmap>(command, [&](const DrawBitmap& c) {
                if (const auto bitmap = entryAt(bitmaps, c.bitmapID))
                    device.drawBitmap(*bitmap, c.sourceRect, c.destPoint, c.alpha);
            });
        case CommandKind::drawBitmapStreched:
            return with<DrawBitmapStreched>(command, [&](const DrawBitmapStreched& c) {
                if (const auto bitmap = entryAt(bitmaps, c.bitmapID))
                    device.drawBitmapStretched(*bitmap, c.destRect, c.alpha);
            });
        case CommandKind::clearRect:
            return with<ClearRect>(command, [&](const ClearRect& c) { device.clearRect(c.rect); });
        case CommandKind::setDrawAntialiased:
            return with<SetDrawAntialiased>(command,
                                            [&](const SetDrawAntialiased& c) { device.setDrawAntialiased(c.state); });
        case CommandKind::setPenColor:
            return with<SetPenColor>(command, [&](const SetPenColor& c) { device.setPenColor(c.color.toColor()); });
        case CommandKind::setPenWidth:
            return with<SetPenWidth>(command, [&](const SetPenWidth& c) { device.setPenWidth(c.width); });
        case CommandKind::setLineStyle:
            return with<SetLineStyle>(command, [&](const SetLineStyle& c) {
                // Taken from the document, whose styles need no rebuilding. A position beyond the
                // end leaves the style as it was.
                if (const LineStyleDesc* style = resourceAt(document.lineStyles, c.styleID))
                    device.setLineStyle(style->style);
            });
        case CommandKind::setBrushColor:
            return with<SetBrushColor>(command,
                                       [&](const SetBrushColor& c) { device.setBrushColor(c.color.toColor()); });
        case CommandKind::concatTransformMatrix:
            return with<ConcatTransformMatrix>(
                command, [&](const ConcatTransformMatrix& c) { device.concatTransformMatrix(c.matrix); });
        case CommandKind::setClip:
            return with<SetClip>(command, [&](const SetClip& c) {
                // The rectangle is collected under the transform in force now; a later concat or
                // restore may change it.
                device.setClip(c.rect);
                if (collectClips)
                    collectClip(c.rect);
            });
        case CommandKind::saveGlobalState:
            // Needs no cast, as the command has no fields.
            device.saveGlobalState();
            ++depth;
            return;
        case CommandKind::restoreGlobalState:
            // A restore that no save of the recording matches would pop a state that the host saved.
            if (depth > 0) {
                device.restoreGlobalState();
                --depth;
            }
            return;
        case CommandKind::drawFastLines:
            return with<DrawFastLines>(command, [&](const DrawFastLines& c) {
                if (const FastLines* lines = resourceAt(document.fastLines, c.linesID))
                    drawFastLines(*lines);
            });
        case CommandKind::drawFastRects:
            return with<DrawFastRects>(command, [&](const DrawFastRects& c) {
                if (const FastRects* rects = resourceAt(document.fastRects, c.rectsID))
                    drawFastRects(*rects, toDrawMode(c.drawMode));
            });
        case CommandKind::fillRectWithBitmap:
            return with<FillRectWithBitmap>(command, [&](const FillRectWithBitmap& c) {
                // `bitmap` is true for a null entry too; only a position beyond the list or a
                // missing interface skips the call.
                if (const auto bitmap = entryAt(bitmaps, c.bitmapID); bitmap && extensions.ext1)
                    extensions.ext1->fillRectWithBitmap(c.destRect, *bitmap, c.alpha);
            });
        case CommandKind::setClippingMask:
            return with<SetClippingMask>(command, [&](const SetClippingMask& c) {
                const auto bitmap = entryAt(bitmaps, c.bitmapID);
                const auto path = entryAt(paths, c.pathID);
                // A mask of a bitmap alone passes this test, because its path is an existing null
                // entry. If either position is out of range, the mask in force stays.
                if (bitmap && path && extensions.ext1)
                    extensions.ext1->setClippingMask(*bitmap, c.target, *path, c.pathEvenOdd);
            });
        case CommandKind::drawLinearGradient:
            return with<DrawLinearGradient>(command, [&](const DrawLinearGradient& c) {
                const auto path = entryAt(paths, c.pathID);
                const auto gradient = entryAt(gradients, c.gradientID);
                if (path && gradient && extensions.gradient)
                    extensions.gradient->drawLinearGradient(*path, *gradient, c.startPoint, c.endPoint,
                                                            c.useMatrix ? &c.matrix : nullptr, toDrawMode(c.drawMode),
                                                            c.opacity);
            });
        case CommandKind::drawRadialGradient:
            return with<DrawRadialGradient>(command, [&](const DrawRadialGradient& c) {
                const auto path = entryAt(paths, c.pathID);
                const auto gradient = entryAt(gradients, c.gradientID);
                if (path && gradient && extensions.gradient)
                    extensions.gradient->drawRadialGradient(*path, *gradient, c.centerPoint, c.innerPoint,
                                                            c.useMatrix ? &c.matrix : nullptr, toDrawMode(c.drawMode),
                                                            c.radius, c.opacity);
            });
        case CommandKind::drawBitmapExt2:
            return with<DrawBitmapExt2>(command, [&](const DrawBitmapExt2& c) {
                if (const auto bitmap = entryAt(bitmaps, c.bitmapID); bitmap && extensions.ext2)
                    extensions.ext2->drawBitmapExt2(*bitmap, c.sourceRect, c.destPoint, c.scaleFactor, c.alpha);
            });
        case CommandKind::fillMesh:
            return with<FillMesh>(command, [&](const FillMesh& c) {
                // The count is in numbers, not corners or triangles: two triangles give 12.
                if (extensions.mesh)
                    extensions.mesh->fillMesh(c.coordinates.data(), static_cast<uint32>(c.coordinates.size()));
            });
        case CommandKind::none:
            return;
        }
    }

    // The batch takes a signed 32-bit capacity. Only that number is limited; the loops still add
    // every element.
    static int32 capacityFor(size_t count) {
        return static_cast<int32>(std::min<size_t>(count, std::numeric_limits<int32>::max()));
    }

    void drawFastLines(const FastLines& lines) {
        // A device may return no batch, in which case the lines are drawn one by one with the same
        // pen.
        if (const IPtr<IFastLines> batch = adopt(device.createFastLines(capacityFor(lines.lines.size())))) {
            for (const IPtr<LineDesc>& line : lines.lines)
                batch->addLine(line->start, line->end);
            device.drawFastLines(batch.get());
        } else {
            for (const IPtr<LineDesc>& line : lines.lines)
                device.drawLine(line->start, line->end);
        }
    }

    // Like `drawFastLines`, with the draw mode passed on whether the device makes a batch or not.
    void drawFastRects(const FastRects& rects, DrawMode drawMode) {
        if (const IPtr<IFastRects> batch = adopt(device.createFastRects(capacityFor(rects.rects.size())))) {
            for (const IPtr<RectDesc>& rect : rects.rects)
                batch->addRect(rect->rect);
            device.drawFastRects(batch.get(), drawMode);
        } else {
            for (const IPtr<RectDesc>& rect : rects.rects)
                device.drawRect(rect->rect, drawMode);
        }
    }

    /// In device space when the device tells its transform. Only two corners are mapped.
    void collectClip(const VRect<double>& rect) {
        // Without the interface there is no transform to map with, so the rectangle is kept in the
        // recording's coordinates, and the overlay applies no inverse either.
        if (!extensions.ext2)
            return clips.push_back(rect);
        // With scale 2 and offset (10, 0), the rectangle {5, 5, 20, 10} has the corners (5, 5) and
        // (25, 15). They map to (20, 10) and (60, 30), so {20, 10, 40, 20} is stored.
        const VTransform<double> map = currentTransform(*extensions.ext2);
        const VPoint<double> first = map({rect.x, rect.y});
        const VPoint<double> second = map({rect.x + rect.width, rect.y + rect.height});
        clips.push_back({first.x, first.y, second.x - first.x, second.y - first.y});
    }

    void drawClipOverlay() {
        // Keeps the clip, pen, brush and transform set below from reaching the host; the restore
        // at the end undoes them.
        device.saveGlobalState();
        // Set before the inverse is applied, so the recording's area is still placed by the host's
        // transform.
        device.setClip({0, 0, document.size.width, document.size.height});
        device.setPenColor(kClipFrameColor);
        device.setBrushColor(kClipFillColor);
        device.setPenWidth(1);
        device.setDrawAntialiased(false);
        if (extensions.ext2) {
            // The clips are in device space, so the current transform has to be cancelled. For
            // scale 2 and offset (10, 0) the determinant is 4 and the inverse has scale 0.5 and
            // offset (-5, 0), which takes (20, 10) back to (5, 5). A determinant of 0 has no
            // inverse, and the identity avoids the division by zero.
            const auto [m0, m1, m2, m3, m4, m5] = currentTransform(*extensions.ext2);
            const double det = m0 * m3 - m1 * m2;
            const VTransform<double> inverse =
                det == 0 ? VTransform<double>{1, 0, 0, 1, 0, 0} : VTransform<double>{m3 / det,
                                                                                     -m1 / det,
                                                                                     -m2 / det,
                                                                                     m0 / det,
                                                                                     (m1 * m5 - m3 * m4) / det,
                                                                                     (m2 * m4 - m0 * m5) / det};
            // Together with the transform in force this gives the identity, so the mapped
            // rectangles land where they were collected.
            device.concatTransformMatrix(inverse);
        }
        for (const VRect<double>& clip : clips)
            device.drawRect(clip, kFillAndFrame);
        device.restoreGlobalState();
    }

    IDrawDevice& device;
    const Extensions extensions;
    // Read live rather than copied: a device that records into it can add to its lists during the
    // replay.
    const Document& document;
    const ResourceList<IBitmap>& bitmaps;
    const ResourceList<IFontFace>& fonts;
    const ResourceList<IGraphicsPath>& paths;
    const ResourceList<IGradient>& gradients;
    const bool collectClips;
    // Saves played and not yet restored. It is lowered only while above 0, so it cannot become
    // negative.
    int64 depth = 0;
    // Collected in order of play; clips set more than once are drawn more than once.
    std::vector<VRect<double>> clips;
};

class RecordPlayer final : public Implements<Directly<IDrawPlayer>> {
public:
    ResultCode play(IDrawDevice* device, IDrawData* data, uint32 maxCommands, uint32 flags) override {
        // Holds the draw data for the whole call, as `Replay` only refers to its lists. An
        // `IDrawData` that does not offer the private interface is refused.
        const IPtr<IDrawDataPrivate> contents = query<IDrawDataPrivate>(data);
        if (!contents || !device)
            return resultInvalidArgument;
        // A draw data that was never filled has nothing to play.
        if (!contents->getDocument())
            return resultOk;
        return guarded([&] {
            // A `maxCommands` of 0 plays nothing and still gives `resultOk`. Skipped commands do
            // not change the result either.
            Replay(*device, *contents, (flags & kShowClips) != 0).run(maxCommands);
            return resultOk;
        });
    }
};

} // namespace

// The player has no state of its own between calls; what a replay needs lives in `Replay`.
IPtr<IDrawPlayer> createRecordPlayer() {
    return makeOwned<RecordPlayer>();
}

} // namespace Korvalune::Graphics
