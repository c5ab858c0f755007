/*
 * Angle and vector helpers in degrees, converting through radians with the standard library
 * functions.
 */
#include "gmath.h"

#include <cmath>

double toRadians(double degrees) {
    return degrees * PI / 180;
}

double toDegrees(double radians) {
    return radians * 180 / PI;
}

double sinDegrees(double angle) {
    return std::sin(toRadians(angle));
}

double cosDegrees(double angle) {
    return std::cos(toRadians(angle));
}

double tanDegrees(double angle) {
    return std::tan(toRadians(angle));
}

double vectorDistance(double x, double y) {
    return std::sqrt(x * x + y * y);
}

double vectorDistance(const GPoint& pt) {
    return vectorDistance(pt.getX(), pt.getY());
}

double vectorAngle(double x, double y) {
    // The guard also covers a negative-zero x, which would otherwise make atan2 return -180 for
    // the zero vector.
    if (x == 0 && y == 0) return 0;
    return toDegrees(std::atan2(-y, x));
}

double vectorAngle(const GPoint& pt) {
    return vectorAngle(pt.getX(), pt.getY());
}
