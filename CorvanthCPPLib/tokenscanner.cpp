#include "tokenscanner.h"

#include <cstdio>
#include <sstream>
#include <utility>

#include "error.h"
#include "private/charclass.h"

using namespace corvanth_detail;

namespace {

bool isOctalDigit(char ch) {
    return ch >= '0' && ch <= '7';
}

enum NumberState {
    NUMBER_START,
    NUMBER_INTEGER,
    NUMBER_FRACTION,
    NUMBER_EXPONENT_MARK,
    NUMBER_EXPONENT_SIGN,
    NUMBER_EXPONENT,
    NUMBER_DONE
};

// Compared in place, a character at a time: operators are a few characters
// long, and this runs for every character that may start one.
bool startsWithText(const std::string& text, const std::string& prefix) {
    if (prefix.length() > text.length()) return false;
    for (std::size_t i = 0; i < prefix.length(); i++) {
        if (text[i] != prefix[i]) return false;
    }
    return true;
}

// Called while a stream buffer's exception is being handled, and does what
// the stream's own input functions do then: the stream turns bad, and the
// exception passes on only where the stream's exception mask holds the bad
// state (so a program's scanner sees the end of its input, not an error).
void turnBadAfterBufferException(std::istream& stream) {
    std::ios::iostate mask = stream.exceptions();
    stream.exceptions(std::ios::goodbit);
    stream.setstate(std::ios::badbit);
    if ((mask & std::ios::badbit) == 0) {
        stream.exceptions(mask);
        return;
    }
    try {
        stream.exceptions(mask);
    } catch (const std::ios::failure&) {
        // The buffer's own exception is the one to pass on.
    }
    throw;
}

void freeCells(TokenScanner::StringCell*& head) {
    while (head != nullptr) {
        TokenScanner::StringCell* next = head->link;
        delete head;
        head = next;
    }
}

}  // namespace

TokenScanner::TokenScanner() {
    initScanner();
    setInput("");
}

TokenScanner::TokenScanner(std::string str) {
    initScanner();
    setInput(std::move(str));
}

TokenScanner::TokenScanner(std::istream& infile) {
    initScanner();
    setInput(infile);
}

TokenScanner::~TokenScanner() {
    releaseInput();
    freeCells(operators);
}

void TokenScanner::initScanner() {
    input = nullptr;
    ownsInput = false;
    ignoreWhitespaceFlag = false;
    ignoreCommentsFlag = false;
    scanNumbersFlag = false;
    scanStringsFlag = false;
    savedTokens = nullptr;
    operators = nullptr;
}

void TokenScanner::releaseInput() {
    if (ownsInput) delete input;
    input = nullptr;
    ownsInput = false;
    freeCells(savedTokens);
}

void TokenScanner::setInput(std::string str) {
    // Build the new stream before letting the old one go, so a failed
    // allocation leaves the scanner reading its previous input.
    std::istream* stream = new std::istringstream(str);
    releaseInput();
    buffer = std::move(str);
    input = stream;
    ownsInput = true;
}

void TokenScanner::setInput(std::istream& infile) {
    releaseInput();
    input = &infile;
}

void TokenScanner::ignoreWhitespace() {
    ignoreWhitespaceFlag = true;
}

void TokenScanner::ignoreComments() {
    ignoreCommentsFlag = true;
}

void TokenScanner::scanNumbers() {
    scanNumbersFlag = true;
}

void TokenScanner::scanStrings() {
    scanStringsFlag = true;
}

void TokenScanner::addWordCharacters(std::string str) {
    wordChars += str;
}

void TokenScanner::addOperator(std::string op) {
    operators = new StringCell{std::move(op), operators};
}

// Reads through the stream buffer, which costs far less than a get() per
// character, and leaves the stream as get() would: a stream that is not
// good reads nothing and fails, the end of the input sets the end and
// failure flags, a buffer that raises turns the stream bad, and a tied
// stream is flushed before every read.
inline int TokenScanner::readChar() {
    if (!input->good()) {
        input->setstate(std::ios::failbit);
        return EOF;
    }
    if (input->tie() != nullptr) input->tie()->flush();
    int ch;
    try {
        ch = input->rdbuf()->sbumpc();
    } catch (...) {
        turnBadAfterBufferException(*input);
        input->setstate(std::ios::failbit);
        return EOF;
    }
    if (ch == EOF) input->setstate(std::ios::eofbit | std::ios::failbit);
    return ch;
}

// Steps back through the stream buffer and leaves the stream as unget()
// would after the end and failure flags are cleared (a stream that has hit
// its end refuses to step back until then); a real read error stays, and a
// buffer that cannot step back marks the stream bad.
inline void TokenScanner::putBack(int ch) {
    if (ch == EOF) return;
    if (input->rdstate() != std::ios::goodbit) input->clear(input->rdstate() & std::ios::badbit);
    if (input->bad()) {
        input->setstate(std::ios::failbit);
        return;
    }
    if (input->tie() != nullptr) input->tie()->flush();
    int result;
    try {
        result = input->rdbuf()->sungetc();
    } catch (...) {
        turnBadAfterBufferException(*input);
        return;
    }
    if (result == EOF) input->setstate(std::ios::badbit);
}

std::string TokenScanner::nextToken() {
    if (savedTokens != nullptr) {
        StringCell* top = savedTokens;
        std::string token = std::move(top->str);
        savedTokens = top->link;
        delete top;
        return token;
    }
    int ch;
    while (true) {
        if (ignoreWhitespaceFlag) skipSpaces();
        ch = readChar();
        if (ch != '/' || !ignoreCommentsFlag) break;
        int next = readChar();
        if (next == '/') {
            skipLineComment();
        } else if (next == '*') {
            skipBlockComment();
        } else {
            putBack(next);
            break;
        }
    }
    if (ch == EOF) return "";
    if ((ch == '"' || ch == '\'') && scanStringsFlag) {
        putBack(ch);
        return scanString();
    }
    if (isDigitByte(ch) && scanNumbersFlag) {
        putBack(ch);
        return scanNumber();
    }
    if (isWordCharacter(static_cast<char>(ch))) {
        putBack(ch);
        return scanWord();
    }
    return scanOperator(ch);
}

bool TokenScanner::hasMoreTokens() {
    std::string token = nextToken();
    saveToken(token);
    return !token.empty();
}

void TokenScanner::saveToken(std::string token) {
    savedTokens = new StringCell{std::move(token), savedTokens};
}

void TokenScanner::verifyToken(std::string expected) {
    std::string token = nextToken();
    if (token != expected) {
        error("TokenScanner: Found \"" + token + "\" when expecting \"" + expected + "\"");
    }
}

int TokenScanner::getPosition() const {
    int position = static_cast<int>(input->tellg());
    if (position == -1 || savedTokens == nullptr) return position;
    return position - static_cast<int>(savedTokens->str.length());
}

int TokenScanner::getChar() {
    return readChar();
}

void TokenScanner::ungetChar(int ch) {
    putBack(ch);
}

TokenType TokenScanner::getTokenType(std::string token) const {
    if (token.empty()) return END_TOKEN;
    char ch = token[0];
    if (isWhitespaceByte(ch)) return SPACE_TOKEN;
    if (ch == '"' || (ch == '\'' && token.length() > 1)) return STRING_TOKEN;
    if (isDigitByte(ch)) return NUMBER_TOKEN;
    if (isWordCharacter(ch)) return WORD_TOKEN;
    return OPERATOR_TOKEN;
}

bool TokenScanner::isWordCharacter(char ch) const {
    return isLetterByte(ch) || isDigitByte(ch) || wordChars.find(ch) != std::string::npos;
}

std::string TokenScanner::getStringValue(std::string token) const {
    std::size_t start = 0;
    std::size_t finish = token.length();
    if (finish > 1 && (token[0] == '"' || token[0] == '\'')) {
        start = 1;
        finish--;
    }
    std::string value;
    std::size_t i = start;
    while (i < finish) {
        char ch = token[i++];
        if (ch != '\\' || i == finish) {
            value += ch;
            continue;
        }
        char escape = token[i];
        if (isDigitByte(escape)) {
            // Octal: every following octal digit counts and the value wraps
            // at 256; an 8 or a 9 ends the escape and is then copied.
            unsigned int code = 0;
            for (; i < finish && isOctalDigit(token[i]); i++) {
                code = (code * 8 + static_cast<unsigned int>(token[i] - '0')) % 256;
            }
            value += static_cast<char>(code);
        } else if (escape == 'x') {
            unsigned int code = 0;
            for (i++; i < finish && hexDigitValue(token[i]) >= 0; i++) {
                code = (code * 16 + static_cast<unsigned int>(hexDigitValue(token[i]))) % 256;
            }
            value += static_cast<char>(code);
        } else {
            value += escapedLetterValue(escape);
            i++;
        }
    }
    return value;
}

void TokenScanner::skipSpaces() {
    int ch;
    do {
        ch = readChar();
    } while (isWhitespaceByte(ch));
    putBack(ch);
}

void TokenScanner::skipLineComment() {
    int ch;
    do {
        ch = readChar();
    } while (ch != EOF && ch != '\n' && ch != '\r');
}

void TokenScanner::skipBlockComment() {
    // The "*" that closes must itself lie inside the comment, so "/*/" is
    // still open.
    int previous = EOF;
    int ch;
    while ((ch = readChar()) != EOF) {
        if (ch == '/' && previous == '*') return;
        previous = ch;
    }
}

std::string TokenScanner::scanString() {
    int quote = readChar();
    std::string token(1, static_cast<char>(quote));
    bool escaped = false;
    while (true) {
        int ch = readChar();
        if (ch == EOF) error("TokenScanner: found unterminated string");
        if (ch == quote && !escaped) break;
        escaped = ch == '\\' && !escaped;
        token += static_cast<char>(ch);
    }
    return token + static_cast<char>(quote);
}

std::string TokenScanner::scanNumber() {
    std::string token;
    NumberState state = NUMBER_START;
    while (state != NUMBER_DONE) {
        int ch = readChar();
        NumberState next = NUMBER_DONE;
        switch (state) {
        case NUMBER_START:
            if (!isDigitByte(ch)) error("TokenScanner: Internal error: illegal call to scanNumber");
            next = NUMBER_INTEGER;
            break;
        case NUMBER_INTEGER:
            if (ch == '.') {
                next = NUMBER_FRACTION;
            } else if (ch == 'E' || ch == 'e') {
                next = NUMBER_EXPONENT_MARK;
            } else if (isDigitByte(ch)) {
                next = NUMBER_INTEGER;
            }
            break;
        case NUMBER_FRACTION:
            if (ch == 'E' || ch == 'e') {
                next = NUMBER_EXPONENT_MARK;
            } else if (isDigitByte(ch)) {
                next = NUMBER_FRACTION;
            }
            break;
        case NUMBER_EXPONENT_MARK:
            if (ch == '+' || ch == '-') {
                next = NUMBER_EXPONENT_SIGN;
            } else if (isDigitByte(ch)) {
                next = NUMBER_EXPONENT;
            }
            break;
        case NUMBER_EXPONENT_SIGN:
        case NUMBER_EXPONENT:
            if (isDigitByte(ch)) next = NUMBER_EXPONENT;
            break;
        case NUMBER_DONE: break;
        }
        if (next != NUMBER_DONE) {
            token += static_cast<char>(ch);
            state = next;
            continue;
        }
        putBack(ch);
        // An exponent mark, and its sign, that no digit follows belong to
        // the next token.
        std::size_t unfinished = state == NUMBER_EXPONENT_MARK ? 1 : state == NUMBER_EXPONENT_SIGN ? 2 : 0;
        for (std::size_t k = 0; k < unfinished; k++) {
            putBack(static_cast<unsigned char>(token.back()));
            token.pop_back();
        }
        state = NUMBER_DONE;
    }
    return token;
}

std::string TokenScanner::scanWord() {
    std::string token;
    while (true) {
        int ch = readChar();
        if (ch == EOF) break;
        if (!isWordCharacter(static_cast<char>(ch))) {
            putBack(ch);
            break;
        }
        token += static_cast<char>(ch);
    }
    return token;
}

std::string TokenScanner::scanOperator(int first) {
    std::string token(1, static_cast<char>(first));
    while (isOperatorPrefix(token)) {
        int ch = readChar();
        if (ch == EOF) break;
        token += static_cast<char>(ch);
    }
    // Fall back to the longest registered operator read, or the single
    // first character; every character given back is read again next time.
    while (token.length() > 1 && !isOperator(token)) {
        putBack(static_cast<unsigned char>(token.back()));
        token.pop_back();
    }
    return token;
}

bool TokenScanner::isOperatorPrefix(const std::string& op) const {
    for (const StringCell* cell = operators; cell != nullptr; cell = cell->link) {
        if (startsWithText(cell->str, op)) return true;
    }
    return false;
}

bool TokenScanner::isOperator(const std::string& op) const {
    for (const StringCell* cell = operators; cell != nullptr; cell = cell->link) {
        if (cell->str == op) return true;
    }
    return false;
}
