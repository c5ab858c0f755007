/*
 * Checks TokenScanner with gtest: a table of cases is run through two scanners, one built from a
 * string and one from an istringstream, both set up by configure and drained by scanAll, and each
 * token list must match the case's expected list. Further tests cover the error messages for
 * unterminated strings and verifyToken, the last-in-first-out saved tokens, setInput, getChar and
 * ungetChar with positions, and the token-type, word-character and string-value queries. The last
 * group compares what the scanner does to a caller's stream with istream::get and unget, using
 * buffers that raise, fail to flush, or hand out text across several refills.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "error.h"
#include "support/error_message.h"
#include "support/stream_buffers.h"
#include "tokenscanner.h"

namespace {

using Tokens = std::vector<std::string>;

// Bit flags that Setup::options combines with |; each is a distinct power of two so configure can
// test each with &.
enum Option { WS = 1, COMMENTS = 2, NUMBERS = 4, STRINGS = 8 };

// One scanner configuration; a default-constructed Setup means no options, no operators and no
// extra word characters, which is kPlain.
struct Setup {
    int options = 0;
    Tokens operators = {};
    std::string wordChars = "";
};

// Applies the four options first, then each operator, then the word characters; addWordCharacters
// is called even when wordChars is empty.
void configure(TokenScanner& scanner, const Setup& setup) {
    if (setup.options & WS) scanner.ignoreWhitespace();
    if (setup.options & COMMENTS) scanner.ignoreComments();
    if (setup.options & NUMBERS) scanner.scanNumbers();
    if (setup.options & STRINGS) scanner.scanStrings();
    for (const std::string& op : setup.operators) scanner.addOperator(op);
    scanner.addWordCharacters(setup.wordChars);
}

// Every token up to the end; the end must then stay the end.
Tokens scanAll(TokenScanner& scanner) {
    // Tokens are collected until the first empty one, which is how nextToken signals the end.
    Tokens tokens;
    for (std::string token = scanner.nextToken(); !token.empty(); token = scanner.nextToken()) {
        tokens.push_back(token);
        // The cap makes a scanner that never reaches its end fail the comparison instead of
        // hanging the test.
        if (tokens.size() > 1000) break;
    }
    // Two further calls check that the end is sticky and does not start yielding tokens again.
    EXPECT_EQ(scanner.nextToken(), "");
    EXPECT_EQ(scanner.nextToken(), "");
    return tokens;
}

// One table row: name becomes the test's name suffix, text is scanned under setup, expected is the
// full token list.
struct ScanCase {
    const char* name;
    std::string text;
    Setup setup;
    Tokens expected;
};

// Lets gtest print a failing case by its name rather than dumping its fields.
void PrintTo(const ScanCase& c, std::ostream* os) {
    *os << c.name;
}

class Scanning : public ::testing::TestWithParam<ScanCase> {};

// The same case must give the same tokens whether the scanner reads a string or a stream over the
// same text.
TEST_P(Scanning, FromAStringAndFromAStream) {
    const ScanCase& c = GetParam();
    TokenScanner fromString(c.text);
    configure(fromString, c.setup);
    EXPECT_EQ(scanAll(fromString), c.expected);

    std::istringstream stream(c.text);
    TokenScanner fromStream(stream);
    configure(fromStream, c.setup);
    EXPECT_EQ(scanAll(fromStream), c.expected);
}

// Only options is given in these braces, so none of the named setups adds operators or word
// characters; all but kPlain skip whitespace.
const Setup kPlain{};
const Setup kSpaces{WS};
const Setup kNumbers{WS | NUMBERS};
const Setup kComments{WS | COMMENTS};
const Setup kStrings{WS | STRINGS};
const Setup kEverything{WS | COMMENTS | NUMBERS | STRINGS};

const ScanCase kScanCases[] = {
    // Words, single characters and whitespace.
    {"empty", "", kPlain, {}},
    {"blanksKeptAsTokens", "a b", kPlain, {"a", " ", "b"}},
    {"everyWhitespaceKept", "a\tb\n\r\v\f", kPlain, {"a", "\t", "b", "\n", "\r", "\v", "\f"}},
    {"everyWhitespaceSkipped", " \t\n\r\v\fa \t\n\r\v\fb \t\n\r\v\f", kSpaces, {"a", "b"}},
    {"punctuationOneByOne", "f(x,y);", kSpaces, {"f", "(", "x", ",", "y", ")", ";"}},
    {"digitsAreWordCharacters", "123abc 4", kSpaces, {"123abc", "4"}},
    {"underscoreNotAWordCharacter", "max_value", kPlain, {"max", "_", "value"}},
    {"addedWordCharacter", "max_value+1", Setup{0, {}, "_"}, {"max_value", "+", "1"}},
    {"highBitBytesInNoClass", "t\xC3\xA9t", kPlain, {"t", "\xC3", "\xA9", "t"}},
    {"highBitBytesAdded", "t\xC3\xA9t \xFF", Setup{WS, {}, "\xC3\xA9"}, {"t\xC3\xA9t", "\xFF"}},

    // Numbers.
    {"mixedLine",
     "f('a b', -12.5e-3, x)",
     Setup{WS | NUMBERS | STRINGS},
     {"f", "(", "'a b'", ",", "-", "12.5e-3", ",", "x", ")"}},
    {"exponentMarkWithoutDigits", "12ex", kNumbers, {"12", "ex"}},
    {"exponentSignAtEnd", "12e+", kNumbers, {"12", "e", "+"}},
    {"exponentMinusAtEnd", "7.5E-", kNumbers, {"7.5", "E", "-"}},
    {"exponentMarkAtEnd", "12e", kNumbers, {"12", "e"}},
    {"exponentSignThenLetter", "7e+x", kNumbers, {"7", "e", "+", "x"}},
    {"trailingPoint", "1.", kNumbers, {"1."}},
    {"secondPointEndsNumber", "1.5.2", kNumbers, {"1.5", ".", "2"}},
    {"upperCaseExponent", "3E10", kNumbers, {"3E10"}},
    {"signedExponent", "6.02e+23 1e-9", kNumbers, {"6.02e+23", "1e-9"}},
    {"exponentEndsAtLetter", "1e5e", kNumbers, {"1e5", "e"}},
    {"pointAfterExponent", "2e3.5", kNumbers, {"2e3", ".", "5"}},
    {"numberNeverSigned", "-5", kNumbers, {"-", "5"}},
    {"numberStopsAtLetter", "123abc", kNumbers, {"123", "abc"}},

    // Comments.
    {"lineComment", "a // note\nb", kComments, {"a", "b"}},
    {"lineCommentToCarriageReturn", "a // note\rb", kComments, {"a", "b"}},
    {"lineCommentToEnd", "a // note", kComments, {"a"}},
    {"blockComment", "a /* x\ny */ b", kComments, {"a", "b"}},
    {"emptyBlockComment", "a/**/b", kComments, {"a", "b"}},
    {"slashStarSlashStillOpen", "a /*/ b */ c", kComments, {"a", "c"}},
    {"blockCommentToEnd", "a /* runs on", kComments, {"a"}},
    {"blockCommentThenLineComment", "/* x */ // y\n z", kComments, {"z"}},
    {"lineCommentWithoutSkipping", "a//x\nb", Setup{COMMENTS}, {"a", "b"}},
    {"blockCommentWithoutSkipping", "a /**/ b", Setup{COMMENTS}, {"a", " ", " ", "b"}},
    {"slashAlone", "a / b", kComments, {"a", "/", "b"}},
    {"slashAtEnd", "a /", kComments, {"a", "/"}},
    {"commentsOff", "a//b", kPlain, {"a", "/", "/", "b"}},

    // Strings.
    {"doubleQuoted", "say \"hi there\" now", kStrings, {"say", "\"hi there\"", "now"}},
    {"singleQuoted", "'a b'", kStrings, {"'a b'"}},
    {"escapedQuoteKeepsGoing", "\"x\\\"y\" z", kStrings, {"\"x\\\"y\"", "z"}},
    {"escapedBackslashEndsAtQuote", "\"a\\\\\"b", kStrings, {"\"a\\\\\"", "b"}},
    {"otherQuoteInside", "'say \"hi\"' \"it's\"", kStrings, {"'say \"hi\"'", "\"it's\""}},
    {"emptyString", "\"\"x", kStrings, {"\"\"", "x"}},
    {"stringsOff", "\"a\"", kSpaces, {"\"", "a", "\""}},
    {"commentInsideString", "\"/* x */\"", kEverything, {"\"/* x */\""}},

    // Operators.
    {"longestOperator", "a<=b<<c<d", Setup{0, {"<=", "<<"}}, {"a", "<=", "b", "<<", "c", "<", "d"}},
    {"operatorPrefixPutBack", "a<<b", Setup{0, {"<<="}}, {"a", "<", "<", "b"}},
    {"operatorPrefixAtEnd", "a<<", Setup{0, {"<<="}}, {"a", "<", "<"}},
    {"shorterOperatorAtEnd", "x<<", Setup{0, {"<<", "<<="}}, {"x", "<<"}},
    {"threeCharacterOperator", "a<<=1", Setup{0, {"<<", "<<="}}, {"a", "<<=", "1"}},
    {"operatorsAfterSpaces", "a ... b ..c", Setup{WS, {"..."}}, {"a", "...", "b", ".", ".", "c"}},
    {"operatorBeforeNumber", "x+=1.5e+", Setup{WS | NUMBERS, {"+="}}, {"x", "+=", "1.5", "e", "+"}},
};

// The lambda names each instance after its case, so every name must be unique and usable as a
// gtest name.
INSTANTIATE_TEST_SUITE_P(TokenScanner, Scanning, ::testing::ValuesIn(kScanCases),
                         [](const ::testing::TestParamInfo<ScanCase>& param) { return param.param.name; });

// Each text opens a quote that never closes; in the last two the final quote is preceded by a
// backslash that escapes it, so it does not end the string.
TEST(TokenScannerErrors, UnterminatedStrings) {
    const std::string texts[] = {"'abc", "\"abc", "x \"", "\"ends in escape\\\"", "\"a\\\\\\\""};
    for (const std::string& text : texts) {
        TokenScanner scanner(text);
        scanner.ignoreWhitespace();
        scanner.scanStrings();
        EXPECT_EQ(errorMessageOf([&] { scanAll(scanner); }), "TokenScanner: found unterminated string")
            << text;
    }
}

// A failed verifyToken still consumes the token it found: after the mismatch on "x", the next call
// sees ")". At the end the found token is "", so verifyToken("") passes.
TEST(TokenScannerErrors, VerifyTokenMessageAndConsumption) {
    TokenScanner scanner("( x )");
    scanner.ignoreWhitespace();
    scanner.verifyToken("(");
    EXPECT_EQ(errorMessageOf([&] { scanner.verifyToken(")"); }),
              "TokenScanner: Found \"x\" when expecting \")\"");
    scanner.verifyToken(")");
    EXPECT_EQ(errorMessageOf([&] { scanner.verifyToken("end"); }),
              "TokenScanner: Found \"\" when expecting \"end\"");
    scanner.verifyToken("");
}

// A prefix of the token does not count as a match.
TEST(TokenScannerErrors, VerifyTokenComparesExactly) {
    TokenScanner scanner("abc");
    EXPECT_EQ(errorMessageOf([&] { scanner.verifyToken("ab"); }),
              "TokenScanner: Found \"abc\" when expecting \"ab\"");
}

// hasMoreTokens reads one token ahead and keeps it, so calling it twice consumes nothing and
// nextToken then returns that token.
TEST(TokenScannerSaving, HasMoreTokensSavesTheToken) {
    TokenScanner scanner("first second");
    scanner.ignoreWhitespace();
    EXPECT_TRUE(scanner.hasMoreTokens());
    EXPECT_TRUE(scanner.hasMoreTokens());
    EXPECT_EQ(scanner.nextToken(), "first");
    EXPECT_EQ(scanner.nextToken(), "second");
    EXPECT_FALSE(scanner.hasMoreTokens());
    EXPECT_FALSE(scanner.hasMoreTokens());
    EXPECT_EQ(scanner.nextToken(), "");
}

// Saving tokens does not move the reported position; they come back newest first before the input
// resumes.
TEST(TokenScannerSaving, SavedTokensComeBackLastInFirstOut) {
    TokenScanner scanner("a b");
    scanner.ignoreWhitespace();
    EXPECT_EQ(scanner.nextToken(), "a");
    int position = scanner.getPosition();
    scanner.saveToken("x");
    scanner.saveToken("y");
    EXPECT_EQ(scanner.nextToken(), "y");
    EXPECT_EQ(scanner.nextToken(), "x");
    EXPECT_EQ(scanner.getPosition(), position);
    EXPECT_EQ(scanner.nextToken(), "b");
}

// hasMoreTokens over saved tokens leaves them in their order, and one that
// raises saves nothing: what was saved before, and what is saved after,
// comes back as it would without it.
TEST(TokenScannerSaving, HasMoreTokensKeepsTheSavedTokensAsTheyWere) {
    TokenScanner scanner("a 'open");
    scanner.ignoreWhitespace();
    scanner.scanStrings();
    scanner.saveToken("y");
    scanner.saveToken("x");
    EXPECT_TRUE(scanner.hasMoreTokens());
    EXPECT_EQ(scanner.nextToken(), "x");
    EXPECT_TRUE(scanner.hasMoreTokens());
    EXPECT_EQ(scanner.nextToken(), "y");
    EXPECT_EQ(scanner.nextToken(), "a");
    // After "a", the unterminated 'open is hit and raises; nothing is saved by that call.
    EXPECT_EQ(errorMessageOf([&] { scanner.hasMoreTokens(); }), "TokenScanner: found unterminated string");
    scanner.saveToken("z");
    EXPECT_TRUE(scanner.hasMoreTokens());
    EXPECT_EQ(scanner.nextToken(), "z");
    // The raising read used up the rest of the input, so only the token saved afterwards remains.
    EXPECT_FALSE(scanner.hasMoreTokens());
    EXPECT_EQ(scanner.nextToken(), "");
}

// A saved "" is returned as it is, although it looks like the end, and input scanning resumes
// after it.
TEST(TokenScannerSaving, SavedEmptyTokenIsReturnedBeforeTheInput) {
    TokenScanner scanner("a");
    scanner.saveToken("");
    EXPECT_EQ(scanner.nextToken(), "");
    EXPECT_EQ(scanner.nextToken(), "a");
}

// Options, word characters and operators set before setInput keep applying to the new input,
// whether it is a string or a stream, while saved tokens are discarded.
TEST(TokenScannerInput, SetInputDropsSavedTokensAndKeepsEverythingElse) {
    TokenScanner scanner("old");
    scanner.ignoreWhitespace();
    scanner.ignoreComments();
    scanner.scanNumbers();
    scanner.scanStrings();
    scanner.addWordCharacters("_");
    scanner.addOperator("<=");
    scanner.saveToken("saved");

    scanner.setInput(" a_b /* c */ <= 1e3 'q r'");
    EXPECT_EQ(scanAll(scanner), (Tokens{"a_b", "<=", "1e3", "'q r'"}));

    std::istringstream stream("x_y <= 'z'");
    scanner.saveToken("saved");
    scanner.setInput(stream);
    EXPECT_EQ(scanAll(scanner), (Tokens{"x_y", "<=", "'z'"}));

    scanner.setInput("again");
    EXPECT_EQ(scanAll(scanner), (Tokens{"again"}));
}

// A default-constructed scanner has no input, so it is already at its end.
TEST(TokenScannerInput, DefaultScannerIsAtItsEnd) {
    TokenScanner scanner;
    EXPECT_FALSE(scanner.hasMoreTokens());
    EXPECT_EQ(scanner.nextToken(), "");
}

// The scanner is destroyed at the closing brace before the stream is read again. Scanning "12e+"
// read ahead past "e", yet "+" is still in the caller's stream afterwards.
TEST(TokenScannerInput, StreamStaysTheCallersAndUsable) {
    std::istringstream stream("12e+ rest");
    {
        TokenScanner scanner(stream);
        scanner.scanNumbers();
        EXPECT_EQ(scanner.nextToken(), "12");
        EXPECT_EQ(scanner.nextToken(), "e");
    }
    std::string rest;
    std::getline(stream, rest);
    EXPECT_EQ(rest, "+ rest");
}

// Copying is ruled out at compile time; the traits are checked here as ordinary expectations.
TEST(TokenScannerInput, CannotBeCopied) {
    EXPECT_FALSE(std::is_copy_constructible<TokenScanner>::value);
    EXPECT_FALSE(std::is_copy_assignable<TokenScanner>::value);
}

// getChar reads straight from the input and leaves saved tokens for the next nextToken.
TEST(TokenScannerInput, GetCharReadsPastSavedTokens) {
    TokenScanner scanner("ab");
    scanner.saveToken("saved");
    EXPECT_EQ(scanner.getChar(), 'a');
    EXPECT_EQ(scanner.nextToken(), "saved");
    EXPECT_EQ(scanner.nextToken(), "b");
}

// Bytes above 0x7F come back as non-negative values, and the end is -1 with position -1.
// ungetChar(-1) right after reading the end leaves the scanner at the end; ungetChar with any
// other value steps back one character whatever that value is, so two '?' step back over the 0xE9
// and the 'a'.
TEST(TokenScannerInput, UngetCharAfterTheEnd) {
    TokenScanner scanner("a\xE9");
    EXPECT_EQ(scanner.getChar(), 'a');
    EXPECT_EQ(scanner.getChar(), 0xE9);
    EXPECT_EQ(scanner.getChar(), -1);
    EXPECT_EQ(scanner.getPosition(), -1);
    scanner.ungetChar(-1);
    EXPECT_EQ(scanner.getChar(), -1);
    scanner.ungetChar(0xE9);
    EXPECT_EQ(scanner.getPosition(), 1);
    EXPECT_EQ(scanner.getChar(), 0xE9);
    scanner.ungetChar('?');
    scanner.ungetChar('?');
    EXPECT_EQ(scanner.nextToken(), "a");
}

// A program that keeps getChar's answer in a char hands the byte 0xFF back
// as -1 where char is signed, the value that the end of the input has too.
TEST(TokenScannerInput, UngetCharStepsBackOverTheByteFFHeldInAChar) {
    TokenScanner scanner(std::string{'\xFF', 'A', '\xFF'});
    char ch = static_cast<char>(scanner.getChar());
    // Where char is signed ch is -1 here, yet the scanner steps back because the last read was a
    // byte, not the end.
    scanner.ungetChar(ch);
    EXPECT_EQ(scanner.getChar(), 0xFF);
    EXPECT_EQ(scanner.getChar(), 'A');
    ch = static_cast<char>(scanner.getChar());
    scanner.ungetChar(ch);
    EXPECT_EQ(scanner.getChar(), 0xFF);
    EXPECT_EQ(scanner.getChar(), -1);
    scanner.ungetChar(-1);
    EXPECT_EQ(scanner.getChar(), -1);
    EXPECT_EQ(scanner.getPosition(), -1);
}

// getPosition is the index of the next character to be read. After hasMoreTokens has read "de"
// ahead it still reports 4, where "de" starts, and -1 once the input is at its end.
TEST(TokenScannerInput, Positions) {
    TokenScanner scanner("abc de;");
    scanner.ignoreWhitespace();
    EXPECT_EQ(scanner.getPosition(), 0);
    EXPECT_EQ(scanner.nextToken(), "abc");
    EXPECT_EQ(scanner.getPosition(), 3);
    EXPECT_TRUE(scanner.hasMoreTokens());
    EXPECT_EQ(scanner.getPosition(), 4);
    EXPECT_EQ(scanner.nextToken(), "de");
    EXPECT_EQ(scanner.getPosition(), 6);
    EXPECT_EQ(scanner.nextToken(), ";");
    EXPECT_EQ(scanner.getPosition(), 7);
    EXPECT_FALSE(scanner.hasMoreTokens());
    EXPECT_EQ(scanner.getPosition(), -1);
}

// Once hasMoreTokens has read "last" the input is exhausted, so the position is -1 even though a
// token is still waiting.
TEST(TokenScannerInput, PositionAtTheEndIgnoresSavedToken) {
    TokenScanner scanner("last");
    EXPECT_TRUE(scanner.hasMoreTokens());
    EXPECT_EQ(scanner.getPosition(), -1);
}

// Worked examples: "\tx" counts as space and "123abc" as a number; a lone "'" is an operator but a
// lone '"' is a string; "\xC3\xA9" is a word because 0xC3 was added, while "\xA9" alone is an
// operator. The two final checks pin the numeric values of END_TOKEN and OPERATOR_TOKEN.
TEST(TokenScannerQueries, TokenTypes) {
    TokenScanner scanner;
    scanner.addWordCharacters("_\xC3");
    const struct {
        std::string token;
        TokenType type;
    } cases[] = {
        {"", END_TOKEN},         {" ", SPACE_TOKEN},       {"\tx", SPACE_TOKEN},     {"\n", SPACE_TOKEN},
        {"'", OPERATOR_TOKEN},   {"'x'", STRING_TOKEN},    {"''", STRING_TOKEN},     {"\"", STRING_TOKEN},
        {"\"x\"", STRING_TOKEN}, {"42", NUMBER_TOKEN},     {"123abc", NUMBER_TOKEN}, {"abc", WORD_TOKEN},
        {"_x", WORD_TOKEN},      {"\xC3\xA9", WORD_TOKEN}, {"\xA9", OPERATOR_TOKEN}, {"+", OPERATOR_TOKEN},
        {"<=", OPERATOR_TOKEN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scanner.getTokenType(c.token), c.type) << '"' << c.token << '"';
    }
    EXPECT_EQ(END_TOKEN, -1);
    EXPECT_EQ(OPERATOR_TOKEN, 4);
}

// Letters and digits are word characters by default; other bytes, including those above 0x7F and
// '\0', only once added.
TEST(TokenScannerQueries, WordCharacters) {
    TokenScanner scanner;
    scanner.addWordCharacters("-");
    scanner.addWordCharacters("\xFF");
    const struct {
        char ch;
        bool word;
    } cases[] = {
        {'a', true},    {'Z', true},  {'0', true},  {'9', true},     {'-', true},
        {'\xFF', true}, {'_', false}, {' ', false}, {'\xE9', false}, {'\0', false},
    };
    for (const auto& c : cases) {
        // The byte is printed as an unsigned number so a failing high byte shows readably.
        EXPECT_EQ(scanner.isWordCharacter(c.ch), c.word) << int(static_cast<unsigned char>(c.ch));
    }
}

// Worked examples: an octal escape takes every following octal digit and keeps the low byte, so
// \101101 is 33345, low byte 0x41, 'A', and \7777 gives 0xFF; \18 stops at the non-octal 8; a hex
// escape does the same, so \x1234 keeps 0x34, '4'. \8 and \x with no usable digit give a zero
// byte. Escapes are also decoded in unquoted text, a closing quote is stripped even when it
// differs from the opening one, an unknown escape like \q drops its backslash, and a trailing lone
// backslash is kept.
TEST(TokenScannerQueries, StringValues) {
    using namespace std::string_literals;
    TokenScanner scanner;
    const struct {
        std::string token;
        std::string value;
    } cases[] = {
        {"\"x\"", "x"},
        {"\"\"", ""},
        {"\"", "\""},
        {"'", "'"},
        {"abc", "abc"},
        {"'a b'", "a b"},
        {"\"\\101\\x41\"", "AA"},
        {"\"a\\tb\"", "a\tb"},
        {"\"\\a\\b\\f\\n\\r\\t\\v\"", "\a\b\f\n\r\t\v"},
        {"\"\\\"\\'\\\\\\q\"", "\"'\\q"},
        {"\"\\0\"", "\0"s},
        {"\"\\8\"",
         "\0"
         "8"s},
        {"\"\\18\"",
         "\x01"
         "8"s},
        {"\"\\7777\"", "\xFF"},
        {"\"\\101101\"", "A"},
        {"\"\\x\"", "\0"s},
        {"\"\\xg\"", "\0g"s},
        {"\"\\x4a\\x4A!\"", "JJ!"},
        {"\"\\x1234\"", "4"},
        {"unquoted\\n", "unquoted\n"},
        {"x\"y", "x\"y"},
        {"\"mismatched'", "mismatched"},
        {"\"ab\\\"", "ab\\"},
        {"ab\\", "ab\\"},
        {"\\", "\\"},
        {"\"\\\\\"", "\\"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scanner.getStringValue(c.token), c.value) << c.token;
    }
}

// Escaped quotes inside a scanned string token survive scanning and decode to plain quotes.
TEST(TokenScannerQueries, StringValueOfScannedTokens) {
    TokenScanner scanner("\"say \\\"hi\\\"\\n\" 'it\\'s'");
    scanner.ignoreWhitespace();
    scanner.scanStrings();
    EXPECT_EQ(scanner.getStringValue(scanner.nextToken()), "say \"hi\"\n");
    EXPECT_EQ(scanner.getStringValue(scanner.nextToken()), "it's");
}

}  // namespace

// The scanner reads a caller's stream one character at a time and steps it
// back. Each case runs the same steps on two streams over the same text:
// one through the scanner, the other through istream::get and, to step back,
// clearing the end and failure flags and calling istream::unget. The
// characters read and the stream's flags must agree after every step.
TEST(TokenScannerInput, StreamFlagsFollowGetAndUnget) {
    struct Case {
        const char* name;
        const char* text;
        std::ios::iostate initial;
        const char* steps;  // g reads a character, u steps back
    };
    // Starting states cover a stream already failed, at its end or bad, plus stepping back before
    // the first character.
    const Case cases[] = {
        {"reading past the end and back", "ab", std::ios::goodbit, "gggguuggg"},
        {"stepping back before the start", "ab", std::ios::goodbit, "ugug"},
        {"an empty text", "", std::ios::goodbit, "gguggu"},
        {"a stream that has failed", "ab", std::ios::failbit, "gguggu"},
        {"a stream at its end", "ab", std::ios::eofbit, "gug"},
        {"a bad stream", "ab", std::ios::badbit, "gug"},
    };
    for (const Case& c : cases) {
        std::istringstream ours(c.text);
        std::istringstream theirs(c.text);
        ours.setstate(c.initial);
        theirs.setstate(c.initial);
        TokenScanner scanner(ours);
        for (const char* step = c.steps; *step != '\0'; step++) {
            if (*step == 'g') {
                // istream::get uses the same convention as getChar: the character as a
                // non-negative int, or -1 at the end.
                EXPECT_EQ(scanner.getChar(), theirs.get()) << c.name << ", step " << step - c.steps;
            } else {
                // The argument differs from what was read; the scanner steps back over what it
                // last read.
                scanner.ungetChar('x');
                theirs.clear(theirs.rdstate() & std::ios::badbit);
                theirs.unget();
            }
            EXPECT_EQ(ours.rdstate(), theirs.rdstate()) << c.name << ", step " << step - c.steps;
        }
    }
}

// A stream tied to an output stream has that stream flushed before the
// scanner reads, as get flushes it, so a prompt shows before the scanner
// waits for the line that answers it.
TEST(TokenScannerInput, ATiedStreamIsFlushedBeforeReading) {
    // Counts sync calls, which is what flushing the prompt stream does to its buffer.
    struct CountingBuffer : std::stringbuf {
        int syncs = 0;
        int sync() override {
            syncs++;
            return std::stringbuf::sync();
        }
    };
    // Hands out one line each time it is asked for more, noting how many
    // flushes of the prompt had come by then.
    struct LineBuffer : std::streambuf {
        std::vector<std::string> lines;
        std::size_t next = 0;
        std::string current;
        const CountingBuffer* prompt = nullptr;
        std::vector<int> syncsSeen;
        // Each refill first records how many prompt flushes had happened, then exposes the next
        // line as the get area.
        int_type underflow() override {
            // Running out of lines reports end of file and records nothing, so only real waits for
            // a line are counted.
            if (next == lines.size()) return traits_type::eof();
            syncsSeen.push_back(prompt->syncs);
            current = lines[next++];
            // The get area points into current, which must stay unchanged until the next refill.
            setg(&current[0], &current[0], &current[0] + current.size());
            return traits_type::to_int_type(current[0]);
        }
    };
    CountingBuffer promptBuffer;
    std::ostream prompt(&promptBuffer);
    LineBuffer typed;
    typed.lines = {"ab c\n", "d\n"};
    typed.prompt = &promptBuffer;
    std::istream in(&typed);
    // Tying makes the input stream flush prompt before reading, as get does.
    in.tie(&prompt);
    TokenScanner scanner(in);
    scanner.ignoreWhitespace();

    const char* const expected[] = {"ab", "c", "d", ""};
    for (const char* token : expected) {
        int syncsBefore = promptBuffer.syncs;
        std::size_t waitsBefore = typed.syncsSeen.size();
        EXPECT_EQ(scanner.nextToken(), token);
        // Every refill made during this nextToken must have come after a flush made during the
        // same call.
        for (std::size_t i = waitsBefore; i < typed.syncsSeen.size(); i++) {
            EXPECT_GT(typed.syncsSeen[i], syncsBefore)
                << "the scanner waited for \"" << token << "\" before it flushed the prompt";
        }
    }
    // Two lines mean exactly two refills; the final call that returns "" adds none.
    EXPECT_EQ(typed.syncsSeen.size(), 2u);
}

namespace {

// What a step did: the character read, or the exception that passed out.
template <typename Step>
std::string outcomeOf(Step step) {
    // ios::failure is caught first because it derives from std::system_error and so from
    // runtime_error; in the other order it would be reported by its message instead.
    try {
        return std::to_string(step());
    } catch (const std::ios::failure&) {
        return "the stream's own failure";
    } catch (const std::runtime_error& ex) {
        return ex.what();
    }
}

}  // namespace

// A buffer that raises while the scanner reads turns the stream bad, as it
// does under get: the exception passes on only where the stream's exception
// mask asks for it, and the stream's own failure is raised where the mask
// holds the failure flag alone.
TEST(TokenScannerInput, ARaisingBufferLeavesTheStreamAsGetWould) {
    // Masks with no flag, and with each of the bad, failure and end flags alone.
    const std::ios::iostate masks[] = {std::ios::goodbit, std::ios::badbit, std::ios::failbit,
                                       std::ios::eofbit};
    for (std::ios::iostate mask : masks) {
        RaisingBuffer oursBuffer("ab");
        RaisingBuffer theirsBuffer("ab");
        std::istream ours(&oursBuffer);
        std::istream theirs(&theirsBuffer);
        ours.exceptions(mask);
        theirs.exceptions(mask);
        TokenScanner scanner(ours);
        for (const char* step = "ggggug"; *step != '\0'; step++) {
            if (*step == 'g') {
                EXPECT_EQ(outcomeOf([&] { return scanner.getChar(); }),
                          outcomeOf([&] { return theirs.get(); }))
                    << "mask " << mask << ", step " << step;
            } else {
                // ungetChar returns nothing, so the lambda returns 0 to give outcomeOf a value to
                // print.
                EXPECT_EQ(outcomeOf([&] {
                              scanner.ungetChar('x');
                              return 0;
                          }),
                          outcomeOf([&] {
                              theirs.clear(theirs.rdstate() & std::ios::badbit);
                              theirs.unget();
                              return 0;
                          }))
                    << "mask " << mask << ", step " << step;
            }
            EXPECT_EQ(ours.rdstate(), theirs.rdstate()) << "mask " << mask << ", step " << step;
        }
    }
}

// Scanning up to a failure ends the token there, and the stream is bad.
TEST(TokenScannerInput, ATokenEndsWhereTheBufferRaises) {
    RaisingBuffer buffer("ab");
    std::istream input(&buffer);
    TokenScanner scanner(input);
    EXPECT_EQ(scanner.nextToken(), "ab");
    // After the raise the stream is bad and yields nothing, so the next token is the end.
    EXPECT_EQ(scanner.nextToken(), "");
    EXPECT_TRUE(input.bad());
}

// The tied stream's flush is part of each read: when it fails and the tied
// stream's exception mask holds the bad state, the input stream turns bad as
// under get, and an exception passes on only where the input's own mask asks
// for one.
TEST(TokenScannerInput, AFailingFlushOfTheTiedStreamLeavesTheInputAsGetWould) {
    const std::ios::iostate masks[] = {std::ios::goodbit, std::ios::badbit, std::ios::failbit};
    for (std::ios::iostate mask : masks) {
        FailingFlushBuffer oursSink;
        FailingFlushBuffer theirsSink;
        std::ostream oursPrompt(&oursSink);
        std::ostream theirsPrompt(&theirsSink);
        // The tied prompt raises when its flush fails, which is what turns the input bad under
        // get.
        oursPrompt.exceptions(std::ios::badbit);
        theirsPrompt.exceptions(std::ios::badbit);
        std::istringstream ours("ab c");
        std::istringstream theirs("ab c");
        ours.tie(&oursPrompt);
        theirs.tie(&theirsPrompt);
        ours.exceptions(mask);
        theirs.exceptions(mask);

        TokenScanner scanner(ours);
        // With no exception the lambdas compare "0" with the token's length, so nextToken must
        // then return the empty token.
        EXPECT_EQ(outcomeOf([&] { return static_cast<int>(scanner.nextToken().size()); }), outcomeOf([&] {
                      theirs.get();
                      return 0;
                  }))
            << "mask " << mask;
        EXPECT_EQ(ours.rdstate(), theirs.rdstate()) << "mask " << mask;
        // With no mask nothing is raised, so the bad state is the only sign of the failed flush.
        if (mask == std::ios::goodbit) {
            EXPECT_TRUE(ours.bad());
            EXPECT_EQ(scanner.nextToken(), "") << "a bad stream reads nothing more";
        }
    }
}

// Words, strings, numbers and blanks that run across the buffer's refills
// come out whole, as from a string.
TEST(TokenScannerInput, TokensRunAcrossTheBuffersRefills) {
    const std::string text = "alpha  beta_gamma 'it\\'s here' 12.5e-3 \"tab\\there\"   1e+ x<=y<<z 42";
    TokenScanner fromText(text);
    // Same text as fromText, read through a TrickleBuffer so tokens span the buffer's refills.
    TrickleBuffer buffer(text);
    std::istream trickle(&buffer);
    TokenScanner fromTrickle(trickle);
    for (TokenScanner* scanner : {&fromText, &fromTrickle}) {
        scanner->ignoreWhitespace();
        scanner->scanNumbers();
        scanner->scanStrings();
        scanner->addWordCharacters("_");
        scanner->addOperator("<=");
        scanner->addOperator("<<");
    }
    Tokens expected;
    for (std::string token = fromText.nextToken(); !token.empty(); token = fromText.nextToken()) {
        expected.push_back(token);
    }
    // Pins the count so an empty list from both scanners could not pass: "1e+" alone gives "1",
    // "e" and "+", and the rest adds eleven more.
    EXPECT_EQ(expected.size(), 14u);
    Tokens tokens;
    for (std::string token = fromTrickle.nextToken(); !token.empty(); token = fromTrickle.nextToken()) {
        tokens.push_back(token);
    }
    EXPECT_EQ(tokens, expected);
    // The trickling stream must end at end of file without being left bad.
    EXPECT_TRUE(trickle.eof());
    EXPECT_FALSE(trickle.bad());
}
