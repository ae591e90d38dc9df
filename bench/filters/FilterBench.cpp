/*
 * Times bitmap filters on a 4K picture, with a plain copy of that picture as the common yardstick.
 * `Bench` owns the factories and the picture and hands out timed bodies: `filtering` prepares one
 * filter and renews its input in each iteration, while `copying` is the reference. Some rows carry
 * a limit and others pass an empty one. The blurs are also compared with themselves, a large
 * radius against a small one.
 */
#include "base/FVariant.h"
#include "bench/support/Comparison.h"
#include "graphics/IBitmapFactory.h"
#include "graphics/IBitmapFilter.h"
#include "graphics/IFactory.h"

#include <cmath>
#include <optional>
#include <random>

namespace Korvalune::Bench {
namespace {

using namespace Graphics;

constexpr uint32 kWidth = 3840, kHeight = 2160;

/// Smooth waves with a little noise and some translucency, so that no filter meets only one colour.
IPtr<IBitmap> createPicture(IBitmapFactory& factory) {
    const auto bitmap = adopt(factory.createBitmap({kWidth, kHeight}));
    const auto accessor = adopt(bitmap->lockPixels(IBitmap::kLockWrite));
    std::minstd_rand random;
    for (uint32 y = 0; y < kHeight; ++y) {
        auto* row = static_cast<uint8*>(accessor->getAddress(y));
        for (uint32 i = 0; i < 4 * kWidth; ++i) {
            const uint32 channel = i % 4;
            const float wave = std::sin(float(i) / float(300 + 90 * channel) + float(y) / float(70 + 20 * channel));
            // Odd rows are opaque, while on even rows alpha follows its own wave. The computed
            // values run from 14 to 241, so the cast cannot overflow.
            row[i] = channel == 3 && y % 2 ? 255 : static_cast<uint8>(124 + 110 * wave + float(random() % 8));
        }
    }
    return bitmap;
}

/// A parameter to set before the run.
struct Setting {
    const char8* name;
    FVariant value;
};

class Bench {
public:
    // `bitmaps` is ready here because members are initialised in the order of their declaration.
    Bench() : picture(createPicture(*bitmaps)) {}

    /// Each iteration hands the filter its input again, which drops the last output, and reads the new one.
    Body filtering(const char8* name, std::vector<Setting> settings, const char8* output = "Bitmap") const {
        // Created and configured once, outside the timing; only the input bitmap is set again in
        // the loop.
        const auto filter = adopt(graphics->getBitmapFilterFactory()->createFilter(name));
        for (const auto& [key, value] : settings)
            filter->setParameter(key, value);
        // The body may outlive this object, so it holds the picture and the factory itself and
        // names no member. `output` is kept as a bare pointer, so pass a string literal.
        return [=, input = picture, keep = graphics](benchmark::State& state) {
            for (auto _ : state) {
                // Declared inside the loop, so the reference to an output is gone before the next
                // input is set.
                FVariant value;
                filter->setParameter("Bitmap", FVariant(static_cast<FUnknown*>(input.get())));
                if (filter->getParameter(output, value, IBitmapFilter::kOutput) != resultOk)
                    state.SkipWithError("the filter gave no output");
                benchmark::DoNotOptimize(value);
            }
        };
    }

    /// A new bitmap of the picture's size with its pixels copied in.
    Body copying() const {
        // The member is a plain pointer; `share` gives the body a reference of its own.
        return [bitmaps = share(bitmaps), input = picture, keep = graphics](benchmark::State& state) {
            const auto copier = query<IBitmapFactory4>(bitmaps);
            for (auto _ : state) {
                // Allocation belongs to the timed work, as the reference stands for producing a
                // new picture.
                const auto copy = adopt(bitmaps->createBitmap({kWidth, kHeight}));
                copier->copyPixels(input.get(), copy.get());
                benchmark::DoNotOptimize(copy.get());
            }
        };
    }

    // Borrows a vector object from the default of a filter parameter and changes it in place.
    // `size` and `value` refer to the same object, so the returned value carries the new numbers.
    // Each call asks a new filter.
    FVariant vector(double x, double y) const {
        FVariant value;
        filterParameter("PNMScale", "destinationSize", value);
        const auto size = query<IVector>(value.getObject());
        size->setKind(2);
        size->setValue0(x);
        size->setValue1(y);
        return value;
    }

private:
    void filterParameter(const char8* filter, const char8* name, FVariant& value) const {
        adopt(graphics->getBitmapFilterFactory()->createFilter(filter))
            ->getParameter(name, value, IBitmapFilter::kInput);
    }

    // Keep this order: `bitmaps` comes from `graphics`, and `picture` is made with `bitmaps`.
    const IPtr<IFactory2> graphics = adopt(createGraphicsFactory("default"));
    IBitmapFactory* const bitmaps = graphics->getBitmapFactory();
    const IPtr<IBitmap> picture;
};

} // namespace

void registerComparisons() {
    const Bench bench;
    // One body serves as the reference of all rows against a copy.
    const Body copy = bench.copying();
    const auto against = [&](const char8* label, std::optional<double> atMost, Body ours) {
        compare(std::string(label) + " of 4K, against a copy", timesAsLong(atMost), std::move(ours), copy);
    };
    against("Mirror", 1.5, bench.filtering("Mirror", {}));
    // The result is read from `color` instead of `Bitmap`, and finding it may take no longer than
    // copying the picture.
    against("MeanColor", 1, bench.filtering("MeanColor", {}, "color"));
    against("Desaturate", 4, bench.filtering("Desaturate", {}));
    against("ReplaceColor", 4, bench.filtering("ReplaceColor", {}));
    // The target size is 1920 by 1080.
    against("PNMScale to half", 6,
            bench.filtering("PNMScale", {{"destinationSize", bench.vector(kWidth / 2, kHeight / 2)}}));
    against("Mirror both ways", {}, bench.filtering("Mirror", {{"vertical", 1.0}}));
    against("AdjustHSL", {}, bench.filtering("AdjustHSL", {{"hueOffset", 0.7}, {"luminanceShift", 0.6}}));
    against("Tint", {}, bench.filtering("Tint", {}));
    against("Rotate, bilinear", {}, bench.filtering("Rotate", {{"angle", 0.1}, {"interpolation", 1.0}}));
    against("CIColorInvert", {}, bench.filtering("CIColorInvert", {}));
    for (const char8* blur : {"CIGaussianBlur", "CIBoxBlur"}) {
        // Slider fractions of the radius: 2 and 50 pixels.
        const Body small = bench.filtering(blur, {{"inputRadius", 0.02}});
        const Body large = bench.filtering(blur, {{"inputRadius", 0.5}});
        against((std::string(blur) + ", radius 2").c_str(), {}, small);
        // Limits how the cost grows with the radius: 25 times the radius may take at most 1.5
        // times as long.
        compare(std::string(blur) + " of 4K, radius 50 against radius 2", timesAsLong(1.5), large, small);
    }
}

} // namespace Korvalune::Bench
