// The string-to-value parsers on any text, and the writers on any value.
//
// The promises checked: each predicate is true exactly when its parser
// accepts the text, and a rejected text raises the parser's own message
// with the text as given; a text that reads as an int reads as the same
// long and the same double; an accepted real is finite; the bool parser
// accepts exactly "true" or "false" with whitespace around, and stringIsBool
// only the bare words; whatever a parser accepts, written back with the
// matching writer, reads back as the same value (a real as the same value
// to six significant digits). The first bytes of the input, taken as an int
// and as a long, check the same round trip from the writer's side.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>

#include "error.h"
#include "oracle.h"
#include "strlib.h"

namespace {

// Runs parse on text; true with value set when it accepts, false when it
// raises exactly the message expected.
template <typename Value, typename Parser>
bool accepts(Parser parse, const std::string& text, const std::string& messagePrefix, Value& value) {
    try {
        value = parse(text);
        return true;
    } catch (const ErrorException& ex) {
        require(ex.getMessage() == messagePrefix + text + ")", "a parser raises its own message", text);
        return false;
    }
}

void checkInteger(const std::string& text) {
    int n = 0;
    bool ok = accepts(stringToInteger, text, "stringToInteger: Illegal integer format (", n);
    require(ok == stringIsInteger(text), "stringIsInteger agrees with stringToInteger", text);
    if (!ok) return;
    require(stringIsLong(text) && stringToLong(text) == n, "an int text reads as the same long", text);
    require(stringIsReal(text) && stringToReal(text) == n, "an int text reads as the same real", text);
    require(stringToInteger(integerToString(n)) == n, "an int read and written reads back the same", text);
}

void checkLong(const std::string& text) {
    long n = 0;
    bool ok = accepts(stringToLong, text, "stringToInteger: Illegal long format (", n);
    require(ok == stringIsLong(text), "stringIsLong agrees with stringToLong", text);
    if (!ok) return;
    require(stringIsReal(text) && stringToReal(text) == static_cast<double>(n),
            "a long text reads as the same real, rounded", text);
    require(stringToLong(longToString(n)) == n, "a long read and written reads back the same", text);
}

// Written with six significant digits, a normal value reads back within
// half a unit of the sixth digit; a subnormal one only has to read back.
void checkRealWrittenBack(double d, const std::string& text) {
    const std::string written = realToString(d);
    double back = 0;
    bool ok = accepts(stringToReal, written, "stringToReal: Illegal floating-point format (", back);
    require(ok, "a real written reads back", text + " -> " + written);
    if (std::fabs(d) >= DBL_MIN) {
        require(std::fabs(back - d) <= 5.000001e-6 * std::fabs(d),
                "a real written reads back to six significant digits", text + " -> " + written);
    }
}

void checkReal(const std::string& text) {
    double d = 0;
    bool ok = accepts(stringToReal, text, "stringToReal: Illegal floating-point format (", d);
    require(ok == stringIsReal(text), "stringIsReal agrees with stringToReal", text);
    require(stringIsDouble(text) == stringIsReal(text), "stringIsDouble is stringIsReal", text);
    if (!ok) return;
    require(std::isfinite(d), "an accepted real is finite", text);
    checkRealWrittenBack(d, text);
}

void checkBool(const std::string& text) {
    bool b = false;
    bool ok = accepts(stringToBool, text, "stringToBool: Illegal bool format (", b);
    const std::string word = trim(text);
    require(ok == (word == "true" || word == "false"),
            "the bool parser accepts exactly the two words with whitespace around", text);
    require(!ok || b == (word == "true"), "the bool parser reads the word's value", text);
    require(stringIsBool(text) == (text == "true" || text == "false"),
            "stringIsBool takes only the bare words", text);
}

// The first bytes of the input as an int and as a long: the writers'
// texts read back as the same values.
void checkWriters(const std::string& bytes) {
    int n = 0;
    long l = 0;
    std::memcpy(&n, bytes.data(), std::min(bytes.size(), sizeof n));
    std::memcpy(&l, bytes.data(), std::min(bytes.size(), sizeof l));
    require(stringToInteger(integerToString(n)) == n, "integerToString reads back", integerToString(n));
    require(stringToLong(longToString(l)) == l, "longToString reads back", longToString(l));
    double d = 0;
    if (bytes.size() >= sizeof d) {
        std::memcpy(&d, bytes.data(), sizeof d);
        if (std::isfinite(d)) checkRealWrittenBack(d, realToString(d));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    checkInteger(text);
    checkLong(text);
    checkReal(text);
    checkBool(text);
    checkWriters(text);
    return 0;
}
