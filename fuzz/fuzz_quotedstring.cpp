// The quoted-string reader on any input, and the writer's promises for any
// byte string: the quoted form is one line of printable ASCII with no bare
// double quote inside, and it reads back unchanged, leaving the input right
// after the closing quote; the unquoted form, when the writer chooses it,
// reads back unchanged too. The reader, which takes runs of characters
// straight from the stream buffer, gives the same text, error, stream state
// and rest of input as the reading rules followed with a get() and unget()
// per character, also from a buffer that hands its input out a few bytes at
// a time.
#include <cstddef>
#include <istream>
#include <sstream>
#include <string>

#include "error.h"
#include "oracle.h"
#include "strlib.h"
#include "support/stream_buffers.h"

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

// The reading rules, a get() and unget() per character: the oracle for
// readQuotedString. Answers false where the input ends inside a quoted string.
bool readByTheRules(std::istream& in, std::string& text) {
    using Traits = std::istream::traits_type;
    const std::string delimiters = ",:)}]\n";
    auto isSpace = [](int ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); };
    text.clear();
    int ch = in.get();
    while (ch != Traits::eof() && isSpace(ch)) ch = in.get();
    if (ch == Traits::eof()) return true;
    const char quote = static_cast<char>(ch);
    if (quote != '"' && quote != '\'') {
        text += quote;
        for (ch = in.get(); ch != Traits::eof(); ch = in.get()) {
            if (delimiters.find(static_cast<char>(ch)) != std::string::npos) {
                in.unget();
                break;
            }
            text += static_cast<char>(ch);
        }
        if (in.eof()) in.clear(in.rdstate() & ~std::ios::failbit);
        while (isSpace(static_cast<unsigned char>(text.back()))) text.pop_back();
        return true;
    }
    while (true) {
        ch = in.get();
        if (ch == Traits::eof()) return false;
        if (ch == quote) return true;
        if (ch != '\\') {
            text += static_cast<char>(ch);
            continue;
        }
        ch = in.get();
        if (ch == Traits::eof()) return false;
        int base = ch >= '0' && ch <= '9' ? 8 : ch == 'x' ? 16 : 0;
        if (base == 0) {
            const std::string letters = "abfnrtv";
            const std::string bytes = "\a\b\f\n\r\t\v";
            std::string::size_type at = letters.find(static_cast<char>(ch));
            text += at == std::string::npos ? static_cast<char>(ch) : bytes[at];
            continue;
        }
        if (base == 16 && (ch = in.get()) == Traits::eof()) return false;
        unsigned value = 0;
        for (int i = 0; i < (base == 8 ? 3 : 2) && ch != quote; i++) {
            int digit = ch >= '0' && ch <= '9'                 ? ch - '0'
                        : base == 16 && ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                        : base == 16 && ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                                               : -1;
            if (digit < 0) break;
            value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
            if ((ch = in.get()) == Traits::eof()) return false;
        }
        in.unget();
        text += static_cast<char>(value % 256);
    }
}

// Reads every string in turn from the input as readQuotedString and as the
// rules do, in two twin streams, and requires the same outcome each time.
template <typename Stream>
void compareWithTheRules(Stream& ours, Stream& theirs, const std::string& bytes) {
    while (true) {
        std::string text;
        bool terminated = true;
        try {
            readQuotedString(ours, text);
        } catch (const ErrorException&) {
            terminated = false;
        }
        std::string expected;
        bool expectedTerminated = readByTheRules(theirs, expected);
        require(terminated == expectedTerminated, "the reader raises exactly where the rules do", bytes);
        require(text == expected, "the reader reads the text that the rules read", bytes);
        require(ours.rdstate() == theirs.rdstate(), "the reader leaves the stream state that the rules leave",
                bytes);
        if (!ours.good() || !terminated) break;
        require(ours.get() == theirs.get(), "the reader leaves the input where the rules leave it", bytes);
    }
}

void checkAgainstTheRules(const std::string& bytes) {
    std::istringstream ours(bytes);
    std::istringstream theirs(bytes);
    compareWithTheRules(ours, theirs, bytes);
    TrickleBuffer oursBuffer(bytes);
    TrickleBuffer theirsBuffer(bytes);
    std::istream oursTrickle(&oursBuffer);
    std::istream theirsTrickle(&theirsBuffer);
    compareWithTheRules(oursTrickle, theirsTrickle, bytes);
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
    checkAgainstTheRules(bytes);
    checkQuotedForm(bytes);
    checkChosenForm(bytes);
    return 0;
}
