#include "strlib.h"

#include <cmath>
#include <istream>
#include <locale>
#include <ostream>
#include <sstream>
#include <string_view>
#include <type_traits>

#include "error.h"
#include "private/charclass.h"
#include "private/charreader.h"
#include "private/quotedstring.h"

using namespace corvanth_detail;

namespace {

// The characters that end an unquoted string. A constant, so it is ready
// before any other unit's static initialiser could need it.
constexpr std::string_view STRING_DELIMITERS = ",:)}]\n";

bool isDelimiter(char ch) {
    return STRING_DELIMITERS.find(ch) != std::string_view::npos;
}

// Reads one value of the type from text by the library's one acceptance
// rule: formatted extraction in the classic locale, then nothing but
// whitespace up to the end. The appended blank makes the extraction stop
// before the end, so that only the whitespace skip can reach it.
template <typename ValueType>
bool readWholeValue(const std::string& text, ValueType& value) {
    std::istringstream in(text + " ");
    in.imbue(std::locale::classic());
    if constexpr (std::is_same_v<ValueType, bool>) in >> std::boolalpha;
    in >> value >> std::ws;
    return !in.fail() && in.eof();
}

template <typename ValueType>
ValueType parseOrRaise(const std::string& text, const char* messagePrefix) {
    ValueType value{};
    if (!readWholeValue(text, value)) error(messagePrefix + text + ")");
    return value;
}

template <typename ValueType>
bool parses(const std::string& text) {
    ValueType value{};
    return readWholeValue(text, value);
}

// ---- Quoted-string encoding ----

// Printable ASCII other than the double quote and the backslash.
bool standsForItself(char ch) {
    return isPrintableByte(ch) && ch != '"' && ch != '\\';
}

void appendEncodedByte(std::string& out, char ch) {
    if (standsForItself(ch)) {
        out += ch;
        return;
    }
    out += '\\';
    switch (ch) {
    case '\a': out += 'a'; return;
    case '\b': out += 'b'; return;
    case '\t': out += 't'; return;
    case '\n': out += 'n'; return;
    case '\v': out += 'v'; return;
    case '\f': out += 'f'; return;
    case '\r': out += 'r'; return;
    case '\\': out += '\\'; return;
    default: break;
    }
    // Always three digits, so that a digit after the escape is never taken into it.
    unsigned byte = static_cast<unsigned char>(ch);
    out += static_cast<char>('0' + byte / 64);
    out += static_cast<char>('0' + byte / 8 % 8);
    out += static_cast<char>('0' + byte % 8);
}

// ---- Quoted-string decoding ----
//
// The reader goes through the stream buffer (CharReader), and leaves the
// stream as the same get() and unget() calls would.

// The next character of a quoted string; the input must not end there.
char getInsideString(CharReader& in) {
    int ch = in.get();
    if (ch == EOF) error("Unterminated string");
    return static_cast<char>(ch);
}

// The value of ch as a digit of a numeric escape, or -1. Octal escapes take
// 8 and 9 at their face values.
int escapeDigitValue(char ch, int base) {
    if (base == 16) return hexDigitValue(ch);
    return isDigitByte(ch) ? ch - '0' : -1;
}

// Reads up to maxDigits digits, starting with ch, which is already read.
// The character after the escape was read too, and goes back onto the input.
char readNumericEscape(CharReader& in, char ch, char closingQuote, int base, int maxDigits) {
    unsigned value = 0;
    for (int i = 0; i < maxDigits && ch != closingQuote; i++) {
        int digit = escapeDigitValue(ch, base);
        if (digit < 0) break;
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
        ch = getInsideString(in);
    }
    in.unget();
    return static_cast<char>(value % 256);
}

// The character that a backslash escape stands for; the backslash is read.
char readEscape(CharReader& in, char closingQuote) {
    char ch = getInsideString(in);
    if (isDigitByte(ch)) return readNumericEscape(in, ch, closingQuote, 8, 3);
    if (ch == 'x') return readNumericEscape(in, getInsideString(in), closingQuote, 16, 2);
    return escapedLetterValue(ch);
}

// Runs of characters that stand for themselves are taken in one pass.
void readQuotedBody(CharReader& in, std::string& str, char closingQuote) {
    auto plain = [closingQuote](int ch) {
        return ch != static_cast<unsigned char>(closingQuote) && ch != '\\';
    };
    auto append = [&str](const char* run, std::size_t length) { str.append(run, length); };
    while (true) {
        in.peekWhile(plain, append);
        char ch = getInsideString(in);
        if (ch == closingQuote) return;
        str += readEscape(in, closingQuote);
    }
}

void readUnquotedBody(std::istream& is, CharReader& in, std::string& str, char first) {
    str += first;
    in.peekWhile([](int ch) { return !isDelimiter(static_cast<char>(ch)); },
                 [&str](const char* run, std::size_t length) { str.append(run, length); });
    // A string that ends at the end of input was still read: leave the
    // stream at its end but not failed, as the standard extractors do.
    if (is.eof()) is.clear(is.rdstate() & ~std::ios::failbit);
    std::string::size_type last = str.size();
    while (isWhitespaceByte(str[last - 1])) last--;
    str.erase(last);
}

}  // namespace

// ---- Conversions ----

std::string boolToString(bool b) {
    return b ? "true" : "false";
}

std::string boolToString(int n) {
    return boolToString(n != 0);
}

std::string charToString(char ch) {
    return std::string(1, ch);
}

std::string integerToString(int n) {
    return std::to_string(n);
}

std::string longToString(long n) {
    return std::to_string(n);
}

std::string realToString(double d) {
    // The sign of a not-a-number means nothing, and the platforms disagree
    // on it (0.0 / 0.0 has its sign bit set on x86-64).
    if (std::isnan(d)) return "NAN";
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::uppercase << d;
    return out.str();
}

bool stringToBool(const std::string& str) {
    return parseOrRaise<bool>(str, "stringToBool: Illegal bool format (");
}

int stringToInteger(std::string str) {
    return parseOrRaise<int>(str, "stringToInteger: Illegal integer format (");
}

long stringToLong(const std::string& str) {
    return parseOrRaise<long>(str, "stringToInteger: Illegal long format (");
}

double stringToReal(std::string str) {
    return parseOrRaise<double>(str, "stringToReal: Illegal floating-point format (");
}

char stringToChar(const std::string& str) {
    std::string trimmed = trim(str);
    if (trimmed.size() != 1) error("stringToChar: string must contain exactly 1 non-whitespace character");
    return trimmed[0];
}

bool stringIsInteger(const std::string& str) {
    return parses<int>(str);
}

bool stringIsLong(const std::string& str) {
    return parses<long>(str);
}

bool stringIsReal(const std::string& str) {
    return parses<double>(str);
}

bool stringIsDouble(const std::string& str) {
    return stringIsReal(str);
}

bool stringIsBool(const std::string& str) {
    return str == "true" || str == "false";
}

// ---- Utilities ----

std::string trim(std::string str) {
    std::string::size_type end = str.size();
    while (end > 0 && isWhitespaceByte(str[end - 1])) end--;
    std::string::size_type start = 0;
    while (start < end && isWhitespaceByte(str[start])) start++;
    return str.substr(start, end - start);
}

std::string toUpperCase(std::string str) {
    for (char& ch : str) {
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    }
    return str;
}

std::string toLowerCase(std::string str) {
    for (char& ch : str) {
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    }
    return str;
}

bool equalsIgnoreCase(std::string s1, std::string s2) {
    return s1.size() == s2.size() && toLowerCase(std::move(s1)) == toLowerCase(std::move(s2));
}

bool startsWith(std::string str, std::string prefix) {
    return str.size() >= prefix.size() && str.compare(0, prefix.size(), prefix) == 0;
}

bool startsWith(std::string str, char prefix) {
    return !str.empty() && str.front() == prefix;
}

bool endsWith(std::string str, std::string suffix) {
    return str.size() >= suffix.size() && str.compare(str.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool endsWith(std::string str, char suffix) {
    return !str.empty() && str.back() == suffix;
}

int stringIndexOf(const std::string& str, const std::string& substring, int startIndex) {
    if (startIndex < 0 || static_cast<std::string::size_type>(startIndex) > str.size()) return -1;
    std::string::size_type index = str.find(substring, startIndex);
    return index == std::string::npos ? -1 : static_cast<int>(index);
}

int stringReplaceInPlace(std::string& str, const std::string& search, const std::string& replacement,
                         int limit) {
    // An empty search text is found everywhere: without a limit there is no end.
    if (search.empty() && limit < 0) return 0;
    // The result is built in one pass. Searching the rest of the original
    // text is the same as searching right after each inserted replacement.
    std::string result;
    std::string::size_type position = 0;
    int count = 0;
    while (limit < 0 || count < limit) {
        std::string::size_type found = str.find(search, position);
        if (found == std::string::npos) break;
        result.append(str, position, found - position);
        result += replacement;
        position = found + search.size();
        count++;
    }
    if (count > 0) {
        result.append(str, position, std::string::npos);
        str = std::move(result);
    }
    return count;
}

std::string stringReplace(const std::string& str, const std::string& search, const std::string& replacement,
                          int limit) {
    std::string copy = str;
    stringReplaceInPlace(copy, search, replacement, limit);
    return copy;
}

std::vector<std::string> stringSplit(const std::string& str, const std::string& delimiter, int limit) {
    std::vector<std::string> pieces;
    std::string::size_type position = 0;
    // An empty delimiter is found everywhere: without a limit there is no end.
    if (!delimiter.empty() || limit >= 0) {
        for (int cuts = 0; limit < 0 || cuts < limit; cuts++) {
            std::string::size_type found = str.find(delimiter, position);
            if (found == std::string::npos) break;
            pieces.push_back(str.substr(position, found - position));
            position = found + delimiter.size();
        }
    }
    if (position < str.size()) pieces.push_back(str.substr(position));
    return pieces;
}

Vector<std::string> split(const std::string& str, const std::string& delimiter, int limit) {
    Vector<std::string> pieces;
    for (std::string& piece : stringSplit(str, delimiter, limit)) pieces.add(std::move(piece));
    return pieces;
}

// ---- Quoted strings ----

// Runs of bytes that stand for themselves are copied whole: console text is
// mostly such bytes, and goes through here a line at a time.
void corvanth_detail::appendQuotedString(std::string& out, const std::string& str) {
    out.reserve(out.size() + str.size() + 2);
    out += '"';
    std::string::size_type run = 0;
    for (std::string::size_type i = 0; i < str.size(); i++) {
        if (standsForItself(str[i])) continue;
        out.append(str, run, i - run);
        appendEncodedByte(out, str[i]);
        run = i + 1;
    }
    out.append(str, run, std::string::npos);
    out += '"';
}

void writeQuotedString(std::ostream& os, const std::string& str, bool forceQuotes) {
    std::string text;
    if (forceQuotes || stringNeedsQuoting(str)) {
        appendQuotedString(text, str);
    } else {
        for (char ch : str) appendEncodedByte(text, ch);
    }
    os << text;
}

bool stringNeedsQuoting(const std::string& str) {
    if (str.empty() || str.front() == ' ' || str.back() == ' ' || str.front() == '\'') return true;
    for (char ch : str) {
        if (isDelimiter(ch) || !standsForItself(ch)) return true;
    }
    return false;
}

void readQuotedString(std::istream& is, std::string& str) {
    str.clear();
    CharReader in(is);
    in.peekWhile([](int ch) { return isWhitespaceByte(ch); }, [](const char*, std::size_t) {});
    int ch = in.get();
    if (ch == EOF) return;
    char first = static_cast<char>(ch);
    if (first == '"' || first == '\'') {
        readQuotedBody(in, str, first);
    } else {
        readUnquotedBody(is, in, str, first);
    }
}
