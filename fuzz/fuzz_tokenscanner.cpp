// TokenScanner on any text, with every combination of options. The first
// byte picks the options (the Choice bits below). With OPERATORS the next
// line lists operators separated by whitespace; with WORD_CHARS the line after
// that holds extra word characters; the rest is the text to scan.
//
// The promises checked: each token is the next piece of the text once the
// whitespace and comments that the options skip are passed over, so with
// comments off the tokens and the skipped whitespace give back the text; the
// empty token comes only at the end and stays; the read position follows
// the tokens; only an unterminated string raises, and only when it is one;
// getStringValue of any token returns; hasMoreTokens and saved tokens give
// the same tokens again, in order.
#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

#include "error.h"
#include "oracle.h"
#include "tokenscanner.h"

namespace {

enum Choice {
    WHITESPACE = 1,
    COMMENTS = 2,
    NUMBERS = 4,
    STRINGS = 8,
    OPERATORS = 16,
    WORD_CHARS = 32,
    FROM_STREAM = 64
};

struct Setup {
    int choices = 0;
    std::vector<std::string> operators;
    std::string wordChars;
    std::string text;
    std::string input;  // the whole fuzz input, for reports
};

// Takes the text up to the first line feed (dropped) off the front of rest.
std::string takeLine(std::string& rest) {
    std::string::size_type end = rest.find('\n');
    std::string line = rest.substr(0, end);
    rest = end == std::string::npos ? "" : rest.substr(end + 1);
    return line;
}

Setup decode(const std::string& input) {
    Setup setup;
    setup.input = input;
    if (input.empty()) return setup;
    setup.choices = static_cast<unsigned char>(input[0]);
    std::string rest = input.substr(1);
    if (setup.choices & OPERATORS) {
        std::istringstream line(takeLine(rest));
        for (std::string op; line >> op;) setup.operators.push_back(op);
    }
    if (setup.choices & WORD_CHARS) setup.wordChars = takeLine(rest);
    setup.text = rest;
    return setup;
}

// A scanner over the setup's text, read from a private copy or from a stream.
struct Subject {
    explicit Subject(const Setup& setup) : stream(setup.text) {
        if (setup.choices & FROM_STREAM) {
            scanner.setInput(stream);
        } else {
            scanner.setInput(setup.text);
        }
        if (setup.choices & WHITESPACE) scanner.ignoreWhitespace();
        if (setup.choices & COMMENTS) scanner.ignoreComments();
        if (setup.choices & NUMBERS) scanner.scanNumbers();
        if (setup.choices & STRINGS) scanner.scanStrings();
        for (const std::string& op : setup.operators) scanner.addOperator(op);
        scanner.addWordCharacters(setup.wordChars);
    }

    std::istringstream stream;  // read only with FROM_STREAM
    TokenScanner scanner;
};

bool isSpace(char ch) {
    return ch == ' ' || (ch >= '\t' && ch <= '\r');
}

// The index where the next token must start when scanning resumes at at:
// past the whitespace and comments that the setup skips.
std::size_t skipIgnored(const Setup& setup, std::size_t at) {
    const std::string& text = setup.text;
    while (true) {
        if (setup.choices & WHITESPACE) {
            while (at < text.size() && isSpace(text[at])) at++;
        }
        if (!(setup.choices & COMMENTS) || at + 1 >= text.size() || text[at] != '/') return at;
        std::string::size_type end;
        if (text[at + 1] == '/') {
            end = text.find_first_of("\n\r", at + 2);
            at = end == std::string::npos ? text.size() : end + 1;
        } else if (text[at + 1] == '*') {
            end = text.find("*/", at + 2);
            at = end == std::string::npos ? text.size() : end + 2;
        } else {
            return at;
        }
    }
}

// True when a string token opens at at and no unescaped quote closes it.
bool isUnterminatedString(const Setup& setup, std::size_t at) {
    const std::string& text = setup.text;
    if (!(setup.choices & STRINGS) || at >= text.size()) return false;
    const char quote = text[at];
    if (quote != '"' && quote != '\'') return false;
    bool escaped = false;
    for (std::size_t i = at + 1; i < text.size(); i++) {
        if (text[i] == quote && !escaped) return false;
        escaped = text[i] == '\\' && !escaped;
    }
    return true;
}

void checkStringValue(const Setup& setup, const TokenScanner& scanner, const std::string& token) {
    std::string value = scanner.getStringValue(token);
    if (token.size() >= 2 && scanner.getTokenType(token) == STRING_TOKEN &&
        token.find('\\') == std::string::npos) {
        require(value == token.substr(1, token.size() - 2),
                "a string token without escapes has its inner text as value", setup.input);
    }
}

struct Scan {
    std::vector<std::string> tokens;
    std::vector<std::size_t> starts;  // where each token starts in the text
    bool unterminated = false;        // the scan ended with the unterminated-string error
};

// Scans the whole text once, checking each token against the text.
Scan scanChecked(const Setup& setup) {
    Subject subject(setup);
    TokenScanner& scanner = subject.scanner;
    Scan scan;
    std::size_t at = 0;
    while (true) {
        at = skipIgnored(setup, at);
        std::string token;
        try {
            token = scanner.nextToken();
        } catch (const ErrorException& ex) {
            require(ex.getMessage() == "TokenScanner: found unterminated string",
                    "scanning raises only the unterminated-string error", setup.input);
            require(isUnterminatedString(setup, at), "only an unterminated string raises", setup.input);
            scan.unterminated = true;
            require(scanner.nextToken().empty(), "the input is at its end after the error", setup.input);
            return scan;
        }
        if (token.empty()) {
            require(at == setup.text.size(), "the empty token comes only at the end", setup.input);
            require(scanner.nextToken().empty(), "the end stays the end", setup.input);
            return scan;
        }
        require(setup.text.compare(at, token.size(), token) == 0, "each token is the next piece of the text",
                setup.input);
        scan.starts.push_back(at);
        at += token.size();
        int position = scanner.getPosition();
        require(position == -1 || position == static_cast<int>(at),
                "the read position is right after the token", setup.input);
        checkStringValue(setup, scanner, token);
        scan.tokens.push_back(token);
    }
}

// Scans again, looking ahead with hasMoreTokens and pushing tokens back in
// a pattern that the token's index picks; the tokens must not change.
void rescanWithLookahead(const Setup& setup, const Scan& first) {
    Subject subject(setup);
    TokenScanner& scanner = subject.scanner;
    for (std::size_t i = 0; i < first.tokens.size(); i++) {
        const std::string& expected = first.tokens[i];
        switch (i % 3) {
        case 0: break;
        case 1:
            require(scanner.hasMoreTokens() && scanner.hasMoreTokens(), "hasMoreTokens sees the next token",
                    setup.input);
            require(scanner.getPosition() == -1 || scanner.getPosition() == static_cast<int>(first.starts[i]),
                    "the read position counts back over a saved token", setup.input);
            break;
        case 2:
            scanner.saveToken(scanner.nextToken());
            scanner.saveToken("pushed");
            require(scanner.nextToken() == "pushed", "the last saved token comes first", setup.input);
            break;
        }
        require(scanner.nextToken() == expected, "looking ahead changes no token", setup.input);
    }
    if (first.unterminated) {
        try {
            scanner.hasMoreTokens();
            require(false, "the unterminated string raises again", setup.input);
        } catch (const ErrorException&) {
        }
    } else {
        require(!scanner.hasMoreTokens(), "hasMoreTokens is false at the end", setup.input);
    }

    for (std::size_t i = first.tokens.size(); i-- > 0;) scanner.saveToken(first.tokens[i]);
    for (const std::string& token : first.tokens) {
        require(scanner.nextToken() == token, "saved tokens come back in order", setup.input);
    }
    require(scanner.nextToken().empty(), "the end follows the saved tokens", setup.input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    const Setup setup = decode(std::string(reinterpret_cast<const char*>(data), size));
    const Scan first = scanChecked(setup);
    rescanWithLookahead(setup, first);
    TokenScanner plain;
    plain.getStringValue(setup.text);
    return 0;
}
