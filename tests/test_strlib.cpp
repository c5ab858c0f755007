/*
 * Tests the string library: writers that format bool, char, int, long and real values; parsers
 * that accept exactly one value with optional whitespace around it and otherwise raise an
 * ErrorException with a fixed message; utilities for trimming, case mapping, search, replace and
 * split; and a writer and reader for quoted strings. Most tests run a table of cases under
 * SCOPED_TRACE. Round-trip tests check that the parsers read back what the writers write, and that
 * the quoted writer and reader pair restores every byte. The helpers wrap the stream-based quoted
 * functions, and restOf shows what a read left in the stream.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "error.h"
#include "strlib.h"
#include "support/error_message.h"
#include "support/foreign_locale.h"
#include "support/stream_buffers.h"

namespace {

using Strings = std::vector<std::string>;

// forceQuotes defaults to true here, so a test gets the unquoted form only by passing false.
std::string writeQuoted(const std::string& text, bool forceQuotes = true) {
    std::ostringstream out;
    writeQuotedString(out, text, forceQuotes);
    return out.str();
}

std::string readQuoted(std::istream& in) {
    // The text starts out non-empty, so a reader that returned without assigning would show "stale
    // contents" rather than "".
    std::string text = "stale contents";
    readQuotedString(in, text);
    return text;
}

// The rest of the stream after a read.
std::string restOf(std::istream& in) {
    // Clears the flags left by the read so that get is not blocked by them; at the true end the
    // loop still reads nothing.
    in.clear();
    std::string rest;
    for (char ch; in.get(ch);) rest += ch;
    return rest;
}

}  // namespace

// ---- Writers ----

TEST(Conversions, WritersGiveTheDefaultStreamTexts) {
    EXPECT_EQ(boolToString(true), "true");
    EXPECT_EQ(boolToString(false), "false");
    // Any non-zero value converts to true.
    EXPECT_EQ(boolToString(2), "true");
    EXPECT_EQ(boolToString(0), "false");
    EXPECT_EQ(charToString('q'), "q");
    // A NUL char gives a one-byte string, not an empty one.
    EXPECT_EQ(charToString('\0'), std::string(1, '\0'));

    struct IntCase {
        long value;
        std::string text;
    };
    // Values within int range must give the same text through the int and the long writer.
    for (const IntCase& c : std::vector<IntCase>{{0, "0"},
                                                 {-42, "-42"},
                                                 {1234567, "1234567"},
                                                 {INT_MAX, "2147483647"},
                                                 {INT_MIN, "-2147483648"}}) {
        EXPECT_EQ(integerToString(static_cast<int>(c.value)), c.text);
        EXPECT_EQ(longToString(c.value), c.text);
    }
    // The expected text assumes a 64-bit long.
    EXPECT_EQ(longToString(LONG_MIN), "-9223372036854775808");
    EXPECT_EQ(longToString(9000000000L), "9000000000");
}

TEST(Conversions, RealToStringUsesSixDigitsAndACapitalE) {
    struct Case {
        double value;
        const char* text;
    };
    // The expected texts follow the default stream format: six significant digits, trailing zeros
    // dropped, and scientific form with a capital E and at least two exponent digits. For example,
    // 1234567 rounds to 1.23457 with exponent 6, giving "1.23457E+06". 999999.5 rounds to 1000000,
    // which needs seven digits, so it becomes "1E+06". 0.0001 stays fixed, but 0.00001 has
    // exponent -5, below -4, so it switches to scientific form.
    const Case cases[] = {
        {3.14159265, "3.14159"},
        {100.0, "100"},
        {0.5, "0.5"},
        {1234567.0, "1.23457E+06"},
        {1e10, "1E+10"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {-2.5, "-2.5"},
        {123456.0, "123456"},
        {999999.5, "1E+06"},
        {0.0, "0"},
        {1e-300, "1E-300"},
        {2.0 / 3.0, "0.666667"},
        {-1234567.0, "-1.23457E+06"},
    };
    for (const Case& c : cases) EXPECT_EQ(realToString(c.value), c.text) << c.text;
}

TEST(Conversions, RealToStringWritesInfinitiesAndNotANumberInCapitals) {
    // volatile makes the division happen at run time, so the NaN comes from the platform's
    // arithmetic.
    volatile double zero = 0.0;
    double platformNan = zero / zero;  // sign bit set on x86-64
    EXPECT_EQ(realToString(std::numeric_limits<double>::infinity()), "INF");
    EXPECT_EQ(realToString(-std::numeric_limits<double>::infinity()), "-INF");
    // The sign of a NaN is never written: all three NaNs give "NAN".
    EXPECT_EQ(realToString(platformNan), "NAN");
    EXPECT_EQ(realToString(std::numeric_limits<double>::quiet_NaN()), "NAN");
    EXPECT_EQ(realToString(-std::numeric_limits<double>::quiet_NaN()), "NAN");
}

TEST(Conversions, WritersAndParsersIgnoreTheGlobalLocale) {
    // While the ForeignLocale object is alive, every result must still follow the C rules: '.' is
    // the decimal point and ',' is never part of a number.
    ForeignLocale foreign;
    EXPECT_EQ(integerToString(1234567), "1234567");
    EXPECT_EQ(longToString(-9000000000L), "-9000000000");
    EXPECT_EQ(realToString(1234.5), "1234.5");
    EXPECT_EQ(stringToInteger("1234567"), 1234567);
    EXPECT_EQ(stringToReal("1234.5"), 1234.5);
    EXPECT_FALSE(stringIsInteger("1.234"));
    EXPECT_FALSE(stringIsReal("1,5"));
}

// ---- Parsers ----

TEST(Conversions, IntegerParsersAcceptOneValueWithWhitespaceAround) {
    struct Case {
        std::string text;
        bool isInt;
        int intValue;
        bool isLong;
        long longValue;
    };
    // Columns give the int result and the long result separately. Values between the int and long
    // ranges are longs only, and one past LONG_MAX is neither. Leading zeros and a sign are
    // accepted, but not a space after the sign, hex, grouping commas, two values, or a byte above
    // 0x7F in place of whitespace.
    const Case cases[] = {
        {"  7  ", true, 7, true, 7},
        {"+5", true, 5, true, 5},
        {"-2147483648", true, INT_MIN, true, INT_MIN},
        {"2147483647", true, INT_MAX, true, INT_MAX},
        {"\t-12\n", true, -12, true, -12},
        {"007", true, 7, true, 7},
        {"2147483648", false, 0, true, 2147483648L},
        {"-2147483649", false, 0, true, -2147483649L},
        {"9000000000", false, 0, true, 9000000000L},
        {"9223372036854775807", false, 0, true, LONG_MAX},
        {"-9223372036854775808", false, 0, true, LONG_MIN},
        {"9223372036854775808", false, 0, false, 0},
        {"", false, 0, false, 0},
        {"   ", false, 0, false, 0},
        {"12abc", false, 0, false, 0},
        {"0x1A", false, 0, false, 0},
        {"1.5", false, 0, false, 0},
        {"- 5", false, 0, false, 0},
        {"+", false, 0, false, 0},
        {"1 2", false, 0, false, 0},
        {"1,000", false, 0, false, 0},
        {"\xA0"
         "5",
         false, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("text: [" + c.text + "]");
        EXPECT_EQ(stringIsInteger(c.text), c.isInt);
        EXPECT_EQ(stringIsLong(c.text), c.isLong);
        if (c.isInt) {
            EXPECT_EQ(stringToInteger(c.text), c.intValue);
        } else {
            // Both failure messages use the stringToInteger prefix and quote the input exactly as
            // given.
            EXPECT_EQ(errorMessageOf([&] { stringToInteger(c.text); }),
                      "stringToInteger: Illegal integer format (" + c.text + ")");
        }
        if (c.isLong) {
            EXPECT_EQ(stringToLong(c.text), c.longValue);
        } else {
            EXPECT_EQ(errorMessageOf([&] { stringToLong(c.text); }),
                      "stringToInteger: Illegal long format (" + c.text + ")");
        }
    }
}

TEST(Conversions, RealParserAcceptsDecimalNotationInRange) {
    struct Good {
        std::string text;
        double value;
    };
    // An exponent, a leading or trailing dot, a sign and surrounding whitespace are all accepted.
    const Good good[] = {
        {"1e5", 100000.0}, {" 3.5 ", 3.5}, {".5", 0.5},     {"1.5E+10", 1.5e10}, {"2", 2.0},
        {"-0.25", -0.25},  {"+7.", 7.0},   {"1E-05", 1e-5}, {"\n42\t", 42.0},
    };
    for (const Good& c : good) {
        SCOPED_TRACE("text: [" + c.text + "]");
        EXPECT_TRUE(stringIsReal(c.text));
        EXPECT_TRUE(stringIsDouble(c.text));
        EXPECT_EQ(stringToReal(c.text), c.value);
    }
    for (const std::string& text :
         Strings{"1e999", "-1e999", "3.5x", "", " ", ".", "e5", "1e", "1.2.3", "- 1"}) {
        SCOPED_TRACE("text: [" + text + "]");
        EXPECT_FALSE(stringIsReal(text));
        EXPECT_FALSE(stringIsDouble(text));
        EXPECT_EQ(errorMessageOf([&] { stringToReal(text); }),
                  "stringToReal: Illegal floating-point format (" + text + ")");
    }
}

TEST(Conversions, BoolParserAcceptsOnlyTheLowerCaseWords) {
    struct Case {
        std::string text;
        bool accepted;
        bool value;
        bool exact;
    };
    // accepted and value describe stringToBool, which trims first; exact describes stringIsBool,
    // which holds only for the bare words, so " true " parses but is not exact. Digits and any
    // capital letter are rejected.
    const Case cases[] = {
        {"true", true, true, true},        {"false", true, false, true},  {" true ", true, true, false},
        {"\tfalse\n", true, false, false}, {"1", false, false, false},    {"0", false, false, false},
        {"TRUE", false, false, false},     {"True", false, false, false}, {"", false, false, false},
        {"truex", false, false, false},    {"tru", false, false, false},  {"true false", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("text: [" + c.text + "]");
        EXPECT_EQ(stringIsBool(c.text), c.exact);
        if (c.accepted) {
            EXPECT_EQ(stringToBool(c.text), c.value);
        } else {
            EXPECT_EQ(errorMessageOf([&] { stringToBool(c.text); }),
                      "stringToBool: Illegal bool format (" + c.text + ")");
        }
    }
}

TEST(Conversions, CharParserTakesTheOneCharacterLeftAfterTrimming) {
    EXPECT_EQ(stringToChar(" x "), 'x');
    EXPECT_EQ(stringToChar("\t q\n"), 'q');
    // A single byte above 0x7F counts as one character.
    EXPECT_EQ(stringToChar("\xE9"), '\xE9');
    // An empty or all-whitespace text, or two non-whitespace characters, fail with the same
    // message.
    for (const std::string& text : Strings{"", "   ", "ab", " a b "}) {
        EXPECT_EQ(errorMessageOf([&] { stringToChar(text); }),
                  "stringToChar: string must contain exactly 1 non-whitespace character")
            << "[" << text << "]";
    }
}

TEST(Conversions, ParsersReadBackWhatTheWritersWrite) {
    for (int n : {0, 1, -1, 42, INT_MAX, INT_MIN}) EXPECT_EQ(stringToInteger(integerToString(n)), n);
    for (long n : {0L, LONG_MAX, LONG_MIN}) EXPECT_EQ(stringToLong(longToString(n)), n);
    for (double d : {0.0, 1.0, -2.5, 1234567.0, 1e-7, 3.14159265}) {
        // realToString keeps six digits, so the value read back is compared with std::stod of the
        // same text and with the original value within a relative 1e-5. For example, 3.14159265
        // comes back as 3.14159. The tolerance for 0.0 is zero, so zero must read back exactly.
        EXPECT_DOUBLE_EQ(stringToReal(realToString(d)), std::stod(realToString(d)));
        EXPECT_NEAR(stringToReal(realToString(d)), d, std::fabs(d) * 1e-5);
    }
    EXPECT_TRUE(stringToBool(boolToString(true)));
    EXPECT_FALSE(stringToBool(boolToString(false)));
}

// ---- Utilities ----

TEST(Utilities, TrimRemovesOnlyOuterCLocaleWhitespace) {
    struct Case {
        std::string text;
        std::string trimmed;
    };
    // Only the C-locale whitespace (space, \t, \n, \v, \f, \r) is removed from either end. The
    // bytes 0xA0 and 0x85 and embedded NULs stay; the NUL case is built with an explicit length so
    // that the NULs are kept.
    const Case cases[] = {
        {"  a b \t\n", "a b"},
        {"", ""},
        {" \t ", ""},
        {"\v\f\rx\r\f\v", "x"},
        {"x", "x"},
        {"\xA0x\xA0", "\xA0x\xA0"},
        {"\x85 y \x85", "\x85 y \x85"},
        {std::string("\0a\0", 3), std::string("\0a\0", 3)},
    };
    for (const Case& c : cases) EXPECT_EQ(trim(c.text), c.trimmed) << "[" << c.text << "]";
}

TEST(Utilities, CaseMappingTouchesOnlyAsciiLetters) {
    EXPECT_EQ(toUpperCase("abc-XYZ 9"), "ABC-XYZ 9");
    EXPECT_EQ(toLowerCase("abc-XYZ 9"), "abc-xyz 9");
    std::string allBytes;
    // The check covers all 256 byte values: only a-z move down by 32 and A-Z up by 32, and every
    // other byte stays unchanged.
    for (int b = 0; b < 256; b++) allBytes += static_cast<char>(b);
    std::string upper = toUpperCase(allBytes);
    std::string lower = toLowerCase(allBytes);
    for (int b = 0; b < 256; b++) {
        char ch = static_cast<char>(b);
        EXPECT_EQ(upper[b], b >= 'a' && b <= 'z' ? static_cast<char>(b - 32) : ch) << b;
        EXPECT_EQ(lower[b], b >= 'A' && b <= 'Z' ? static_cast<char>(b + 32) : ch) << b;
    }
}

TEST(Utilities, EqualsIgnoreCase) {
    EXPECT_TRUE(equalsIgnoreCase("Hello", "hELLO"));
    EXPECT_TRUE(equalsIgnoreCase("", ""));
    EXPECT_FALSE(equalsIgnoreCase("abc", "abcd"));
    EXPECT_FALSE(equalsIgnoreCase("\xC9", "\xE9"));  // no case beyond ASCII
    EXPECT_FALSE(equalsIgnoreCase("@", "`"));        // 0x40 and 0x60 are not letters
}

TEST(Utilities, PrefixAndSuffixTests) {
    struct Case {
        std::string text, part;
        bool starts, ends;
    };
    // An empty part is both a prefix and a suffix of any text, a part longer than the text is
    // neither, and a byte above 0x7F compares like any other byte.
    const Case cases[] = {
        {"abc", "", true, true},
        {"ab", "abc", false, false},
        {"abc", "ab", true, false},
        {"file.txt", ".txt", false, true},
        {"abc", "abc", true, true},
        {"", "", true, true},
        {"abc", "b", false, false},
        {"\xFF"
         "a",
         "\xFF", true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(startsWith(c.text, c.part), c.starts) << c.text << " / " << c.part;
        EXPECT_EQ(endsWith(c.text, c.part), c.ends) << c.text << " / " << c.part;
    }
    // The char overloads never match on an empty text, not even for '\0'.
    EXPECT_FALSE(startsWith("", 'a'));
    EXPECT_FALSE(endsWith("", 'a'));
    EXPECT_FALSE(startsWith("", '\0'));
    EXPECT_TRUE(startsWith("abc", 'a'));
    EXPECT_FALSE(startsWith("abc", 'c'));
    EXPECT_TRUE(endsWith("abc", 'c'));
    EXPECT_FALSE(endsWith("abc", 'a'));
}

TEST(Utilities, IndexOfFollowsTheStandardSearch) {
    struct Case {
        std::string text, sub;
        int start, index;
    };
    // Follows std::string::find with int positions: an empty sub is found at start when start is
    // at most the length ("abc" with start 3 gives 3, with start 4 gives -1). A negative start,
    // INT_MIN or INT_MAX give -1. For example, "abcabc" with "c" from 3 finds index 5.
    const Case cases[] = {
        {"abcabc", "c", 3, 5},  {"abc", "x", 0, -1},    {"abc", "", 3, 3},         {"abc", "", 4, -1},
        {"abc", "a", -1, -1},   {"abcabc", "bc", 0, 1}, {"abcabc", "bc", 2, 4},    {"abc", "", 0, 0},
        {"abc", "abcd", 0, -1}, {"", "", 0, 0},         {"abc", "c", INT_MAX, -1}, {"abc", "", INT_MIN, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stringIndexOf(c.text, c.sub, c.start), c.index)
            << c.text << " / " << c.sub << " / " << c.start;
    }
}

TEST(Utilities, ReplaceGoesOnAfterEachReplacement) {
    struct Case {
        std::string text, search, replacement;
        int limit;
        std::string result;
        int count;
    };
    // After a replacement the search resumes past the inserted text, so "aaa" with "a" to "aa"
    // gives six a's in 3 replacements, and the inserted "%N%N" is not searched again. Matches do
    // not overlap: "aaaa" with "aa" gives "bb". A limit of 0 changes nothing, and any negative
    // limit, -1 or -7, means no limit. With an empty search and limit 3, "ab" goes in at 0, the
    // search resumes at 2 and finds the empty text again, giving "abababxyz".
    const Case cases[] = {
        {"aaa", "a", "aa", -1, "aaaaaa", 3},
        {"aaa", "a", "aa", 1, "aaaa", 1},
        {"x%Ny", "%N", "%N%N", -1, "x%N%Ny", 1},
        {"a.b.c", ".", "", -1, "abc", 2},
        {"a.b.c", ".", "::", 5, "a::b::c", 2},
        {"a.b.c", ".", "-", 0, "a.b.c", 0},
        {"abc", "x", "y", -1, "abc", 0},
        {"", "x", "y", -1, "", 0},
        {"aaaa", "aa", "b", -1, "bb", 2},
        {"abab", "ab", "ba", -1, "baba", 2},
        // An empty search text is found at the search position each time.
        {"xyz", "", "ab", 3, "abababxyz", 3},
        {"xyz", "", "", 2, "xyz", 2},
        {"", "", "q", 1, "q", 1},
        // Without a limit it would never end: nothing changes.
        {"xyz", "", "ab", -1, "xyz", 0},
        {"", "", "ab", -7, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " / " + c.search + " / " + c.replacement + " / " + std::to_string(c.limit));
        std::string text = c.text;
        // The in-place form returns the number of replacements, and stringReplace must give the
        // same resulting text.
        EXPECT_EQ(stringReplaceInPlace(text, c.search, c.replacement, c.limit), c.count);
        EXPECT_EQ(text, c.result);
        EXPECT_EQ(stringReplace(c.text, c.search, c.replacement, c.limit), c.result);
    }
    // Without a limit argument, every match is replaced.
    EXPECT_EQ(stringReplace("a-b-c", "-", "+"), "a+b+c");
}

TEST(Utilities, SplitCutsAtEachDelimiter) {
    struct Case {
        std::string text, delimiter;
        int limit;
        Strings pieces;
    };
    // A leading delimiter gives an empty first piece, but a trailing one leaves no empty last
    // piece: "a,,b," gives a, "", b, and "," gives one empty piece. limit counts cuts, so limit 1
    // gives two pieces with the rest kept whole. "a---b" is cut at the first "--", leaving "-b".
    // With an empty delimiter and limit 2 on "", the two cuts give "", "", and the empty rest is
    // dropped as a trailing piece.
    const Case cases[] = {
        {"a,,b,", ",", -1, {"a", "", "b"}},
        {",a", ",", -1, {"", "a"}},
        {"a,b,c", ",", 1, {"a", "b,c"}},
        {"abc", ",", 0, {"abc"}},
        {"", ",", -1, {}},
        {"a--b", "--", -1, {"a", "b"}},
        {",", ",", -1, {""}},
        {",,", ",", -1, {"", ""}},
        {"a,b", ",", 5, {"a", "b"}},
        {"a,b,c", ",", 2, {"a", "b", "c"}},
        {"a---b", "--", -1, {"a", "-b"}},
        // An empty delimiter is found at the start of the rest each time.
        {"abc", "", 2, {"", "", "abc"}},
        {"", "", 2, {"", ""}},
        // Without a limit it would never end: no cut is made.
        {"abc", "", -1, {"abc"}},
        {"", "", -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " / " + c.delimiter + " / " + std::to_string(c.limit));
        EXPECT_EQ(stringSplit(c.text, c.delimiter, c.limit), c.pieces);
        // split returns the library Vector with int sizes, so it is compared element by element.
        Vector<std::string> pieces = split(c.text, c.delimiter, c.limit);
        ASSERT_EQ(pieces.size(), static_cast<int>(c.pieces.size()));
        for (int i = 0; i < pieces.size(); i++) EXPECT_EQ(pieces[i], c.pieces[i]);
    }
    EXPECT_EQ(stringSplit("a b c", " "), (Strings{"a", "b", "c"}));
}

// ---- Quoted strings ----

TEST(QuotedStrings, WriterEncodesEachByte) {
    struct Case {
        std::string text;
        std::string written;
    };
    // A double quote is written as \042, not \". Backslash and the named control characters get
    // their letter escapes, other non-printable bytes and bytes from 0x7F up get three-digit
    // octal, and quote-free printable characters such as ' , : and space pass through. Octal
    // escapes always have three digits, so the '1' after the escaped 0x1B byte is not taken into
    // the escape.
    const Case cases[] = {
        {"", "\"\""},
        {"abc", "\"abc\""},
        {"\"\\\t\n", R"("\042\\\t\n")"},
        {"\xC3\xA9", R"("\303\251")"},
        {std::string(1, '\0'), R"("\000")"},
        {"\x7F", R"("\177")"},
        {"',:", R"("',:")"},
        {"\a\b\v\f\r", R"("\a\b\v\f\r")"},
        {"\x1B"
         "1",
         R"("\0331")"},
        {"a b", "\"a b\""},
    };
    for (const Case& c : cases) EXPECT_EQ(writeQuoted(c.text), c.written);
}

TEST(QuotedStrings, WriterLeavesTheStreamFormatAlone) {
    std::ostringstream out;
    // The 255 written afterwards shows the hex and showbase flags survived, and the fill check
    // shows the fill character was left as set.
    out << std::hex << std::showbase;
    out.fill('*');
    writeQuotedString(out, "\x01", true);
    out << 255;
    EXPECT_EQ(out.str(), R"("\001")"
                         "0xff");
    EXPECT_EQ(out.fill(), '*');
}

// Every byte, alone, before a digit, and all together: the written form is a
// valid C string literal (only printable ASCII, no raw line end, no bare
// double quote inside, no dangling backslash) and reads back to the same bytes.
TEST(QuotedStrings, EveryByteMakesAValidLiteralThatReadsBack) {
    std::string allBytes;
    std::vector<std::string> texts;
    // Each byte is tried alone, before the digit '7' (which a short octal escape could absorb),
    // and between letters, and then all 256 bytes are tried together.
    for (int b = 0; b < 256; b++) {
        std::string byte(1, static_cast<char>(b));
        allBytes += byte;
        texts.push_back(byte);
        texts.push_back(byte + "7");
        texts.push_back("a" + byte + "b");
    }
    texts.push_back(allBytes);
    for (const std::string& text : texts) {
        std::string written = writeQuoted(text);
        SCOPED_TRACE("written: " + written);
        ASSERT_GE(written.size(), 2u);
        EXPECT_EQ(written.front(), '"');
        EXPECT_EQ(written.back(), '"');
        std::string inner = written.substr(1, written.size() - 2);
        for (std::string::size_type i = 0; i < inner.size(); i++) {
            ASSERT_TRUE(inner[i] >= ' ' && inner[i] <= '~') << "byte at " << i;
            ASSERT_NE(inner[i], '"') << "bare quote at " << i;
            if (inner[i] == '\\') {
                ASSERT_LT(i + 1, inner.size()) << "dangling backslash";
                i++;  // the escaped character, checked as part of the escape
                // An octal escape must have exactly three digits inside the quotes; i+2 at most
                // size-1 keeps both following digits in range.
                if (inner[i] >= '0' && inner[i] <= '7') {
                    ASSERT_LE(i + 2, inner.size() - 1);
                    EXPECT_TRUE(inner[i + 1] >= '0' && inner[i + 1] <= '7');
                    EXPECT_TRUE(inner[i + 2] >= '0' && inner[i + 2] <= '7');
                    i += 2;
                } else {
                    // Apart from octal, these are the only escapes allowed; \" is not among them
                    // because the quote is written as \042.
                    EXPECT_NE(std::string("abtnvfr\\").find(inner[i]), std::string::npos)
                        << "escape \\" << inner[i];
                }
            }
        }
        // The appended "rest" checks that the reader stops right after the closing quote.
        std::istringstream in(written + "rest");
        EXPECT_EQ(readQuoted(in), text);
        EXPECT_EQ(restOf(in), "rest");
    }
}

TEST(QuotedStrings, ReaderDecodesQuotedStrings) {
    struct Case {
        std::string input;
        std::string text;
        std::string rest;
    };
    // The reader skips leading whitespace. \x takes at most two hex digits ("\x414" gives A then
    // 4), stops at a non-hex character, and gives NUL when no digit follows. Octal takes at most
    // three digits ("\1011" gives A then 1). An unknown escape such as \q keeps the character.
    // Single quotes allow bare double quotes inside, a raw newline inside the quotes is kept, and
    // the read stops after the closing quote.
    const Case cases[] = {
        {"  \"ab\\101\"xyz", "abA", "xyz"},
        {"\"\\x41\"", "A", ""},
        {"\"\\x414\"", "A4", ""},
        {"\"\\x4g\"", "\x04g", ""},
        {"\"\\xg\"", std::string("\0g", 2), ""},
        {"\"\\x\"", std::string(1, '\0'), ""},
        {"\"\\1\"", "\x01", ""},
        {"\"\\12a\"", "\na", ""},
        {"\"\\1011\"", "A1", ""},
        {"\"\\400\"", std::string(1, '\0'), ""},  // 256 wraps to 0
        {"\"\\99\"", "\x51", ""},                 // 8 and 9 at face value: 9*8+9
        {"\"\\a\\b\\f\\n\\r\\t\\v\"", "\a\b\f\n\r\t\v", ""},
        {"\"\\\"\\'\\\\\\q\"", "\"'\\q", ""},
        {"'say \"hi\"' x", "say \"hi\"", " x"},
        {"'it\\'s'", "it's", ""},
        {"\"\"", "", ""},
        {"\"a\",\"b\"", "a", ",\"b\""},
        {"\"line\nend\"", "line\nend", ""},
        {"\"\xC3\xA9\"", "\xC3\xA9", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("input: " + c.input);
        std::istringstream in(c.input);
        EXPECT_EQ(readQuoted(in), c.text);
        EXPECT_EQ(restOf(in), c.rest);
    }
}

TEST(QuotedStrings, ReaderReadsUnquotedStringsUpToADelimiter) {
    struct Case {
        std::string input;
        std::string text;
        std::string rest;
    };
    // Unquoted reading stops before a delimiter; those seen here are , ) : } ] and newline. Inner
    // spaces are kept, but whitespace before the delimiter or end is consumed and dropped. A
    // delimiter at the very start is taken as the one-character value: ",,x" gives ",". Backslash
    // is not an escape here, and bytes above 0x7F are kept.
    const Case cases[] = {
        {"abc  , def", "abc", ", def"},
        {"x", "x", ""},
        {"a b)", "a b", ")"},
        {"  key: value", "key", ": value"},
        {"a}b", "a", "}b"},
        {"a]b", "a", "]b"},
        {"one\ntwo", "one", "\ntwo"},
        {",,x", ",", ",x"},
        {"a\\tb", "a\\tb", ""},
        {"tail \t", "tail", ""},
        {"\xA0\xA0", "\xA0\xA0", ""},
        {"caf\xC3\xA9 \xA0,", "caf\xC3\xA9 \xA0", ","},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("input: " + c.input);
        std::istringstream in(c.input);
        EXPECT_EQ(readQuoted(in), c.text);
        EXPECT_EQ(restOf(in), c.rest);
    }
}

TEST(QuotedStrings, ReaderAtTheEndOfInput) {
    // Empty or all-whitespace input gives "" with the end flag set.
    for (const std::string& input : Strings{"", " \t\n "}) {
        std::istringstream in(input);
        EXPECT_EQ(readQuoted(in), "");
        EXPECT_TRUE(in.eof());
    }
    // A value that ends the input was still read: the stream is at its end,
    // not failed, and the next read finds nothing.
    std::istringstream in("first,last");
    EXPECT_EQ(readQuoted(in), "first");
    EXPECT_EQ(in.get(), ',');
    EXPECT_EQ(readQuoted(in), "last");
    EXPECT_TRUE(in.eof());
    EXPECT_FALSE(in.fail());
    EXPECT_EQ(readQuoted(in), "");
}

TEST(QuotedStrings, ReaderRaisesOnAnUnterminatedString) {
    struct Case {
        std::string input;
        std::string decodedSoFar;
    };
    // decodedSoFar is what text holds once the reader raises. The text before a cut-off escape
    // stays, but an escape reaching the end adds nothing, even the full three-digit \101. A bare
    // double quote inside single quotes is kept.
    const Case cases[] = {
        {"\"abc", "abc"}, {"\"ab\\", "ab"}, {"\"\\10", ""},  {"\"\\101", ""},
        {"\"\\x", ""},    {"\"\\x4", ""},   {"'a\"", "a\""}, {"\"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("input: " + c.input);
        std::istringstream in(c.input);
        std::string text = "stale";
        EXPECT_EQ(errorMessageOf([&] { readQuotedString(in, text); }), "Unterminated string");
        EXPECT_EQ(text, c.decodedSoFar);
    }
}

namespace {

// Names the flags in the fixed order bad, fail, eof, so that a failed comparison prints a readable
// state.
std::string stateName(std::ios::iostate state) {
    std::string name;
    if (state & std::ios::badbit) name += "bad ";
    if (state & std::ios::failbit) name += "fail ";
    if (state & std::ios::eofbit) name += "eof ";
    return name.empty() ? "good" : name;
}

}  // namespace

// The reader leaves the stream as the get and unget calls of its algorithm
// would: the end of the input sets the end and failure flags (cleared of the
// failure where an unquoted string ran to the end), a stream that is not good
// reads nothing, and a buffer or a tied stream's flush that raises turns the
// stream bad without the exception passing on.
TEST(QuotedStrings, ReaderLeavesTheStreamAsGetWould) {
    struct Case {
        const char* name;
        std::string input;
        std::string text;
        std::ios::iostate state;
    };
    // A closing quote ends the read without looking further, so a quoted read stays good. An
    // unquoted read running to the end keeps only the end flag. Whitespace-only and unterminated
    // input leave both the end and the failure flags.
    const Case cases[] = {
        {"quoted", "\"ab\\101\"x", "abA", std::ios::goodbit},
        {"octal escape before the end", "\"\\12\"", "\n", std::ios::goodbit},
        {"unquoted before a delimiter", "ab,", "ab", std::ios::goodbit},
        {"unquoted to the end", "ab  ", "ab", std::ios::eofbit},
        {"nothing but whitespace", " \n", "", std::ios::eofbit | std::ios::failbit},
        {"unterminated", "\"ab", "ab", std::ios::eofbit | std::ios::failbit},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.input);
        std::string text;
        try {
            readQuotedString(in, text);
        } catch (const ErrorException&) {
        }
        EXPECT_EQ(text, c.text) << c.name;
        EXPECT_EQ(stateName(in.rdstate()), stateName(c.state)) << c.name;
    }

    std::istringstream failed("\"ab\"");
    // A stream that has already failed yields "" and keeps exactly its failure flag.
    failed.setstate(std::ios::failbit);
    EXPECT_EQ(readQuoted(failed), "");
    EXPECT_EQ(stateName(failed.rdstate()), "fail ");

    RaisingBuffer unquoted("ab");
    std::istream unquotedIn(&unquoted);
    // The whole input is still returned as the value, while the stream ends up bad and failed.
    EXPECT_EQ(readQuoted(unquotedIn), "ab");
    EXPECT_EQ(stateName(unquotedIn.rdstate()), "bad fail ");

    RaisingBuffer quoted("\"ab");
    std::istream quotedIn(&quoted);
    EXPECT_EQ(errorMessageOf([&] { readQuoted(quotedIn); }), "Unterminated string");
    EXPECT_EQ(stateName(quotedIn.rdstate()), "bad fail ");

    FailingFlushBuffer sink;
    std::ostream prompt(&sink);
    // With badbit exceptions on the tied stream, its failing flush raises; the reader must absorb
    // this, read nothing, and leave the input stream bad and failed.
    prompt.exceptions(std::ios::badbit);
    std::istringstream tied("\"ab\"");
    tied.tie(&prompt);
    EXPECT_EQ(readQuoted(tied), "");
    EXPECT_EQ(stateName(tied.rdstate()), "bad fail ");
}

TEST(QuotedStrings, NeedsQuotingWhenTheUnquotedFormWouldNotReadBack) {
    struct Case {
        std::string text;
        bool needsQuotes;
    };
    // Quoting is needed for an empty text, a leading or trailing space, a delimiter, a leading
    // quote character, a tab, a backslash, a byte above 0x7F or a NUL. An inner space or inner
    // single quote alone does not need it.
    const Case cases[] = {
        {"abc", false}, {"a b", false}, {"x-1.5", false}, {"a'b", false},     {"a,b", true},
        {"f(x)", true}, {"k:v", true},  {"a}", true},     {"a]", true},       {"a\nb", true},
        {"", true},     {" a", true},   {"a ", true},     {"a b,c", true},    {"'a", true},
        {"\"a", true},  {"a\tb", true}, {"a\\b", true},   {"\xC3\xA9", true}, {std::string(1, '\0'), true},
    };
    for (const Case& c : cases) EXPECT_EQ(stringNeedsQuoting(c.text), c.needsQuotes) << "[" << c.text << "]";
}

TEST(QuotedStrings, TextsWrittenWithoutForcedQuotesReadBackWhole) {
    for (const std::string& text :
         Strings{"abc", "a b", "", " a", "a ", "a b,c", "'x'", "a\tb", "a\\b", "f(x)", "\xC3\xA9", "x-1.5"}) {
        std::string written = writeQuoted(text, false);
        // Without forced quotes, the writer quotes exactly when stringNeedsQuoting says so, and
        // either form must read back to the original text.
        EXPECT_EQ(written.front() == '"', stringNeedsQuoting(text)) << written;
        std::istringstream in(written);
        EXPECT_EQ(readQuoted(in), text) << written;
    }
}
