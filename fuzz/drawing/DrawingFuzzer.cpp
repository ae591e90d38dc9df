// Reads any bytes as a sequence of drawing calls, with arbitrary numbers, on an offscreen Quartz device: the device,
// its extensions, batches, paths, gradients, fonts and strings. Each call takes one byte to choose it and then its
// arguments; the sequence ends with the bytes. Arguments are read into a tuple first, whose braces fix the order in
// which they are read, so that an input means the same calls whichever compiler built this.

#include "graphics/IBitmapFactory.h"
#include "graphics/IDrawDevice.h"
#include "graphics/IFactory.h"
#include "graphics/IFastBatches.h"
#include "graphics/IFont.h"
#include "graphics/IGradient.h"
#include "graphics/IGraphicsPath.h"
#include "graphics/IQuartz.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

using namespace Korvalune;
using namespace Korvalune::Graphics;

namespace {

constexpr double kCanvasSize = 48;
constexpr double kImageSize = 6;
constexpr double kMaxBlur = 12;
/// Bounds what one input may ask for, so that a run measures the library and not the allocator.
constexpr uint32_t kMaxBatch = 4096, kMaxStops = 16, kMaxMeshFloats = 96, kMaxText = 24, kMaxFigureSteps = 24,
                   kMaxPathCopies = 8;

/// Hands out the input's bytes; past the end it gives zeros.
class Reader {
public:
    // Borrows the bytes, which must outlive the reader.
    Reader(const uint8_t* data, size_t size) : data(data), left(size) {}

    bool empty() const { return left == 0; }

    // Zeros past the end let a call that began with too few bytes still finish with definite
    // arguments. They do not end a loop by themselves, so the callers' loops run to a count read
    // beforehand.
    uint8_t byte() {
        if (left == 0)
            return 0;
        --left;
        return *data++;
    }

    template <typename T>
    T raw() {
        // Fills the value through byte(), so one cut off by the end keeps the bytes that were
        // there: with only 01 02 left, a uint32_t on a little-endian machine is 0x00000201.
        uint8_t bytes[sizeof(T)] = {};
        for (uint8_t& b : bytes)
            b = byte();
        T value;
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    }

    // Gives 0 to bound - 1, so bound must not be zero. It takes two bytes whatever the bound is;
    // the value 4097 with a bound of 4096 gives 1.
    uint32_t below(uint32_t bound) { return raw<uint16_t>() % bound; }

    /// Mostly coordinates near the canvas, sometimes any double at all.
    double number() {
        // The last two lie one beyond either end of int32, so a conversion to that type without a
        // range check overflows.
        static constexpr double kSpecial[] = {0,
                                              -0.0,
                                              std::numeric_limits<double>::quiet_NaN(),
                                              std::numeric_limits<double>::infinity(),
                                              -std::numeric_limits<double>::infinity(),
                                              std::numeric_limits<double>::max(),
                                              std::numeric_limits<double>::lowest(),
                                              std::numeric_limits<double>::denorm_min(),
                                              1e300,
                                              -1e300,
                                              1e9,
                                              -1e9,
                                              0.5,
                                              1e-9,
                                              2147483648.0,
                                              -2147483649.0};
        // Kinds 0 to 4 fall to the default, so five in eight give a multiple of 1/256 from -128 to
        // just under 128: 6144 becomes 24, the middle of the canvas. The kind also decides how
        // much is read, from 2 bytes for a special value to 9 for a raw double. Past the end the
        // kind is 0 and the number is 0.
        const uint8_t kind = byte();
        switch (kind % 8) {
        case 5:
            return raw<double>();
        case 6:
            return kSpecial[byte() % std::size(kSpecial)];
        case 7:
            return static_cast<double>(raw<int32_t>());
        default:
            return raw<int16_t>() / 256.0;
        }
    }

    float smallNumber() { return static_cast<float>(number()); }
    // The braces matter here as well: they read x before y, which the arguments of a plain
    // function call would not promise.
    VPoint<double> point() { return {number(), number()}; }
    VRect<double> rect() { return {number(), number(), number(), number()}; }
    VTransform<double> transform() { return {number(), number(), number(), number(), number(), number()}; }
    Color color() { return raw<uint32_t>(); }

    /// Any UTF-16 code units, lone surrogates included, without a terminating zero among them.
    std::u16string text() {
        // The length is 0 to kMaxText; the initial letters are all overwritten below.
        std::u16string units(below(kMaxText + 1), u'a');
        for (char16_t& unit : units) {
            const auto value = raw<uint16_t>();
            // A zero would cut the text short for callers that pass c_str(), so it becomes a
            // space. Multiples of four stay as they are and may be any other unit; the rest land
            // in 0x20 to 0x7F, so that most text is plain characters: 65 gives 0x20 + 65 = 97, the
            // letter a.
            unit = value == 0 ? u' ' : static_cast<char16_t>(value % 4 == 0 ? value : 0x20 + value % 0x60);
        }
        return units;
    }

private:
    const uint8_t* data;
    size_t left;
};

IFactory2& factory() {
    // Made on the first call and kept until the process ends, so all inputs share one factory and
    // pay for its creation once.
    static IFactory2* const made = createGraphicsFactory("default");
    return *made;
}

// Makes a small image with opaque diagonals, where column plus row is a multiple of 3, and
// half-transparent pixels between them. In both values no colour channel exceeds the alpha, as
// premultiplied pixels require.
IPtr<IBitmap> makeImage() {
    auto image = adopt(factory().getBitmapFactory()->createBitmap({kImageSize, kImageSize}));
    // The accessor goes when the function returns, so the image is no longer locked when it is
    // drawn.
    const auto access = adopt(image->lockPixels(IBitmap::kLockPremultiplied | IBitmap::kLockWrite));
    for (uint32 row = 0; row < kImageSize; ++row) {
        auto* pixels = static_cast<uint32_t*>(access->getAddress(row));
        for (uint32 column = 0; column < kImageSize; ++column)
            pixels[column] = (column + row) % 3 ? 0x80402010 : 0xFF00FF00;
    }
    return image;
}

// Holds everything one input draws with. Image, canvas and device are new for each session, so
// pen, clip and matrix do not leak from one input to the next; within a session they carry over
// from step to step.
class Session {
public:
    explicit Session(Reader& in) : in(in) {}

    void run() {
        // Traps so that the fuzzer reports a missing device or extension as a crash, instead of
        // passing inputs that test nothing. The steps rely on this and use these pointers
        // unchecked.
        if (!device || !textDevice || !ext1 || !ext2 || !gradients || !mesh || !quartz)
            __builtin_trap();
        // Each step takes at least the byte that chooses it, so the loop ends.
        while (!in.empty())
            step();
        // Unbalanced saves are the device's to unwind when it goes.
    }

private:
    // Builds a path from 0 to 23 elements in whatever order the input gives, so segments may come
    // before any figure is begun and figures may stay open. The result is also kept as lastPath,
    // for later paths to copy and for the last case of step() to draw.
    IPtr<IGraphicsPath> path() {
        auto made = adopt(factory().createGraphicsPath());
        const auto accessor = adopt(made->createAccessor());
        const uint32_t steps = in.below(kMaxFigureSteps);
        for (uint32_t i = 0; i < steps; ++i) {
            switch (in.byte() % 8) {
            case 0: {
                const auto [start, filled] = std::tuple{in.point(), in.byte() % 2u};
                accessor->beginFigure(start, filled);
                break;
            }
            case 1:
                accessor->closeFigure(in.byte() % 2);
                break;
            case 2:
                accessor->addLine(in.point());
                break;
            case 3: {
                const auto [control1, control2, to] = std::tuple{in.point(), in.point(), in.point()};
                accessor->addBezier(control1, control2, to);
                break;
            }
            case 4: {
                const auto [control, to] = std::tuple{in.point(), in.point()};
                accessor->addQuadBezier(control, to);
                break;
            }
            case 5: {
                const auto [bounds, from, to] = std::tuple{in.rect(), in.number(), in.number()};
                accessor->addArc(bounds, from, to);
                break;
            }
            case 6: {
                // lastPath is still the previous path here; when there is none, the new path is
                // appended to itself. The limit counts over the whole session, not per path: eight
                // doublings already make a path 256 times as long. The arguments are read before
                // the limit is checked, so a refused copy takes the same bytes as an accepted one.
                const VTransform<double> matrix = in.transform();
                const bool withMatrix = in.byte() % 2;
                // Each copy may double a path, so their number is bounded to keep the memory linear in the input.
                if (pathCopies++ < kMaxPathCopies)
                    accessor->addPath(lastPath ? lastPath.get() : made.get(), withMatrix ? &matrix : nullptr);
                break;
            }
            // Only 7 is left for this case, which appends the outlines of a text. Without a font
            // the text is not read either.
            default:
                if (const auto font = this->font()) {
                    const std::u16string text = in.text();
                    if (auto glyphs = adopt(factory().createTextPath(text.c_str(), font.get())))
                        accessor->addPath(glyphs.get(), nullptr);
                }
            }
        }
        // Past the end of the input this byte is 0, so the path is then transformed by a matrix of
        // zeros. A null result keeps the path as it was. The accessor still belongs to the
        // untransformed path and must not be used after this.
        if (in.byte() % 4 == 0) {
            if (auto moved = adopt(made->createTransformed(in.transform())))
                made = moved;
        }
        // The bounds are computed only to exercise the calculation; the result is dropped.
        VRect<double> bounds;
        made->getBounds(bounds);
        lastPath = made;
        return made;
    }

    // Gives null when there is no family or the font cannot be made, and callers mostly pass that
    // on to the device as it is. The size may be negative, huge or NaN, and the style any byte.
    // The family is not adopted, unlike the font made from it.
    IPtr<IFontFace> font() {
        IFontCollection* fonts = factory().getFontCollection();
        IFontDescription* family = in.byte() % 2 ? fonts->findFamily(u"DejaVu Sans") : fonts->getDescription(0);
        if (!family)
            return nullptr;
        const auto [size, style] = std::tuple{in.number(), in.raw<uint8_t>()};
        return adopt(family->createFont(size, style));
    }

    // Makes up to 16 stops, possibly none. Positions are not sorted: half of them are bytes scaled
    // to 0 to 1, so 51 gives 0.2, and the others may be any number. Both arrays must have count
    // entries, as the factory gets no other length.
    IPtr<IGradient> gradient() {
        const uint32_t count = in.below(kMaxStops + 1);
        std::vector<Color> colors(count);
        std::vector<double> positions(count);
        for (uint32_t i = 0; i < count; ++i) {
            colors[i] = in.color();
            positions[i] = in.byte() % 2 ? in.byte() / 255.0 : in.number();
        }
        return adopt(factory().createGradient(count, colors.data(), positions.data()));
    }

    LineStyle lineStyle() {
        LineStyle style;
        style.cap = in.byte() % 4;
        style.join = in.byte() % 4;
        style.miterLimit = in.number();
        style.dashOffset = in.number();
        // Half the time the count fits the array; otherwise it is any 32-bit number, so counts
        // beyond kMaxDashes reach the device too. The lengths are all filled either way.
        style.dashCount = in.byte() % 2 ? in.below(LineStyle::kMaxDashes + 1) : in.raw<uint32_t>();
        for (double& length : style.dashLengths)
            length = in.number();
        return style;
    }

    // Three times in four a plausible capacity from 0 to 4095, otherwise zero, a negative number
    // or the largest int32. The batch may then come back null, which the callers allow for.
    int32 capacity() {
        static constexpr int32 kOdd[] = {0, -1, std::numeric_limits<int32>::min(), std::numeric_limits<int32>::max()};
        return in.byte() % 4 ? static_cast<int32>(in.below(kMaxBatch)) : kOdd[in.byte() % std::size(kOdd)];
    }

    void drawLines() {
        const auto lines = adopt(device->createFastLines(capacity()));
        // The number of lines does not depend on the capacity, so a batch made for 5 may be given
        // 20. Without a batch no points are read, and the null goes on to the device.
        const uint32_t count = in.below(64);
        for (uint32_t i = 0; lines && i < count; ++i) {
            const auto [start, end] = std::tuple{in.point(), in.point()};
            lines->addLine(start, end);
        }
        device->drawFastLines(lines.get());
    }

    void drawRects() {
        const auto rects = adopt(device->createFastRects(capacity()));
        const uint32_t count = in.below(64);
        for (uint32_t i = 0; rects && i < count; ++i)
            rects->addRect(in.rect());
        // Only one argument reads the input here, so the order of evaluation does not matter and
        // no tuple is needed.
        device->drawFastRects(rects.get(), in.byte() % 8);
    }

    void fillMesh() {
        const uint32_t count = in.below(kMaxMeshFloats + 1);
        std::vector<float> coordinates(count);
        for (float& value : coordinates)
            value = in.smallNumber();
        // One time in eight a null pointer goes with any count at all. Otherwise the count is the
        // true size, because a larger one would make the library read past the vector through this
        // caller's doing.
        const bool withNull = in.byte() % 8 == 0;
        mesh->fillMesh(withNull ? nullptr : coordinates.data(), withNull ? in.raw<uint32_t>() : count);
    }

    // Asks for the same measures through the device and through the font. The device gets the font
    // even when it is null; the font's own methods need an object. The results are dropped.
    void measure() {
        const auto font = this->font();
        const std::u16string text = in.text();
        FontMetrics metrics;
        double width = 0;
        VRect<double> bounds;
        device->getFontMetrics(font.get(), metrics);
        device->getStringWidth(font.get(), text.c_str(), width);
        device->getStringBounds(font.get(), text.c_str(), bounds);
        if (font) {
            font->getMetrics(metrics);
            font->getTextWidth(text.c_str(), width);
            font->getDeviceMetrics(device.get(), metrics);
            font->getStringBounds(device.get(), text.c_str(), bounds);
            font->getStringWidth(device.get(), text.c_str(), width);
        }
    }

    // Runs one call, with state left behind by the calls before it. The numbers of the cases are
    // the input format: renumbering them or changing 34 gives saved inputs another meaning, and a
    // new case is reached only if the modulus grows with it.
    void step() {
        switch (in.byte() % 34) {
        case 0: {
            const auto [start, end] = std::tuple{in.point(), in.point()};
            device->drawLine(start, end);
            return;
        }
        case 1: {
            const auto [rect, mode] = std::tuple{in.rect(), in.byte() % 8};
            device->drawRect(rect, mode);
            return;
        }
        case 2: {
            const auto [rect, mode] = std::tuple{in.rect(), in.byte() % 8};
            device->drawEllipse(rect, mode);
            return;
        }
        case 3: {
            const auto shape = path();
            // The matrix is read even when the later byte leaves it out, so both choices take the
            // same bytes.
            const VTransform<double> matrix = in.transform();
            const auto [mode, withMatrix] = std::tuple{in.byte() % 8, in.byte() % 2};
            device->drawPath(shape.get(), mode, withMatrix ? &matrix : nullptr);
            return;
        }
        case 4: {
            const auto font = this->font();
            const std::u16string text = in.text();
            const auto [rect, color, alignment] = std::tuple{in.rect(), in.color(), in.byte() % 16u};
            device->drawString(text.c_str(), rect, font.get(), color, alignment);
            return;
        }
        case 5: {
            const auto [source, to, alpha] = std::tuple{in.rect(), in.point(), in.number()};
            device->drawBitmap(image.get(), source, to, alpha);
            return;
        }
        case 6: {
            const auto [rect, alpha] = std::tuple{in.rect(), in.number()};
            device->drawBitmapStretched(image.get(), rect, alpha);
            return;
        }
        case 7:
            device->clearRect(in.rect());
            return;
        case 8:
            device->setDrawAntialiased(in.byte() % 2);
            return;
        case 9:
            device->setPenColor(in.color());
            return;
        case 10:
            device->setPenWidth(in.number());
            return;
        case 11:
            device->setLineStyle(lineStyle());
            return;
        case 12:
            device->setBrushColor(in.color());
            return;
        case 13:
            // The matrix stays in force, so a collapsed or NaN one reaches the drawing of later
            // steps too.
            device->concatTransformMatrix(in.transform());
            return;
        case 14:
            device->setClip(in.rect());
            return;
        case 15:
            device->saveGlobalState();
            return;
        case 16:
            // May come without a matching save, as the input alone decides the order.
            device->restoreGlobalState();
            return;
        case 17:
            return drawLines();
        case 18:
            return drawRects();
        case 19:
            return measure();
        case 20: {
            const auto font = this->font();
            const std::u16string text = in.text();
            const auto [point, color] = std::tuple{in.point(), in.color()};
            textDevice->drawText(text.c_str(), point, font.get(), color);
            return;
        }
        case 21: {
            const auto [rect, alpha] = std::tuple{in.rect(), in.number()};
            ext1->fillRectWithBitmap(rect, image.get(), alpha);
            return;
        }
        case 22: {
            // Each of the low three bits switches one argument: 1 passes the image, 2 a path and 4
            // sets the final flag, so 5 means an image with the flag and no path. The bytes of a
            // path are read only when its bit is set.
            const uint8_t parts = in.byte();
            const auto shape = parts & 2 ? path() : nullptr;
            const VRect<double> target = in.rect();
            ext1->setClippingMask(parts & 1 ? image.get() : nullptr, target, shape.get(), parts & 4);
            return;
        }
        case 23: {
            VTransform<double> matrix;
            ext2->getTransformMatrix(matrix);
            return;
        }
        case 24: {
            const auto [source, to, scale, alpha] = std::tuple{in.rect(), in.point(), in.number(), in.number()};
            ext2->drawBitmapExt2(image.get(), source, to, scale, alpha);
            return;
        }
        case 25: {
            const auto shape = path();
            const auto colors = gradient();
            const VTransform<double> matrix = in.transform();
            const auto [start, end, withMatrix, mode, opacity] =
                std::tuple{in.point(), in.point(), in.byte() % 2, in.byte() % 8, in.number()};
            gradients->drawLinearGradient(shape.get(), colors.get(), start, end, withMatrix ? &matrix : nullptr, mode,
                                          opacity);
            return;
        }
        case 26: {
            const auto shape = path();
            const auto colors = gradient();
            const VTransform<double> matrix = in.transform();
            const auto [center, inner, withMatrix, mode, radius, opacity] =
                std::tuple{in.point(), in.point(), in.byte() % 2, in.byte() % 8, in.number(), in.number()};
            gradients->drawRadialGradient(shape.get(), colors.get(), center, inner, withMatrix ? &matrix : nullptr,
                                          mode, radius, opacity);
            return;
        }
        case 27:
            return fillMesh();
        case 28: {
            // The remainder keeps the sign: a blur of 30 becomes 6 and -30 becomes -6, while 7
            // stays 7.
            const auto [on, offset, color, blur] = std::tuple{in.byte() % 2 == 1, in.point(), in.color(), in.number()};
            // The work of a shadow grows with the square of its blur up to the largest one, and under the sanitizers a
            // few such shadows take seconds; bad numbers still come through as they are, or as NaN.
            quartz->setShadow(on, offset, color, std::fmod(blur, kMaxBlur));
            return;
        }
        case 29: {
            // The device's own bitmap, drawn onto itself.
            const auto [rect, alpha] = std::tuple{in.rect(), in.number()};
            device->drawBitmapStretched(canvas.get(), rect, alpha);
            return;
        }
        case 30: {
            // The rectangle may reach outside the image or be no rectangle at all. The result is
            // drawn unchecked, null included.
            const auto part =
                adopt(query<IBitmapFactory2>(factory().getBitmapFactory())->createSubBitmap(image.get(), in.rect()));
            const auto [source, to, alpha] = std::tuple{in.rect(), in.point(), in.number()};
            device->drawBitmap(part.get(), source, to, alpha);
            return;
        }
        case 31:
            // Null and foreign arguments.
            device->drawPath(nullptr, kFill, nullptr);
            device->drawString(nullptr, {}, nullptr, 0, 0);
            device->drawBitmap(nullptr, {}, {}, 1);
            device->drawFastLines(nullptr);
            gradients->drawLinearGradient(nullptr, nullptr, {}, {}, nullptr, kFill, 1);
            return;
        case 32: {
            // The call of case 25 with no matrix, a plain fill and an opacity of 1, so that shape,
            // stops and end points alone decide the result and a short input can reach it.
            const auto shape = path();
            const auto colors = gradient();
            const auto [start, end] = std::tuple{in.point(), in.point()};
            gradients->drawLinearGradient(shape.get(), colors.get(), start, end, nullptr, kFill, 1);
            return;
        }
        default: {
            // Draws the last path again after it was released elsewhere: it must be kept alive by its users.
            const auto shape = lastPath;
            // The local copy now holds the session's only reference. It is null when no path was
            // built since the last time, and the device then gets null. Clearing the member also
            // makes the next copy in path() append the new path to itself.
            lastPath = nullptr;
            device->drawPath(shape.get(), in.byte() % 8, nullptr);
            return;
        }
        }
    }

    // A reference, not a copy, so that the session and its caller advance through the same bytes;
    // the reader must outlive the session.
    Reader& in;
    const IPtr<IBitmap> image = makeImage();
    // Members are made in the order of declaration: the device needs the canvas, and the queries
    // below need the device. They go in reverse, so the device's interfaces are released before
    // the canvas. Keep this order when adding one.
    const IPtr<IBitmap> canvas = adopt(factory().getBitmapFactory()->createBitmap({kCanvasSize, kCanvasSize}));
    const IPtr<IDrawDevice> device = adopt(factory().createOffscreenDrawDevice(canvas.get()));
    const IPtr<ITextDevice> textDevice = query<ITextDevice>(device);
    const IPtr<IDrawDeviceExt1> ext1 = query<IDrawDeviceExt1>(device);
    const IPtr<IDrawDeviceExt2> ext2 = query<IDrawDeviceExt2>(device);
    const IPtr<IDrawDeviceGradient> gradients = query<IDrawDeviceGradient>(device);
    const IPtr<IDrawDeviceMesh> mesh = query<IDrawDeviceMesh>(device);
    const IPtr<IQuartzDrawDevice> quartz = query<IQuartzDrawDevice>(device);
    IPtr<IGraphicsPath> lastPath;
    uint32_t pathCopies = 0;
};

} // namespace

// The session is a temporary that ends with its statement, so the device is released, and a crash
// while it unwinds occurs, within the run of the input that caused it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in(data, size);
    Session(in).run();
    return 0;
}
