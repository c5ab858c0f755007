/*
 * Checks the value types GPoint, GDimension and GRectangle: their default zeros, reading their
 * fields back, the text that toString and operator<< write, equality field by field, hashCode, and
 * GRectangle's isEmpty and contains. Not-a-number and infinite values appear in most of the tests.
 * Every comparison with NaN is false, and that alone decides the results for equality, emptiness
 * and containment. The hash tests set exact values, so any change to how fields are folded breaks
 * them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "gtypes.h"

namespace {

// These values are used as edge inputs in every test below.
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double INF = std::numeric_limits<double>::infinity();

}  // namespace

TEST(GTypes, DefaultValuesAreZeroAndFieldsReadBack) {
    EXPECT_EQ(GPoint().getX(), 0);
    EXPECT_EQ(GPoint().getY(), 0);
    EXPECT_EQ(GDimension().getWidth(), 0);
    EXPECT_EQ(GDimension().getHeight(), 0);
    GRectangle zero;
    EXPECT_EQ(zero.getX(), 0);
    EXPECT_EQ(zero.getY(), 0);
    EXPECT_EQ(zero.getWidth(), 0);
    EXPECT_EQ(zero.getHeight(), 0);

    // Negative sizes are stored as given and are not normalised.
    GRectangle r(1, -2, 3.5, -4);
    EXPECT_EQ(r.getX(), 1);
    EXPECT_EQ(r.getY(), -2);
    EXPECT_EQ(r.getWidth(), 3.5);
    EXPECT_EQ(r.getHeight(), -4);
    EXPECT_EQ(GPoint(7, 8).getY(), 8);
    EXPECT_EQ(GDimension(7, 8).getHeight(), 8);
}

// realToString's form: six significant digits, capital exponent and
// capital names for the values that are not finite.
TEST(GTypes, ToStringWritesEachNumberAsRealToStringDoes) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {GPoint(1.5, 2).toString(), "(1.5, 2)"},
        {GPoint().toString(), "(0, 0)"},
        {GPoint(-0.0, 1.0 / 3).toString(), "(-0, 0.333333)"},
        {GPoint(NaN, -NaN).toString(), "(NAN, NAN)"},
        {GDimension(1234567, 0.00001).toString(), "(1.23457E+06, 1E-05)"},
        {GDimension(INF, -INF).toString(), "(INF, -INF)"},
        {GRectangle(0, 0, 1e10, 1).toString(), "(0, 0, 1E+10, 1)"},
        {GRectangle(-1.5, 2, 30.25, 100).toString(), "(-1.5, 2, 30.25, 100)"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
}

TEST(GTypes, StreamOutputIsToString) {
    std::ostringstream out;
    // operator<< adds no separators of its own, so the spaces come only from the ' ' characters
    // written between values.
    out << GPoint(1.5, 2) << ' ' << GDimension(3, 4) << ' ' << GRectangle(1, 2, 3, 4.25);
    EXPECT_EQ(out.str(), "(1.5, 2) (3, 4) (1, 2, 3, 4.25)");
}

TEST(GTypes, EqualityComparesEveryFieldAsDoubles) {
    EXPECT_EQ(GPoint(1, 2), GPoint(1, 2));
    EXPECT_NE(GPoint(1, 2), GPoint(2, 1));
    EXPECT_NE(GPoint(1, 2), GPoint(1, 3));
    // 0 and -0.0 have different bit patterns but are equal as doubles, so the points are equal.
    EXPECT_EQ(GPoint(0, 0), GPoint(-0.0, 0));
    EXPECT_EQ(GDimension(3, 4), GDimension(3, 4));
    EXPECT_NE(GDimension(3, 4), GDimension(3, 5));
    EXPECT_EQ(GRectangle(1, 2, 3, 4), GRectangle(1, 2, 3, 4));
    const GRectangle differing[] = {GRectangle(9, 2, 3, 4), GRectangle(1, 9, 3, 4), GRectangle(1, 2, 9, 4),
                                    GRectangle(1, 2, 3, 9)};
    for (const GRectangle& r : differing) {
        // Each rectangle differs in just one field, so equality has to compare all four fields.
        EXPECT_NE(r, GRectangle(1, 2, 3, 4)) << r;
        EXPECT_FALSE(r == GRectangle(1, 2, 3, 4)) << r;
    }
}

TEST(GTypes, ANotANumberFieldEqualsNothingNotEvenItself) {
    GPoint p(NaN, 1);
    GDimension d(1, NaN);
    GRectangle r(0, 0, 0, NaN);
    EXPECT_FALSE(p == p);
    // A NaN field makes == false even for the same object, and != gives the opposite answer.
    EXPECT_TRUE(p != p);
    EXPECT_FALSE(d == d);
    EXPECT_TRUE(d != d);
    EXPECT_FALSE(r == r);
    EXPECT_TRUE(r != r);
}

TEST(GTypes, HashCodesFoldTheFieldsBitPatterns) {
    struct Case {
        const char* name;
        int hash;
        int expected;
    };
    const Case cases[] = {
        {"point (1, 0)", hashCode(GPoint(1, 0)), 1072693248},
        {"point (1.5, 2)", hashCode(GPoint(1.5, 2)), 2146959360},
        {"point (3, 4)", hashCode(GPoint(3, 4)), 1572864},
        {"point (1, 1)", hashCode(GPoint(1, 1)), 0},
        {"point (0, 0)", hashCode(GPoint(0, 0)), 0},
        {"point (-0, 0)", hashCode(GPoint(-0.0, 0)), 0},
        {"point (-1, 0) drops the sign bit", hashCode(GPoint(-1, 0)), 1072693248},
        // 0.1 has bits in both words: 0x3FB99999 ^ 0x9999999A, sign bit cleared.
        {"point (0.1, 0)", hashCode(GPoint(0.1, 0)), 0x26200003},
        {"dimension (1.5, 2)", hashCode(GDimension(1.5, 2)), 2146959360},
        {"dimension (0, -0)", hashCode(GDimension(0, -0.0)), 0},
        {"rectangle (1, 0, 0, 0)", hashCode(GRectangle(1, 0, 0, 0)), 1072693248},
        {"rectangle (1.5, 2, 3, 4)", hashCode(GRectangle(1.5, 2, 3, 4)), 2146959360 ^ 1572864},
        {"rectangle (1, 1, 1, 1)", hashCode(GRectangle(1, 1, 1, 1)), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.hash, c.expected) << c.name;
}

TEST(GTypes, EqualValuesHashAlikeWhateverTheFieldOrder) {
    // The fold does not depend on field order, so swapping fields leaves the hash unchanged.
    EXPECT_EQ(hashCode(GPoint(2, 5)), hashCode(GPoint(5, 2)));
    EXPECT_EQ(hashCode(GDimension(2, 5)), hashCode(GDimension(5, 2)));
    EXPECT_EQ(hashCode(GRectangle(1, 2, 3, 4)), hashCode(GRectangle(4, 3, 2, 1)));
    // With the sign bit dropped, negative zero and zero give the same hash in any field.
    EXPECT_EQ(hashCode(GRectangle(-0.0, 0, -0.0, 7)), hashCode(GRectangle(0, -0.0, 0, 7)));
    const GPoint extremes[] = {GPoint(NaN, -NaN), GPoint(-INF, INF), GPoint(-1e308, -5e-324)};
    // Clearing the sign bit keeps every hash non-negative, even for NaN, infinity and subnormal
    // fields.
    for (const GPoint& p : extremes) EXPECT_GE(hashCode(p), 0) << p;
}

TEST(GTypes, IsEmptyWhenWidthOrHeightIsNotPositive) {
    struct Case {
        GRectangle rect;
        bool empty;
    };
    // A rectangle is empty when its width or height is at most zero, and -0.0 counts as zero.
    const Case cases[] = {
        {GRectangle(), true},
        {GRectangle(5, 5, 0, 10), true},
        {GRectangle(5, 5, 10, 0), true},
        {GRectangle(5, 5, -1, 10), true},
        {GRectangle(5, 5, 10, -0.0), true},
        {GRectangle(-5, -5, 0.001, 0.001), false},
        {GRectangle(0, 0, INF, 1), false},
        // A not-a-number size is not "zero or negative".
        {GRectangle(0, 0, NaN, 1), false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.rect.isEmpty(), c.empty) << c.rect;
}

TEST(GTypes, ContainsTakesTheLeftAndTopEdgesButNotTheRightAndBottom) {
    struct Case {
        GRectangle rect;
        double x, y;
        bool inside;
    };
    const GRectangle square(0, 0, 10, 10);
    // contains is half open: a point counts as inside when x <= px < x + width, and the same holds
    // for y.
    const Case cases[] = {
        {square, 0, 0, true},
        {square, 9.999, 9.999, true},
        {square, 5, 0, true},
        {square, 0, 5, true},
        {square, 10, 5, false},
        {square, 5, 10, false},
        {square, -0.001, 5, false},
        {square, 5, -0.001, false},
        {square, NaN, 5, false},
        {square, 5, NaN, false},
        {GRectangle(-3, 2, 1.5, 1), -2, 2.5, true},
        {GRectangle(-3, 2, 1.5, 1), -1.5, 2.5, false},
        {GRectangle(0, 0, 0, 10), 0, 0, false},
        {GRectangle(0, 0, 10, 0), 0, 0, false},
        {GRectangle(0, 0, -5, -5), -1, -1, false},
        {GRectangle(0, 0, NaN, 10), 1, 1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.rect.contains(c.x, c.y), c.inside) << c.rect << " at " << GPoint(c.x, c.y);
        // The GPoint overload must give the same answer as the one that takes coordinates.
        EXPECT_EQ(c.rect.contains(GPoint(c.x, c.y)), c.inside) << c.rect << " at " << GPoint(c.x, c.y);
    }
}
