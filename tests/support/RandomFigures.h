#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace Korvalune::Testing {

/// Random points, figures and lines, the same on every run from one seed. `Point` is any type made of x and y.
template <typename Point>
class RandomFigures {
public:
    explicit RandomFigures(uint32_t seed = 16) : random(seed) {}

    double between(double low, double high) { return std::uniform_real_distribution(low, high)(random); }

    /// A point up to 4 beyond each side of a square of `size`, on a multiple of `grid` when that is not 0.
    Point point(double size) {
        const double x = between(-4, size + 4), y = between(-4, size + 4);
        return {onGrid(x), onGrid(y)};
    }

    /// Adds a closed figure of `segments` lines and cubic curves between points that keep `margin` inside a square of
    /// `size`. `Shape` has moveTo(Point), lineTo(Point), curveTo(Point, Point, Point) and close().
    template <typename Shape>
    void addFigure(Shape& shape, double size, int segments, double margin) {
        const auto next = [&] {
            const Point p = point(size - 2 * margin);
            return Point{p.x + margin, p.y + margin};
        };
        shape.moveTo(next());
        for (int i = 0; i < segments; ++i) {
            if (random() % 2)
                shape.curveTo(next(), next(), next());
            else
                shape.lineTo(next());
        }
        shape.close();
    }

    /// `count` points 4 inside a square of `size`, each more than 3 from the one before.
    std::vector<Point> line(double size, size_t count) {
        std::vector<Point> points;
        while (points.size() < count) {
            const Point p = point(size - 8);
            const Point inside{p.x + 4, p.y + 4};
            if (points.empty() || std::hypot(inside.x - points.back().x, inside.y - points.back().y) > 3)
                points.push_back(inside);
        }
        return points;
    }

    /// The step of the grid that points lie on, or 0 for points anywhere.
    double grid = 0;
    std::mt19937 random;

private:
    double onGrid(double value) const { return grid == 0 ? value : std::round(value / grid) * grid; }
};

} // namespace Korvalune::Testing
