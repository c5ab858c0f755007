/*
 * Defines the rectangle that makePlainRect hands out as a Shape, so callers reach its two methods
 * only through virtual calls.
 */
#include "reference_shapes.h"

namespace {

struct PlainRect : Shape {
    PlainRect(double left, double top, double w, double h) : x(left), y(top), width(w), height(h) {}
    bool contains(double px, double py) const override {
        double u = px - x;
        double v = py - y;
        // Left and top edges are outside, right and bottom inside: for x=0, width=10, px=0 gives
        // false and px=10 true.
        return u > 0 && u <= width && v > 0 && v <= height;
    }
    void bounds(double& x0, double& y0, double& x1, double& y1) const override {
        x0 = x;
        y0 = y;
        x1 = x + width;
        y1 = y + height;
    }
    double x, y, width, height;
};

}  // namespace

std::unique_ptr<Shape> makePlainRect(double left, double top, double width, double height) {
    return std::make_unique<PlainRect>(left, top, width, height);
}
