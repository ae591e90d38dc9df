/*
 * Turns drawing calls into lines of text, so that a test can compare a whole sequence of calls
 * with plain strings. The methods that draw or change state build a line and pass it to `log`,
 * which appends it to `calls` and hands back `answer`; a test that sets `answer` beforehand sees
 * how a failure travels through the caller. Queries such as the string width and the transform
 * reply from fixed or settable values and leave no line.
 */
#pragma once

#include "base/FUnknownImpl.h"
#include "graphics/IDrawDevice.h"
#include "graphics/IFastBatches.h"

#include <string>
#include <vector>

namespace Korvalune::Testing {

using namespace Graphics;

/// A device that writes down the name of each call, with the numbers that tell calls apart, and answers `answer`.
/// It has every extension but meshes, and makes no fast batches.
class CallLog final : public Implements<Directly<IDrawDevice, IDrawDeviceExt1, IDrawDeviceExt2, IDrawDeviceGradient>> {
public:
    ResultCode drawLine(const VPoint<double>& s, const VPoint<double>& e) override {
        return log("drawLine " + numbers({s.x, s.y, e.x, e.y}));
    }
    ResultCode drawRect(const VRect<double>& r, DrawMode mode) override {
        // The mode follows the rectangle as a number: a rectangle 1,2,3,4 with mode 2 reads
        // "drawRect 1,2,3,4,2".
        return log("drawRect " + numbers({r.x, r.y, r.width, r.height, double(mode)}));
    }
    ResultCode drawEllipse(const VRect<double>&, DrawMode) override { return log("drawEllipse"); }
    // A matrix adds just a trailing word, not its values, so mode 0 without a path but with a
    // matrix reads "drawPath null 0 matrix".
    ResultCode drawPath(IGraphicsPath* path, DrawMode mode, const VTransform<double>* matrix) override {
        return log(std::string("drawPath ") + (path ? "path" : "null") + " " + numbers({double(mode)}) +
                   (matrix ? " matrix" : ""));
    }
    ResultCode drawString(const char16*, const VRect<double>&, IFontFace*, Color, TextAlignment) override {
        return log("drawString");
    }
    ResultCode drawBitmap(IBitmap* bitmap, const VRect<double>&, const VPoint<double>&, double) override {
        return log(std::string("drawBitmap ") + (bitmap ? "bitmap" : "null"));
    }
    ResultCode drawBitmapStretched(IBitmap*, const VRect<double>&, double) override { return log("stretched"); }
    ResultCode clearRect(const VRect<double>&) override { return log("clearRect"); }
    ResultCode setDrawAntialiased(bool state) override { return log("antialiased " + numbers({double(state)})); }
    ResultCode setPenColor(Color) override { return log("setPenColor"); }
    ResultCode setPenWidth(double width) override { return log("setPenWidth " + numbers({width})); }
    ResultCode setLineStyle(const LineStyle&) override { return log("setLineStyle"); }
    ResultCode setBrushColor(Color) override { return log("setBrushColor"); }
    ResultCode concatTransformMatrix(const VTransform<double>& m) override {
        return log("concat " + numbers({m.m0, m.m1, m.m2, m.m3, m.m4, m.m5}));
    }
    ResultCode setClip(const VRect<double>& r) override {
        return log("setClip " + numbers({r.x, r.y, r.width, r.height}));
    }
    ResultCode saveGlobalState() override { return log("save"); }
    ResultCode restoreGlobalState() override { return log("restore"); }
    IFastLines* createFastLines(int32) override { return nullptr; }
    ResultCode drawFastLines(IFastLines*) override { return log("drawFastLines"); }
    IFastRects* createFastRects(int32) override { return nullptr; }
    ResultCode drawFastRects(IFastRects*, DrawMode) override { return log("drawFastRects"); }
    ResultCode getFontMetrics(IFontFace*, FontMetrics&) override { return resultNotImplemented; }
    // Font and text are ignored. The fixed width is not zero, so a caller that started from zero
    // can tell that its question got here.
    ResultCode getStringWidth(IFontFace*, const char16*, double& width) override {
        width = 42;
        return resultOk;
    }
    ResultCode getStringBounds(IFontFace*, const char16*, VRect<double>&) override { return resultNotImplemented; }

    ResultCode fillRectWithBitmap(const VRect<double>&, IBitmap*, double) override { return log("fillRect"); }
    ResultCode setClippingMask(IBitmap* bitmap, const VRect<double>&, IGraphicsPath* path, bool) override {
        return log(std::string("mask ") + (bitmap ? "bitmap" : "null") + " " + (path ? "path" : "null"));
    }
    // Reports the public member, which concatTransformMatrix leaves alone: concatenations are
    // logged, not accumulated, so a test sets the matrix that callers are to see.
    ResultCode getTransformMatrix(VTransform<double>& matrix) override {
        matrix = transform;
        return resultOk;
    }
    ResultCode drawBitmapExt2(IBitmap*, const VRect<double>&, const VPoint<double>&, double, double) override {
        return log("ext2");
    }
    ResultCode drawLinearGradient(IGraphicsPath*, IGradient*, const VPoint<double>&, const VPoint<double>&,
                                  const VTransform<double>*, DrawMode, double) override {
        return log("linear");
    }
    ResultCode drawRadialGradient(IGraphicsPath*, IGradient*, const VPoint<double>&, const VPoint<double>&,
                                  const VTransform<double>*, DrawMode, double, double) override {
        return log("radial");
    }

    std::vector<std::string> calls;
    ResultCode answer = resultOk;
    VTransform<double> transform{1, 0, 0, 1, 0, 0};

private:
    // Joins the values with commas in %g form: 12.0 becomes "12", 0.5 stays "0.5" and a negative
    // zero keeps its sign as "-0". %g keeps six significant digits, so values that differ further
    // down look the same in the log.
    static std::string numbers(std::initializer_list<double> values) {
        std::string text;
        for (const double value : values) {
            // Six digits with sign, point and exponent, as in "-1.23457e-308", need 13 characters,
            // so 32 leave ample room.
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%g", value);
            text += (text.empty() ? "" : ",") + std::string(buffer);
        }
        return text;
    }

    // The call is stored before the answer is given, so one that is answered with a failure still
    // shows up in `calls`.
    ResultCode log(std::string call) {
        calls.push_back(std::move(call));
        return answer;
    }
};

} // namespace Korvalune::Testing
