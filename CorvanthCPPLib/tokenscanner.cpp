#include "tokenscanner.h"

#include <cstdio>
#include <sstream>
#include <utility>

#include "error.h"
#include "private/charclass.h"
#include "private/charreader.h"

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

// Steps back over ch, which was just read: the input then reads it again.
// The end of the input steps nothing back.
void putBack(CharReader& in, int ch) {
    if (ch != EOF) in.unget();
}

// Makes token the one character ch, in place: the count-and-character
// assignment is a library call, and this runs for every token.
void startToken(std::string& token, int ch) {
    token.clear();
    token += static_cast<char>(ch);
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
    freeCells(spareCell);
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
    spareCell = nullptr;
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

std::string TokenScanner::nextToken() {
    if (savedTokens != nullptr) return takeSavedToken();
    std::string token;
    readToken(token);
    return token;
}

// Reads the next token from the input into token, whose old text is
// dropped; "" at the end of the input.
void TokenScanner::readToken(std::string& token) {
    CharReader in(*input);
    int ch;
    while (true) {
        ch = ignoreWhitespaceFlag ? in.getAfter([](int c) { return isWhitespaceByte(c); }) : in.get();
        if (ch != '/' || !ignoreCommentsFlag) break;
        int next = in.get();
        if (next == '/') {
            skipLineComment(in);
        } else if (next == '*') {
            skipBlockComment(in);
        } else {
            putBack(in, next);
            break;
        }
    }
    if (ch == EOF) {
        token.clear();
    } else if ((ch == '"' || ch == '\'') && scanStringsFlag) {
        scanString(in, ch, token);
    } else if (isDigitByte(ch) && scanNumbersFlag) {
        scanNumber(in, ch, token);
    } else if (isWordCharacter(static_cast<char>(ch))) {
        scanWord(in, ch, token);
    } else {
        scanOperator(in, ch, token);
    }
}

// The token is read straight into the cell that saves it.
bool TokenScanner::hasMoreTokens() {
    StringCell* cell = newCell();
    try {
        if (savedTokens != nullptr) {
            cell->str = takeSavedToken();
        } else {
            readToken(cell->str);
        }
    } catch (...) {
        spareCell = cell;
        throw;
    }
    cell->link = savedTokens;
    savedTokens = cell;
    return !cell->str.empty();
}

void TokenScanner::saveToken(std::string token) {
    StringCell* cell = newCell();
    cell->str = std::move(token);
    cell->link = savedTokens;
    savedTokens = cell;
}

// The spare cell, or a new one when there is none.
TokenScanner::StringCell* TokenScanner::newCell() {
    if (spareCell == nullptr) return new StringCell{std::string(), nullptr};
    return std::exchange(spareCell, nullptr);
}

// Pops the top of the saved-token stack; its cell becomes the spare one.
std::string TokenScanner::takeSavedToken() {
    StringCell* top = savedTokens;
    savedTokens = top->link;
    std::string token = std::move(top->str);
    if (spareCell == nullptr) {
        top->link = nullptr;
        spareCell = top;
    } else {
        delete top;
    }
    return token;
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
    return CharReader(*input).get();
}

// A char that held the byte 0xFF arrives as -1, the end value; only a stream
// that is still good after the read tells the byte from the end, which
// leaves the stream failed.
void TokenScanner::ungetChar(int ch) {
    CharReader in(*input);
    if (ch != EOF || input->good()) in.unget();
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

// The added word characters are few, and this runs for every character
// read: a plain loop costs less than a search call.
bool TokenScanner::isWordCharacter(char ch) const {
    if (isLetterByte(ch) || isDigitByte(ch)) return true;
    for (char wordChar : wordChars) {
        if (wordChar == ch) return true;
    }
    return false;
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

void TokenScanner::skipLineComment(CharReader& in) {
    int ch;
    do {
        ch = in.get();
    } while (ch != EOF && ch != '\n' && ch != '\r');
}

void TokenScanner::skipBlockComment(CharReader& in) {
    // The "*" that closes must itself lie inside the comment, so "/*/" is
    // still open.
    int previous = EOF;
    int ch;
    while ((ch = in.get()) != EOF) {
        if (ch == '/' && previous == '*') return;
        previous = ch;
    }
}

// The string token that starts with quote, which is read already.
void TokenScanner::scanString(CharReader& in, int quote, std::string& token) {
    startToken(token, quote);
    bool escaped = false;
    auto inside = [quote, &escaped](int ch) {
        if (ch == quote && !escaped) return false;
        escaped = ch == '\\' && !escaped;
        return true;
    };
    in.peekWhile(inside, [&token](const char* run, std::size_t length) { token.append(run, length); });
    if (in.get() == EOF) error("TokenScanner: found unterminated string");
    token += static_cast<char>(quote);
}

// The number token that starts with first, which is read already.
void TokenScanner::scanNumber(CharReader& in, int first, std::string& token) {
    token.clear();
    NumberState state = NUMBER_START;
    auto append = [&token](const char* run, std::size_t length) { token.append(run, length); };
    while (state != NUMBER_DONE) {
        // A run of digits keeps these states: it is taken in one step.
        if (state == NUMBER_INTEGER || state == NUMBER_FRACTION || state == NUMBER_EXPONENT) {
            in.peekWhile([](int ch) { return isDigitByte(ch); }, append);
        }
        int ch = state == NUMBER_START ? first : in.get();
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
        putBack(in, ch);
        // An exponent mark, and its sign, that no digit follows belong to
        // the next token.
        std::size_t unfinished = state == NUMBER_EXPONENT_MARK ? 1 : state == NUMBER_EXPONENT_SIGN ? 2 : 0;
        for (std::size_t k = 0; k < unfinished; k++) {
            putBack(in, static_cast<unsigned char>(token.back()));
            token.pop_back();
        }
        state = NUMBER_DONE;
    }
}

// The word that starts with first, which is read already; the character
// after it is left unread, as a read and a put-back would leave it.
void TokenScanner::scanWord(CharReader& in, int first, std::string& token) const {
    startToken(token, first);
    in.peekWhile([this](int ch) { return isWordCharacter(static_cast<char>(ch)); },
                 [&token](const char* run, std::size_t length) { token.append(run, length); });
}

void TokenScanner::scanOperator(CharReader& in, int first, std::string& token) const {
    startToken(token, first);
    while (isOperatorPrefix(token)) {
        int ch = in.get();
        if (ch == EOF) break;
        token += static_cast<char>(ch);
    }
    // Fall back to the longest registered operator read, or the single
    // first character; every character given back is read again next time.
    while (token.length() > 1 && !isOperator(token)) {
        putBack(in, static_cast<unsigned char>(token.back()));
        token.pop_back();
    }
}

bool TokenScanner::isOperatorPrefix(const std::string& op) const {
    for (const StringCell* cell = operators; cell != nullptr; cell = cell->link) {
        if (startsWithText(cell->str, op)) return true;
    }
    return false;
}

bool TokenScanner::isOperator(const std::string& op) const {
    for (const StringCell* cell = operators; cell != nullptr; cell = cell->link) {
        if (cell->str.length() == op.length() && startsWithText(cell->str, op)) return true;
    }
    return false;
}
