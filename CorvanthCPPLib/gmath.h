// Angle arithmetic in degrees for the graphics layer. Angles grow
// counter-clockwise as seen on the screen, where the y axis points down, so
// the functions that turn a vector into an angle negate its y.
#ifndef CORVANTH_GMATH_H
#define CORVANTH_GMATH_H

#include "gtypes.h"

// The doubles nearest to pi and to e.
inline constexpr double PI = 3.141592653589793;
inline constexpr double E = 2.718281828459045;

// degrees * PI / 180; toRadians(180) is exactly PI.
double toRadians(double degrees);

// radians * 180 / PI; toDegrees(PI) is exactly 180.
double toDegrees(double radians);

// The sine, cosine and tangent of an angle in degrees.
double sinDegrees(double angle);
double cosDegrees(double angle);
double tanDegrees(double angle);

// The length of the vector (x, y): the square root of x * x + y * y.
double vectorDistance(double x, double y);
double vectorDistance(const GPoint& pt);

// The angle of the vector (x, y) on the screen, between -180 and 180
// inclusive: vectorAngle(1, -1) is 45, vectorAngle(0, 1) is -90. The zero
// vector gives 0. Because y is negated, a y of +0 on the negative x axis
// gives -180 and a y of -0 gives 180.
double vectorAngle(double x, double y);
double vectorAngle(const GPoint& pt);

#endif
