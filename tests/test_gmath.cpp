/*
 * Tests the gmath helpers: PI and E match the library values, degree and radian conversions are
 * exact at half a turn, the trigonometric functions take degrees, and vectorDistance and
 * vectorAngle work in screen coordinates where y grows downward, including their handling of NaN
 * and signed zeros.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "gmath.h"

TEST(GMath, ConstantsAreTheNearestDoubles) {
    EXPECT_EQ(PI, std::acos(-1.0));
    EXPECT_EQ(E, std::exp(1.0));
}

TEST(GMath, DegreesAndRadiansConvertExactlyAtHalfATurn) {
    EXPECT_EQ(toRadians(180), PI);
    EXPECT_EQ(toDegrees(PI), 180);
    EXPECT_EQ(toRadians(0), 0);
    EXPECT_EQ(toRadians(-90), -PI / 2);
    EXPECT_DOUBLE_EQ(toRadians(45), PI / 4);
    EXPECT_DOUBLE_EQ(toDegrees(PI / 6), 30);
    EXPECT_TRUE(std::signbit(toDegrees(-0.0)));
}

TEST(GMath, TrigonometryTakesDegrees) {
    struct Case {
        double angle;
        double sine, cosine;
    };
    const Case cases[] = {
        {0, 0, 1},    {30, 0.5, std::sqrt(3.0) / 2},         {90, 1, 0}, {180, 0, -1}, {-90, -1, 0},
        {270, -1, 0}, {405, std::sqrt(0.5), std::sqrt(0.5)},
    };
    for (const Case& c : cases) {
        // The tolerance of 1e-15 allows for rounding, since the angles go through radians and
        // cannot land exactly on 0 or 1.
        EXPECT_NEAR(sinDegrees(c.angle), c.sine, 1e-15) << c.angle;
        EXPECT_NEAR(cosDegrees(c.angle), c.cosine, 1e-15) << c.angle;
    }
    EXPECT_NEAR(tanDegrees(45), 1, 1e-15);
    EXPECT_NEAR(tanDegrees(-45), -1, 1e-15);
    EXPECT_EQ(tanDegrees(0), 0);
}

TEST(GMath, VectorDistanceIsTheLengthOfTheVector) {
    EXPECT_EQ(vectorDistance(3, 4), 5);
    EXPECT_EQ(vectorDistance(-3, -4), 5);
    EXPECT_EQ(vectorDistance(0, 0), 0);
    EXPECT_EQ(vectorDistance(GPoint(-5, 12)), 13);
    EXPECT_TRUE(std::isnan(vectorDistance(NAN, 1)));
}

// The y axis points down, so up and to the right is a positive angle.
TEST(GMath, VectorAngleGrowsCounterClockwiseOnTheScreen) {
    struct Case {
        double x, y;
        double angle;
    };
    // The cases match atan2 of the negated y and x, in degrees: (1, -1) gives 45, and the sign of
    // a zero y picks the side of the branch cut, so (-1, 0) gives -180 while (-1, -0.0) gives 180.
    const Case cases[] = {
        {1, -1, 45}, {0, 1, -90},  {0, -1, 90},  {-1, -1, 135}, {-1, 1, -135},   {2, 0, 0},
        {0, 0, 0},   {-0.0, 0, 0}, {0, -0.0, 0}, {-1, 0, -180}, {-1, -0.0, 180},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vectorAngle(c.x, c.y), c.angle) << c.x << ", " << c.y;
        EXPECT_EQ(vectorAngle(GPoint(c.x, c.y)), c.angle) << c.x << ", " << c.y;
    }
    // sqrt(3) and -1 give 30 degrees only to within rounding, so this one is compared loosely.
    EXPECT_DOUBLE_EQ(vectorAngle(std::sqrt(3.0), -1), 30);
}

TEST(GMath, VectorAngleSignsOfZero) {
    // The negated y of +0 is -0, so the positive x axis gives -0.
    EXPECT_TRUE(std::signbit(vectorAngle(1, 0)));
    EXPECT_FALSE(std::signbit(vectorAngle(1, -0.0)));
    EXPECT_FALSE(std::signbit(vectorAngle(0, 0)));
    EXPECT_FALSE(std::signbit(vectorAngle(-0.0, -0.0)));
}
