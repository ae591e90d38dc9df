/*
 * Registers timing comparisons for painting through an offscreen draw device. The painter class
 * prepares brush, pen, path, gradient and bitmap once in its constructor, so that a call to draw
 * issues only the commands of the scene's shape. The comparison helpers receive it as a template
 * argument, and the body shown here asks two things of a painter: construction from a scene, and a
 * draw call that takes a place.
 */
#include "bench/support/ContextPainter.h"
#include "bench/support/Labels.h"
#include "graphics/IBitmapFactory.h"
#include "graphics/IDrawDevice.h"
#include "graphics/IFactory.h"
#include "graphics/IGradient.h"
#include "graphics/IGraphicsPath.h"

#include <cmath>
#include <cstring>

namespace Korvalune::Bench {
namespace {

using namespace Graphics;
using namespace Scenes;

/// How much of the drawing layer's lead over Cairo may be lost on the way through a device.
constexpr double kLargestDeviceCost = 1.25;
constexpr double kMeanSpeedUp = 3;

Color colorOf(const Tint& tint) {
    // Rounds to the nearest of 256 steps, so 0.5 becomes 127.5 and then 128, or 0x80. Values must
    // lie within 0 to 1: a result above 255 would spill into the bits of the next channel. An
    // opaque tint with red 0.5 and no green or blue packs to 0xFF800000.
    const auto channel = [](double value, int shift) { return static_cast<Color>(std::lround(value * 255)) << shift; };
    return channel(tint.alpha, 24) | channel(tint.red, 16) | channel(tint.green, 8) | channel(tint.blue, 0);
}

/// The scenes painted through the interface that hosts use, on an offscreen device of the library's own bitmap.
class DevicePainter {
public:
    explicit DevicePainter(const Scene& scene) : scene(scene) {
        // The white background has to come before the tint is set, because both use the one brush
        // and draw relies on the tint still being there.
        device->setBrushColor(kWhite);
        device->drawRect({0, 0, kWidth, kHeight}, kFill);
        device->setBrushColor(colorOf(scene.tint));
        device->setPenColor(colorOf(scene.tint));
        device->setPenWidth(scene.shape == Shape::line ? 1 : kStarPenWidth);

        // The path keeps the star's own coordinates, so one path serves every place and draw
        // supplies the shift.
        const auto accessor = adopt(star->createAccessor());
        accessor->beginFigure({Scenes::star[0].x, Scenes::star[0].y}, 1);
        for (const Position& corner : Scenes::star)
            accessor->addLine({corner.x, corner.y});
        accessor->closeFigure(1);

        const Color colors[] = {colorOf(kOpaque), colorOf(kTranslucent)};
        const double positions[] = {0, 1};
        gradient = adopt(factory->createGradient(2, colors, positions));

        const std::vector<uint32_t> pixels = imagePixels();
        image = adopt(factory->getBitmapFactory()->createBitmap({kImageSize, kImageSize}));
        const auto access = adopt(image->lockPixels(IBitmap::kLockPremultiplied | IBitmap::kLockWrite));
        // Copied row by row because the bitmap gives an address per row, while the source is
        // packed tightly, with row y starting at y * kImageSize. Nothing is converted, so the
        // source must already match the premultiplied layout asked for in the lock.
        for (uint32 y = 0; y < kImageSize; ++y)
            std::memcpy(access->getAddress(y), &pixels[y * kImageSize], kImageSize * sizeof(uint32_t));
    }

    void draw(const Place& place) {
        const VRect<double> square{place.x, place.y, scene.size, scene.size};
        // A pure shift: at place (10, 20), the star's point (3, 4) lands on (13, 24).
        const VTransform<double> toPlace{1, 0, 0, 1, place.x, place.y};
        switch (scene.shape) {
        case Shape::rectangle:
            device->drawRect(square, kFill);
            return;
        case Shape::line:
            device->drawLine({place.x, place.y}, {place.lineEnd.x, place.lineEnd.y});
            return;
        case Shape::ellipse:
            device->drawEllipse(square, kFill);
            return;
        case Shape::filledStar:
            device->drawPath(star.get(), kFill, &toPlace);
            return;
        case Shape::strokedStar:
            device->drawPath(star.get(), kFrame, &toPlace);
            return;
        case Shape::gradientStar:
            // The shift goes into the device's state here, so it must be undone after each star;
            // otherwise shifts would add up, and two places at x = 10 would put the second star at
            // 20. The gradient's end points are in star coordinates too and move along with it.
            device->saveGlobalState();
            device->concatTransformMatrix(toPlace);
            gradients->drawLinearGradient(star.get(), gradient.get(), {0, 0}, {kStarSize, kStarSize}, nullptr, kFill,
                                          1);
            device->restoreGlobalState();
            return;
        case Shape::image:
            device->drawBitmapStretched(image.get(), square, 1);
            return;
        }
    }

private:
    const Scene scene;
    // Members are initialised in the order of declaration: the canvas needs the factory, and the
    // device needs the canvas. Reordering them would use pointers that are not yet set.
    const IPtr<IFactory2> factory = adopt(createGraphicsFactory("default"));
    const IPtr<IBitmap> canvas = adopt(factory->getBitmapFactory()->createBitmap({kWidth, kHeight}));
    const IPtr<IDrawDevice> device = adopt(factory->createOffscreenDrawDevice(canvas.get()));
    const IPtr<IDrawDeviceGradient> gradients = query<IDrawDeviceGradient>(device);
    const IPtr<IGraphicsPath> star = adopt(factory->createGraphicsPath());
    IPtr<IGradient> gradient;
    IPtr<IBitmap> image;
};

/// What a device adds to the drawing layer, scene by scene.
void compareWithTheDrawingLayer() {
    const auto body = []<typename P>(const Scene& scene) {
        // Capturing by reference is sound because the scene is an element of kScenes, not a local
        // of the loop, so it is still there if the body runs after this function returns.
        return [&scene](benchmark::State& state) {
            P painter(scene);
            atEachPlace(state, [&](const Place& place) { painter.draw(place); });
        };
    };
    for (const Scene& scene : kScenes) {
        compare(std::string(scene.name) + ", against the drawing layer", timesAsLong(kLargestDeviceCost),
                body.template operator()<DevicePainter>(scene), body.template operator()<ContextPainter>(scene));
    }
}

} // namespace

void registerComparisons() {
    compareScenes<DevicePainter>();
    compareWithTheDrawingLayer();
    // Kept in one variable because the comparison and the geometric mean must be given the
    // identical name.
    const std::string label = "repeated 28-character label, 12 px";
    TextLabels::compareLabels(label, timesAsFast(1), {"Filter cutoff frequency (Hz)"}, 12,
                              TextLabels::Surface::offscreen);
    reportGeometricMean(kMeanSpeedUp, label);
}

} // namespace Korvalune::Bench
