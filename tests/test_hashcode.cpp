/*
 * Pins the values hashCode gives for strings, C strings, floating point, integers, pointers, bools
 * and chars. Text hashes start at 5381 and take each byte as h × 33 + byte: "a" gives 5381 × 33 +
 * 97 = 177670, and "\xFF", read as −1, gives 177572.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "hashcode.h"

struct TextCase {
    std::string text;
    int expected;
};

// Bytes at or above 0x80 count as negative; long texts wrap modulo 2^32.
const TextCase textCases[] = {
    {"", 5381},
    {"a", 177670},
    {"abc", 193485963},
    {"\xFF", 177572},
    {"caf\xC3\xA9", 255153275},
    {"The quick brown fox jumps over the lazy dog", 885799134},
    {std::string("a\0b", 3), 193482728},
};

TEST(HashCode, StringsHashEveryByteAsASignedValue) {
    for (const TextCase& c : textCases) {
        EXPECT_EQ(hashCode(c.text), c.expected) << "text of " << c.text.size() << " bytes";
    }
}

TEST(HashCode, CStringsHashUpToTheTerminatingNul) {
    for (const TextCase& c : textCases) {
        // c_str() would cut such a text at its first NUL, so the expected value for the whole text
        // would not apply.
        if (c.text.find('\0') != std::string::npos) continue;
        EXPECT_EQ(hashCode(c.text.c_str()), c.expected) << "text of " << c.text.size() << " bytes";
    }
    // Hashing stops at the first NUL, so this three-byte text hashes the same as "a".
    EXPECT_EQ(hashCode(std::string("a\0b", 3).c_str()), hashCode("a"));
    // A null C string gives 5381, the same value as the empty text.
    EXPECT_EQ(hashCode(static_cast<const char*>(nullptr)), 5381);
}

TEST(HashCode, FloatingPointHashesItsBytesLeastSignificantFirst) {
    struct Case {
        double value;
        int asDouble;
        int asFloat;
    };
    // 0.0 and -0.0 compare equal but differ in their sign bit, and they hash differently, so the
    // hash follows the bytes and not the value.
    const Case cases[] = {
        {1.0, 2075346996, 2086469444},
        {0.0, 2075347461, 2086473605},
        {-0.0, 2075347333, 2086473477},
        {3.5, 2075347921, 2086476837},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hashCode(c.value), c.asDouble) << c.value;
        EXPECT_EQ(hashCode(static_cast<float>(c.value)), c.asFloat) << c.value;
    }
}

TEST(HashCode, IntegersKeepTheirLow31Bits) {
    struct Case {
        long value;
        int expected;
    };
    // Negative ints keep only their low 31 bits: −1 gives INT_MAX and INT_MIN gives 0.
    const Case intCases[] = {{0, 0}, {42, 42}, {-1, INT_MAX}, {INT_MIN, 0}, {INT_MAX, INT_MAX}};
    for (const Case& c : intCases) EXPECT_EQ(hashCode(static_cast<int>(c.value)), c.expected) << c.value;

    // Bits above the low 31 are dropped: 2^32 + 5 gives 5, and 0x1234567890 gives 0x34567890.
    const Case longCases[] = {
        {(1L << 32) + 5, 5}, {-1L, INT_MAX}, {LONG_MIN, 0}, {0x1234567890L, 0x34567890}};
    for (const Case& c : longCases) EXPECT_EQ(hashCode(c.value), c.expected) << c.value;
}

TEST(HashCode, PointersHashTheirAddress) {
    EXPECT_EQ(hashCode(static_cast<void*>(nullptr)), 0);
    void* address = reinterpret_cast<void*>(0x7F0012345678L);
    // Only the low 31 bits of the address remain, here 0x12345678.
    EXPECT_EQ(hashCode(address), 0x12345678);
    int object = 0;
    EXPECT_EQ(hashCode(static_cast<void*>(&object)), hashCode(reinterpret_cast<long>(&object)));
}

TEST(HashCode, BoolsAndChars) {
    EXPECT_EQ(hashCode(true), 1);
    EXPECT_EQ(hashCode(false), 0);
    EXPECT_EQ(hashCode('a'), 97);
    EXPECT_EQ(hashCode('\0'), 0);
    EXPECT_EQ(hashCode(static_cast<char>(0x7F)), 127);
    // Chars are not masked, so 0x80 and 0xFF come back as the negative values a signed char holds.
    EXPECT_EQ(hashCode(static_cast<char>(0x80)), -128);
    EXPECT_EQ(hashCode(static_cast<char>(0xFF)), -1);
}
