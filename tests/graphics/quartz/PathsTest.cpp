/*
 * Builds paths and gradients through a canvas's factory and compares their hashes, bounds and
 * return codes, without drawing a pixel. Segments go into a path through an accessor, and the path
 * is then read back through its hash, its bounds or its iterator. Equal hashes stand for equal
 * shapes, so most checks pair a change that must keep the hash with one that must alter it.
 */
#include "tests/support/Canvas.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Korvalune::Testing {
namespace {

using Rect = VRect<double>;

uint64 hashOf(const IPtr<IGraphicsPath>& path) {
    return query<IQuartzGraphicsPath>(path)->getHash();
}

TEST(Paths, HashTheirShapeAndNotTheirPosition) {
    const Canvas canvas;
    // Appends a 2 by 2 square through an accessor, so that the matrix given to addPath has to show
    // in the hash.
    const auto withSquare = [&](const Rect& first, const VTransform<double>& matrix) {
        auto path = canvas.path({first});
        adopt(path->createAccessor())->addPath(canvas.path({{0, 0, 2, 2}}).get(), &matrix);
        return hashOf(path);
    };
    const uint64 pair = hashOf(canvas.path({{0, 0, 4, 4}, {8, 0, 2, 2}}));
    EXPECT_EQ(pair, hashOf(canvas.path({{5, 7, 4, 4}, {13, 7, 2, 2}})));
    EXPECT_NE(pair, hashOf(canvas.path({{0, 0, 4, 3}, {8, 0, 2, 2}})));
    EXPECT_NE(pair, hashOf(canvas.path({{0, 0, 4, 4}, {9, 0, 2, 2}})));

    const uint64 added = withSquare({0, 0, 4, 4}, {});
    // Both parts move by 3 here, so their distance is unchanged. The next two lines move or mirror
    // the square alone; the mirror puts it at x -2 to 0.
    EXPECT_EQ(added, withSquare({3, 0, 4, 4}, {1, 0, 0, 1, 3, 0}));
    EXPECT_NE(added, withSquare({0, 0, 4, 4}, {1, 0, 0, 1, 3, 0}));
    EXPECT_NE(added, withSquare({0, 0, 4, 4}, {-1, 0, 0, 1, 0, 0}));

    const auto path = canvas.path({});
    const auto accessor = adopt(path->createAccessor());
    accessor->beginFigure({}, 0);
    accessor->addLine({1, 1});
    const uint64 open = hashOf(path);
    // 1e-310 is finite but subnormal. The unchanged hash afterwards shows that a refused segment
    // leaves nothing behind in the open figure.
    for (const double bad : {double{NAN}, double{INFINITY}, 1e-310})
        EXPECT_EQ(accessor->addQuadBezier({bad, 0}, {}), resultInvalidArgument);
    EXPECT_EQ(hashOf(path), open);
    accessor->closeFigure(1);
    EXPECT_NE(hashOf(path), open);

    const auto font = canvas.font(20);
    EXPECT_NE(hashOf(adopt(canvas.factory->createTextPath(u"b", font.get()))),
              hashOf(adopt(canvas.factory->createTextPath(u"d", font.get()))));
}

TEST(Paths, ArcsLieInTheirRectangleAlsoAnEmptyOne) {
    // The ellipse's centre is (30, 30) with radii 20 and 10. From 0 to 90 degrees it runs from
    // (50, 30) to (30, 40), so positive angles turn towards larger y.
    const struct {
        Rect rect;
        double from, to;
        Rect bounds;
    } cases[] = {{{10, 20, 40, 20}, 0, 90, {30, 30, 20, 10}},
                 {{10, 20, 40, 20}, 0, -90, {30, 20, 20, 10}},
                 {{10, 20, 0, 20}, 0, 360, {10, 20, 0, 20}},
                 {{10, 20, 0, 0}, 0, 360, {10, 20, 0, 0}}};
    for (const auto& [rect, from, to, expected] : cases) {
        const auto path = Canvas{}.path({});
        adopt(path->createAccessor())->addArc(rect, from, to);
        Rect bounds;
        path->getBounds(bounds);
        for (const auto field : {&Rect::x, &Rect::y, &Rect::width, &Rect::height})
            EXPECT_NEAR(bounds.*field, expected.*field, 1e-9) << from << " to " << to;
    }
}

TEST(Paths, ReplayIntoAnEqualPathAndLiveAsLongAsAnAccessor) {
    const Canvas canvas;
    const auto source = canvas.path({{1, 2, 3, 4}});
    const auto accessor = adopt(source->createAccessor());
    accessor->beginFigure({9, 9}, 0);
    accessor->addBezier({10, 0}, {11, 20}, {12, 9});
    accessor->beginFigure({0, 0}, 0);
    accessor->addQuadBezier({1, 5}, {2, 0});

    const auto copy = canvas.path({});
    EXPECT_EQ(query<IGraphicsPathIterator>(source)->iterate(adopt(copy->createAccessor()).get()), resultOk);
    EXPECT_EQ(hashOf(copy), hashOf(source));
    Rect bounds;
    // The bounds include control points: y reaches 20 through (11, 20), which the curve never
    // touches. The x range 0 to 12 becomes 5 to 29 under 2x + 5.
    adopt(copy->createTransformed({2, 0, 0, 1, 5, 0}))->getBounds(bounds);
    EXPECT_EQ(bounds, (Rect{5, 0, 24, 20}));

    // The path is a temporary that ends with this statement, so the accessor must keep it alive
    // for the calls below.
    const auto orphan = adopt(canvas.path({})->createAccessor());
    EXPECT_EQ(orphan->addPath(source.get(), nullptr), resultOk);
    EXPECT_EQ(orphan->addPath(nullptr, nullptr), resultFalse);
}

TEST(Gradients, NeedTwoStopsAndHashThem) {
    const Canvas canvas;
    const double position = 0;
    EXPECT_EQ(canvas.factory->createGradient(1, &kRed, &position), nullptr);
    const auto hash = [&](Color from, Color to) {
        return query<Graphics::CGGradient>(canvas.gradient(from, to))->getHash();
    };
    EXPECT_EQ(hash(kRed, kBlue), hash(kRed, kBlue));
    EXPECT_NE(hash(kRed, kBlue), hash(kBlue, kRed));
}

} // namespace
} // namespace Korvalune::Testing
