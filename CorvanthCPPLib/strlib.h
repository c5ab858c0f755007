// Strings for beginners' programs and for the library itself: conversions
// between values and text, trimming, case mapping, prefix and suffix tests,
// searching, replacing and splitting, and the quoted-string text format that
// carries any byte string as one piece of a single text line.
//
// Strings are byte strings. Character classes and case are those of the "C"
// locale, byte by byte: whitespace is blank, tab, line feed, vertical tab,
// form feed and carriage return; only ASCII letters have another case; a
// byte with the high bit set is never whitespace and never changes case.
// Numbers are written and read in the classic locale, whatever the global
// locale is.
#ifndef CORVANTH_STRLIB_H
#define CORVANTH_STRLIB_H

#include <iosfwd>
#include <string>
#include <vector>

#include "vector.h"

// ---- Conversions ---------------------------------------------------------

// "true" or "false".
std::string boolToString(bool b);

// "true" when n is non-zero, otherwise "false".
std::string boolToString(int n);

// A string of length 1 holding ch.
std::string charToString(char ch);

// Decimal digits with a leading "-" for negative values; no padding or grouping.
std::string integerToString(int n);
std::string longToString(long n);

// The value in general notation with 6 significant digits and capital
// letters, as %G writes it: 1234567.0 gives "1.23457E+06", 0.5 gives "0.5".
// Infinities give "INF" and "-INF"; every not-a-number gives "NAN".
std::string realToString(double d);

// The parsers below accept a text that holds exactly one value of their
// type with nothing but whitespace around it. Any other text raises an
// error whose message ends with the text as given, in parentheses.

// "true" or "false" in lower case; raises "stringToBool: Illegal bool format (...)".
bool stringToBool(const std::string& str);

// An optional sign and decimal digits within the int range; raises
// "stringToInteger: Illegal integer format (...)".
int stringToInteger(std::string str);

// As stringToInteger, for the long range; raises
// "stringToInteger: Illegal long format (...)".
long stringToLong(const std::string& str);

// A decimal floating-point number with an optional exponent, within the
// double range; raises "stringToReal: Illegal floating-point format (...)".
double stringToReal(std::string str);

// The one character left after trimming whitespace from both ends; raises
// "stringToChar: string must contain exactly 1 non-whitespace character".
char stringToChar(const std::string& str);

// True exactly when the matching parser would accept the text. They never raise.
bool stringIsInteger(const std::string& str);
bool stringIsLong(const std::string& str);
bool stringIsReal(const std::string& str);
bool stringIsDouble(const std::string& str);

// True when the text is exactly "true" or "false", with no whitespace around it.
bool stringIsBool(const std::string& str);

// ---- Utilities -----------------------------------------------------------

// The text without leading and trailing whitespace; "" when it is all whitespace.
std::string trim(std::string str);

// A copy with every lower-case ASCII letter mapped to upper case.
std::string toUpperCase(std::string str);

// A copy with every upper-case ASCII letter mapped to lower case.
std::string toLowerCase(std::string str);

// True when both texts have the same length and equal bytes after mapping to lower case.
bool equalsIgnoreCase(std::string s1, std::string s2);

// True when str begins with prefix; an empty prefix always matches.
bool startsWith(std::string str, std::string prefix);

// True when str is not empty and its first byte is prefix.
bool startsWith(std::string str, char prefix);

// True when str ends with suffix; an empty suffix always matches.
bool endsWith(std::string str, std::string suffix);

// True when str is not empty and its last byte is suffix.
bool endsWith(std::string str, char suffix);

// The index of the first occurrence of substring at or after startIndex, or
// -1. A startIndex below 0 or beyond the length gives -1; an empty substring
// is found at startIndex itself.
int stringIndexOf(const std::string& str, const std::string& substring, int startIndex = 0);

// Replaces occurrences of search by replacement from left to right, at most
// limit of them (a negative limit means all), and returns how many were
// replaced. The search goes on right after each inserted replacement, never
// inside it. An empty search text with a negative limit changes nothing and
// returns 0; with a limit of n it inserts the replacement n times at the front.
int stringReplaceInPlace(std::string& str, const std::string& search, const std::string& replacement,
                         int limit = -1);

// A copy of str to which stringReplaceInPlace was applied; str is unchanged.
std::string stringReplace(const std::string& str, const std::string& search, const std::string& replacement,
                          int limit = -1);

// The pieces of str between occurrences of delimiter, cutting at most limit
// times (a negative limit means no limit); the last piece is the unsplit
// rest. Adjacent delimiters give an empty piece, a leading delimiter an
// empty first piece; a delimiter at the very end adds no empty piece, and ""
// gives no pieces. An empty delimiter with a negative limit cuts nothing.
std::vector<std::string> stringSplit(const std::string& str, const std::string& delimiter, int limit = -1);

// The same pieces as stringSplit, in a Vector.
Vector<std::string> split(const std::string& str, const std::string& delimiter, int limit = -1);

// ---- Quoted strings ------------------------------------------------------

// Writes str to os in the quoted form when forceQuotes is true or
// stringNeedsQuoting(str) says so, otherwise in the unquoted form. The quoted
// form is a double quote, each byte encoded, and a double quote: printable
// ASCII stands for itself, except the double quote and the backslash; bell,
// backspace, tab, line feed, vertical tab, form feed and carriage return are
// written \a \b \t \n \v \f \r, the backslash as two backslashes, and every
// other byte as a backslash and three octal digits. The result is a valid C
// string literal that never holds a line end. Sets no format state on os.
void writeQuotedString(std::ostream& os, const std::string& str, bool forceQuotes);

// True unless readQuotedString would read the unquoted form of str back as
// exactly the same bytes: that is, when str is empty, starts or ends with a
// blank, starts with a quote, or holds one of the characters , : ) } ] or
// line feed, or any byte that the writer escapes.
bool stringNeedsQuoting(const std::string& str);

// Reads one string from is into str, replacing its contents. After leading
// whitespace, a double or single quote opens a quoted string that the same
// quote closes, with C escapes decoded (octal up to 3 digits, \x with up to
// 2 hexadecimal digits, letter escapes; any other escaped character stands
// for itself). Any other character starts an unquoted string, which runs up
// to one of , : ) } ] or line feed (left on the input) or the end of input,
// without its trailing whitespace. Input that ends before any non-whitespace
// character gives "". Raises "Unterminated string" when the input ends
// inside a quoted string.
void readQuotedString(std::istream& is, std::string& str);

#endif
