/*
 * Resizes a picture by averaging areas in integer fixed point. process makes the output bitmap and
 * hands both pixel accesses to a Scaler. Its run gathers weighted source rows, one sum for each
 * source column, until the weights fill the height of an output row; writeRow then does the same
 * across the columns of that row. An output pixel is full when its weights add up to scale. When a
 * direction keeps its size, its pixels pass through without averaging.
 */
#include "graphics/filters/GeometricFilters.h"
#include "graphics/filters/ValueObjects.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

namespace Korvalune::Graphics::BitmapFilterImplementation {
namespace {

constexpr const char8* kDestinationSize = "destinationSize";
constexpr int64 kMaxScale = 4096;

struct Rgba {
    int64 r, g, b, a;
};

/// The fixed-point unit: the largest cols * 2^k that is at most 4096, or 4096 for one or more than 4096 columns.
int64 scaleUnit(int64 cols) {
    // A multiple of cols makes the column step a whole number. For 100 columns s is halved to 32,
    // since 64 would give 6400, and the unit is 3200; scaling to 50 columns then gives a step of
    // 1600. The loop ends because s = 1 gives cols itself, which is at most 4096 here.
    if (cols < 2 || cols > kMaxScale)
        return kMaxScale;
    int64 s = kMaxScale, scale = 0;
    do {
        s /= 2;
        scale = cols * s;
    } while (scale > kMaxScale);
    return scale;
}

/// A sum of weighted premultiplied pixels as one pixel whose colour is their alpha-weighted average.
Rgba normalised(const Rgba& sum, int64 scale) {
    // Nothing but transparency was gathered; this also keeps the divisions by sum.a below from
    // dividing by 0.
    if (sum.a == 0)
        return {0, 0, 0, 0};
    // Unsigned 32-bit division is the quickest, and what the sums of the usual units fit in.
    if (sum.a <= UINT32_MAX / 255 && sum.r <= UINT32_MAX / 255 && sum.g <= UINT32_MAX / 255 &&
        sum.b <= UINT32_MAX / 255) {
        // The limit of UINT32_MAX / 255 keeps c * 255 from overflowing. Example: scale 3200 and
        // opaque red give a = r = 1600 + 3200 * 255 = 817600 and g = 1600. Alpha is 255, red
        // 817600 * 255 / 817600 = 255 and green 408000 / 817600 = 0.
        const auto a = static_cast<uint32>(sum.a);
        const uint32 alpha = std::min(a / static_cast<uint32>(scale), 255u);
        const auto channel = [&](int64 c) {
            return int64{alpha * std::min(static_cast<uint32>(c) * 255 / a, 255u) / 255};
        };
        return {channel(sum.r), channel(sum.g), channel(sum.b), alpha};
    }
    const int64 alpha = std::min<int64>(sum.a / scale, 255);
    const auto channel = [&](int64 c) { return alpha * std::min<int64>(c * 255 / sum.a, 255) / 255; };
    return {channel(sum.r), channel(sum.g), channel(sum.b), alpha};
}

/// Where red, green, blue and alpha lie within a pixel.
struct Channels {
    uint8 red, green, blue, alpha;
};

Channels channelsOf(const BitmapPixelAccess& access) {
    return {access.red, access.green, access.blue, access.alpha};
}

Rgba read(const uint8* pixel, Channels at) {
    return {pixel[at.red], pixel[at.green], pixel[at.blue], pixel[at.alpha]};
}

/// As one word, so that the store is one and not four.
void write(uint8* pixel, const Rgba& value, Channels at) {
    // Shifting by 8 * position puts a value into the byte at that position only when the lowest
    // byte comes first. The values must lie within 0 to 255, or they would spill into the
    // neighbouring channel.
    static_assert(std::endian::native == std::endian::little, "byte 0 of a pixel is the word's lowest");
    const uint32 word = static_cast<uint32>(value.r) << 8 * at.red | static_cast<uint32>(value.g) << 8 * at.green |
                        static_cast<uint32>(value.b) << 8 * at.blue | static_cast<uint32>(value.a) << 8 * at.alpha;
    std::memcpy(pixel, &word, 4);
}

// Keeps references to both pixel accesses, which must outlive it. An object serves for one run,
// because rowsread is never set back.
class Scaler {
public:
    // Members are set in the order of their declaration: cols comes before scale, so scaleUnit
    // reads a value that is already there.
    Scaler(BitmapPixelAccess& source, BitmapPixelAccess& target)
        : source(source), target(target), cols(source.width), rows(source.height), newcols(target.width),
          newrows(target.height), scale(scaleUnit(cols)) {
        setScales();
        if (sxscale == 0 || syscale == 0) {
            // A unit smaller than the number of source pixels per output pixel would give every source pixel the
            // weight 0, and the rows would never be used up: the unit grows until each one weighs at least 1.
            scale = std::max((rows + newrows - 1) / newrows, (cols + newcols - 1) / newcols) + 1;
            // Example: 10000 columns to 1 start with the unit 4096 and a step of 0. The unit
            // becomes 10001, the step 10001 / 10000 truncated to 1. The half unit has to follow as
            // well.
            setScales();
        }
    }

    void run() {
        // Locals, so that stores into the rows cannot make the compiler read them again.
        const int64 cols = this->cols, scale = this->scale, halfscale = this->halfscale, syscale = this->syscale;
        const Channels in = channelsOf(source);
        const auto pixelAt = [in](const uint8* row, int64 col) { return read(row + 4 * col, in); };
        // Starting each sum at half a unit makes the later truncating division by the unit round
        // to nearest.
        std::vector<Rgba> accumulators(cols, Rgba{halfscale, halfscale, halfscale, halfscale});
        std::vector<Rgba> intermediate(cols);
        // fracrowleft is the weight that the current source row still has to give, fracrowtofill
        // the weight that the current output row still lacks.
        int64 fracrowleft = syscale, fracrowtofill = scale;
        bool needtoreadrow = true;
        const uint8* current = nullptr;
        for (int64 row = 0; row < newrows; ++row) {
            if (newrows == rows) {
                // At equal heights each output row takes one source row, and the weights are not
                // used.
                current = rowsread < rows ? inputRow(rowsread++) : current;
                for (int64 col = 0; current && col < cols; ++col)
                    intermediate[col] = pixelAt(current, col);
            } else {
                // Uses up source rows that cannot fill the output row alone. Example: 4 rows to 2
                // with the unit 4096 give a step of 2048: row 0 is added here with 2048, and row 1
                // supplies the remaining 2048 below.
                while (fracrowleft < fracrowtofill) {
                    // Once the source rows are used up, current stays on the last one, which then
                    // also fills what the truncated step leaves open.
                    if (needtoreadrow && rowsread < rows)
                        current = inputRow(rowsread++);
                    for (int64 col = 0; current && col < cols; ++col)
                        add(accumulators[col], fracrowleft, pixelAt(current, col));
                    fracrowtofill -= fracrowleft;
                    fracrowleft = syscale;
                    needtoreadrow = true;
                }
                if (needtoreadrow && rowsread < rows) {
                    current = inputRow(rowsread++);
                    // The row may serve several output rows when enlarging, so it is not read
                    // again until its weight is spent. With 1 row to 3 and the unit 4096, its step
                    // of 12288 covers three fillings of 4096.
                    needtoreadrow = false;
                }
                for (int64 col = 0; col < cols; ++col) {
                    Rgba sum = accumulators[col];
                    // This last share brings the weights of the output row to exactly one unit, as
                    // normalised expects.
                    if (current)
                        add(sum, fracrowtofill, pixelAt(current, col));
                    intermediate[col] = normalised(sum, scale);
                    accumulators[col] = {halfscale, halfscale, halfscale, halfscale};
                }
                fracrowleft -= fracrowtofill;
                // The row is spent exactly, so the next output row must begin with a new one.
                if (fracrowleft == 0) {
                    fracrowleft = syscale;
                    needtoreadrow = true;
                }
                fracrowtofill = scale;
            }
            writeRow(static_cast<uint8*>(target.accessor->getAddress(static_cast<uint32>(row))), intermediate);
        }
    }

private:
    void setScales() {
        halfscale = scale / 2;
        // The step is the weight of one source column or row, measured in units of an output
        // pixel. It is truncated, so the steps together may fall short of the new size.
        const auto scaled = [&](int64 to, int64 from) {
            return static_cast<int64>(static_cast<double>(to) / static_cast<double>(from) * static_cast<double>(scale));
        };
        sxscale = scaled(newcols, cols);
        syscale = scaled(newrows, rows);
    }

    const uint8* inputRow(int64 row) const {
        return static_cast<const uint8*>(source.accessor->getAddress(static_cast<uint32>(row)));
    }

    static void add(Rgba& sum, int64 weight, const Rgba& pixel) {
        sum.r += weight * pixel.r;
        sum.g += weight * pixel.g;
        sum.b += weight * pixel.b;
        sum.a += weight * pixel.a;
    }

    void writeRow(uint8* row, const std::vector<Rgba>& intermediate) const {
        if (!row)
            return;
        const int64 cols = this->cols, newcols = this->newcols, scale = this->scale, halfscale = this->halfscale;
        const int64 sxscale = this->sxscale;
        const Channels out = channelsOf(target);
        const auto put = [row, out](int64 col, const Rgba& pixel) { write(row + 4 * col, pixel, out); };
        if (newcols == cols) {
            for (int64 col = 0; col < cols; ++col)
                put(col, intermediate[col]);
            return;
        }
        const Rgba reset{halfscale, halfscale, halfscale, halfscale};
        Rgba sum = reset;
        // at is the output pixel being filled, fraccoltofill the weight it still lacks, and
        // written the number of pixels stored so far.
        int64 fraccoltofill = scale, at = 0, written = 0;
        // Set when pixel at is finished. Moving on waits until there is more weight to add, so no
        // pixel is begun that nothing would fill.
        bool needcol = false;
        const auto emit = [&](const Rgba& pixel) {
            // Keeps the stores within the target row.
            if (at < newcols) {
                put(at, pixel);
                written = at + 1;
            }
        };
        for (int64 col = 0; col < cols; ++col) {
            const Rgba& pixel = intermediate[col];
            int64 fraccolleft = sxscale;
            // One source pixel may finish several output pixels. Example: 2 columns to 4 have the
            // unit 4096 and a step of 8192, so each source pixel finishes two.
            while (fraccolleft >= fraccoltofill) {
                if (needcol) {
                    ++at;
                    sum = reset;
                }
                add(sum, fraccoltofill, pixel);
                emit(normalised(sum, scale));
                fraccolleft -= fraccoltofill;
                fraccoltofill = scale;
                needcol = true;
            }
            // The rest, too small to finish a pixel, is added to the open one or begins the next.
            if (fraccolleft > 0) {
                if (needcol) {
                    ++at;
                    sum = reset;
                    needcol = false;
                }
                add(sum, fraccolleft, pixel);
                fraccoltofill -= fraccolleft;
            }
        }
        // The last source pixel fills up a pixel that is still open. When needcol is set, the sum
        // has already been stored and this addition has no effect on the output.
        if (fraccoltofill > 0)
            add(sum, fraccoltofill, intermediate[cols - 1]);
        if (sum.a != 0) {
            // Turns each colour into its alpha-weighted average times the unit, so that channel
            // below can divide by the unit again.
            for (int64* c : {&sum.r, &sum.g, &sum.b})
                *c = *c * 255 / sum.a * scale;
        }
        if (!needcol) {
            const int64 alpha = std::min<int64>(sum.a / scale, 255);
            const auto channel = [&](int64 c) { return alpha * std::min<int64>(c / scale, 255) / 255; };
            emit({channel(sum.r), channel(sum.g), channel(sum.b), alpha});
        }
        // The unit may not divide the new width: the pixels that the truncated scale leaves out repeat the last one.
        for (int64 col = std::max<int64>(written, 1); col < newcols; ++col)
            std::copy_n(row + (written - 1) * BitmapPixelAccess::kBytesPerPixel, BitmapPixelAccess::kBytesPerPixel,
                        row + col * BitmapPixelAccess::kBytesPerPixel);
    }

    BitmapPixelAccess& source;
    BitmapPixelAccess& target;
    const int64 cols, rows, newcols, newrows;
    int64 scale, halfscale = 0, sxscale = 0, syscale = 0, rowsread = 0;
};

} // namespace

void PNMScale::setDefaults() {
    // The default is 200 by 200 pixels; the parameter takes over the reference to the new Vector.
    addParameter(kDestinationSize, new Vector(2, 200, 200));
}

void PNMScale::process() {
    IBitmap* input = getInputBitmap();
    if (!input)
        return;
    const auto destination = getObject<IVector>(kDestinationSize);
    if (!destination)
        return;
    const VSize<double> size{destination->getValue0(), destination->getValue1()};
    if (!(result = createOutputBitmap(&size)))
        return;
    BitmapPixelAccess source(input, kReadPremultiplied), target(result.get(), kWritePremultiplied);
    if (!source.pixel || !target.pixel)
        return;
    Scaler(source, target).run();
}

} // namespace Korvalune::Graphics::BitmapFilterImplementation
