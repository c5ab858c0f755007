// The graphics layer's small value types: a point, a size and a rectangle in
// window coordinates (doubles, x to the right, y downwards). They are plain
// copyable values with no invariant: negative and not-a-number sizes are
// legal. Each one prints as its numbers in parentheses, compares field by
// field and has a hash code that agrees with its equality.
#ifndef CORVANTH_GTYPES_H
#define CORVANTH_GTYPES_H

#include <iosfwd>
#include <string>

class GPoint {
public:
    // The origin (0, 0).
    GPoint() = default;
    GPoint(double xValue, double yValue) : x(xValue), y(yValue) {}

    double getX() const { return x; }
    double getY() const { return y; }

    // "(x, y)", each number as realToString writes it: GPoint(1.5, 2) gives "(1.5, 2)".
    std::string toString() const;

private:
    double x = 0;
    double y = 0;
};

class GDimension {
public:
    // The size 0 by 0.
    GDimension() = default;
    GDimension(double widthValue, double heightValue) : width(widthValue), height(heightValue) {}

    double getWidth() const { return width; }
    double getHeight() const { return height; }

    // "(width, height)", each number as realToString writes it.
    std::string toString() const;

private:
    double width = 0;
    double height = 0;
};

class GRectangle {
public:
    // The rectangle with all four fields 0.
    GRectangle() = default;
    // (x, y) is the top-left corner.
    GRectangle(double xValue, double yValue, double widthValue, double heightValue)
        : x(xValue), y(yValue), width(widthValue), height(heightValue) {}

    double getX() const { return x; }
    double getY() const { return y; }
    double getWidth() const { return width; }
    double getHeight() const { return height; }

    // True when the width or the height is zero or negative.
    bool isEmpty() const;

    // True when the point lies inside: the left and top edges belong to the
    // rectangle, the right and bottom edges do not. An empty rectangle and
    // a not-a-number coordinate contain nothing.
    bool contains(double px, double py) const;
    bool contains(GPoint pt) const;

    // "(x, y, width, height)", each number as realToString writes it.
    std::string toString() const;

private:
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// Write toString() to the stream and return the stream.
std::ostream& operator<<(std::ostream& os, const GPoint& pt);
std::ostream& operator<<(std::ostream& os, const GDimension& dim);
std::ostream& operator<<(std::ostream& os, const GRectangle& rect);

// Equal when every field compares equal as a double: 0 equals -0, and a
// value with a not-a-number field equals nothing, not even itself.
bool operator==(const GPoint& p1, const GPoint& p2);
bool operator!=(const GPoint& p1, const GPoint& p2);
bool operator==(const GDimension& d1, const GDimension& d2);
bool operator!=(const GDimension& d1, const GDimension& d2);
bool operator==(const GRectangle& r1, const GRectangle& r2);
bool operator!=(const GRectangle& r1, const GRectangle& r2);

// The two 32-bit halves of every field's bit pattern XORed together, with
// the sign bit cleared (HASH_MASK): never negative, blind to the order of
// the fields, and alike for values that compare equal.
int hashCode(const GPoint& pt);
int hashCode(const GDimension& dim);
int hashCode(const GRectangle& rect);

#endif
