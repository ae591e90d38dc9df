#pragma once

#include "platform/raster/Polylines.h"

#include <memory>

namespace Korvalune::Platform::Raster {

/// Lengths, in user space, that are drawn and left out in turns.
class DashPattern {
public:
    /// Null, for a solid line, unless no length is negative and their sum is positive and finite.
    static std::shared_ptr<const DashPattern> create(double phase, std::span<const double> lengths);

    DashPattern(double phase, std::vector<double> ends);

    double period() const { return ends.back(); }

    /// Cuts `lines`, given in pixels, into the dashes that reach into `window`. False, when there would be more than
    /// `mostDashes`. With `endsOnCurves`, a dash that ends within a curve's line ends on the curve, which the line cuts
    /// short, rather than on the line.
    bool cut(const Polylines& lines, const Matrix& toUser, const Box& window, double mostDashes, bool endsOnCurves,
             Polylines& dashes) const;

private:
    class Cutter;

    /// Where each dash and each gap ends, from the start of a period.
    std::vector<double> ends;
    double phase;
};

} // namespace Korvalune::Platform::Raster
