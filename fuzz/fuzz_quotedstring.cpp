// The quoted-string reader on any input, and the writer's promises for any
// byte string: the quoted form is one line of printable ASCII with no bare
// double quote inside, and it reads back unchanged, leaving the input right
// after the closing quote; the unquoted form, when the writer chooses it,
// reads back unchanged too.
#include <cstddef>
#include <sstream>
#include <string>

#include "error.h"
#include "oracle.h"
#include "strlib.h"

namespace {

// Reads strings until the input ends; each either comes back or raises
// the one error an unterminated string gives.
void readAnything(const std::string& bytes) {
    std::istringstream in(bytes);
    std::string text;
    try {
        while (in.good()) {
            readQuotedString(in, text);
            in.get();  // the delimiter after an unquoted string
        }
    } catch (const ErrorException& ex) {
        require(ex.getMessage() == "Unterminated string", "the reader raises only for an open string", bytes);
    }
}

void checkQuotedForm(const std::string& bytes) {
    std::ostringstream out;
    writeQuotedString(out, bytes, true);
    const std::string written = out.str();
    require(written.size() >= 2 && written.front() == '"' && written.back() == '"',
            "the quoted form stands between double quotes", written);
    for (std::size_t i = 1; i + 1 < written.size(); i++) {
        require(written[i] >= ' ' && written[i] <= '~', "the quoted form is printable ASCII only", written);
        require(written[i] != '"', "no bare double quote inside the quoted form", written);
    }

    std::istringstream back(written + ",");
    std::string decoded;
    readQuotedString(back, decoded);
    require(decoded == bytes, "the quoted form reads back as the same bytes", bytes);
    require(back.get() == ',', "the reader stops right after the closing quote", bytes);
}

void checkChosenForm(const std::string& bytes) {
    std::ostringstream out;
    writeQuotedString(out, bytes, false);
    std::istringstream back(out.str());
    std::string decoded;
    readQuotedString(back, decoded);
    require(decoded == bytes, "the form the writer chooses reads back as the same bytes", bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    readAnything(bytes);
    checkQuotedForm(bytes);
    checkChosenForm(bytes);
    return 0;
}
