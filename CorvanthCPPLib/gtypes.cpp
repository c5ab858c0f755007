/*
 * Implements text, equality and hashing for the three value types. Each toString joins
 * realToString pieces, and the stream operators only write that string. A hash runs foldBits on
 * each field, XORs the folded words, and applies maskedHash once at the end, so the order of the
 * fields never changes the result.
 */
#include "gtypes.h"

#include <cstdint>
#include <cstring>
#include <ostream>

#include "hashcode.h"
#include "strlib.h"

namespace {

// The low and the high 32 bits of the value's IEEE-754 pattern, XORed.
// The sign bit lands in bit 31, which the final mask clears, so 0 and -0
// fold alike.
uint32_t foldBits(double value) {
    static_assert(sizeof(double) == 8, "double must be IEEE-754 binary64");
    // memcpy copies the bit pattern without breaking aliasing rules, which a cast through a
    // pointer would.
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return static_cast<uint32_t>(bits) ^ static_cast<uint32_t>(bits >> 32);
}

int maskedHash(uint32_t hash) {
    // The mask is applied in unsigned arithmetic before the cast, so the int holds only
    // HASH_MASK's bits.
    return static_cast<int>(hash & static_cast<uint32_t>(HASH_MASK));
}

}  // namespace

std::string GPoint::toString() const {
    return "(" + realToString(x) + ", " + realToString(y) + ")";
}

std::string GDimension::toString() const {
    return "(" + realToString(width) + ", " + realToString(height) + ")";
}

bool GRectangle::isEmpty() const {
    return width <= 0 || height <= 0;
}

bool GRectangle::contains(double px, double py) const {
    // Half-open test: GRectangle(0, 0, 10, 5) contains (9.9, 4) but not (10, 4). With width <= 0,
    // no px can meet both x bounds.
    return px >= x && py >= y && px < x + width && py < y + height;
}

bool GRectangle::contains(GPoint pt) const {
    return contains(pt.getX(), pt.getY());
}

std::string GRectangle::toString() const {
    return "(" + realToString(x) + ", " + realToString(y) + ", " + realToString(width) + ", " +
           realToString(height) + ")";
}

std::ostream& operator<<(std::ostream& os, const GPoint& pt) {
    return os << pt.toString();
}

std::ostream& operator<<(std::ostream& os, const GDimension& dim) {
    return os << dim.toString();
}

std::ostream& operator<<(std::ostream& os, const GRectangle& rect) {
    return os << rect.toString();
}

bool operator==(const GPoint& p1, const GPoint& p2) {
    return p1.getX() == p2.getX() && p1.getY() == p2.getY();
}

bool operator!=(const GPoint& p1, const GPoint& p2) {
    // Built on ==, so a not-a-number field makes != true even against itself.
    return !(p1 == p2);
}

bool operator==(const GDimension& d1, const GDimension& d2) {
    return d1.getWidth() == d2.getWidth() && d1.getHeight() == d2.getHeight();
}

bool operator!=(const GDimension& d1, const GDimension& d2) {
    return !(d1 == d2);
}

bool operator==(const GRectangle& r1, const GRectangle& r2) {
    return r1.getX() == r2.getX() && r1.getY() == r2.getY() && r1.getWidth() == r2.getWidth() &&
           r1.getHeight() == r2.getHeight();
}

bool operator!=(const GRectangle& r1, const GRectangle& r2) {
    return !(r1 == r2);
}

int hashCode(const GPoint& pt) {
    return maskedHash(foldBits(pt.getX()) ^ foldBits(pt.getY()));
}

int hashCode(const GDimension& dim) {
    return maskedHash(foldBits(dim.getWidth()) ^ foldBits(dim.getHeight()));
}

int hashCode(const GRectangle& rect) {
    // XOR is commutative, so swapping x with y, or width with height, gives the same hash: such
    // values collide but stay correct.
    return maskedHash(foldBits(rect.getX()) ^ foldBits(rect.getY()) ^ foldBits(rect.getWidth()) ^
                      foldBits(rect.getHeight()));
}
