// The reference shapes of bench_gobjects: a rectangle with the same fields as
// a GRect and the same two virtual questions. The rectangle is defined in a
// unit of its own, so that the benchmark's loops see only the abstract class
// and make real virtual calls, as the library's compound does on its
// children; defined beside the loops, the compiler would call the one
// override directly, or inline it.
#ifndef CORVANTH_BENCHMARKS_REFERENCE_SHAPES_H
#define CORVANTH_BENCHMARKS_REFERENCE_SHAPES_H

#include <memory>

struct Shape {
    virtual ~Shape() = default;
    virtual bool contains(double px, double py) const = 0;
    virtual void bounds(double& x0, double& y0, double& x1, double& y1) const = 0;
};

std::unique_ptr<Shape> makePlainRect(double left, double top, double width, double height);

#endif
