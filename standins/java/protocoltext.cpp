/*
 * Writes texts and numbers in the protocol's form and splits a command line such as
 * `GObject.setLocation("0x1", 2.5, 3)` into its head and operands. quotedText escapes a text so
 * that decoding it with readQuoted gives it back. splitCommand drives the readers: readOperand
 * picks quoted, list or bare by the first character, and each reader leaves pos just past what it
 * consumed. The readers also accept hex and octal escapes, which quotedText never writes.
 */
#include "protocoltext.h"

#include <locale>
#include <sstream>

std::string quotedText(const std::string& text) {
    // The control character at each index of letters is written as a backslash followed by the
    // letter at the same index of escapes.
    static const std::string letters = "\a\b\t\n\v\f\r";
    static const std::string escapes = "abtnvfr";
    std::string out = "\"";
    for (char ch : text) {
        auto byte = static_cast<unsigned char>(ch);
        std::string::size_type letter = letters.find(ch);
        if (letter != std::string::npos) {
            out += '\\';
            out += escapes[letter];
        } else if (ch == '\\') {
            out += "\\\\";
        } else if (ch == '"' || byte < ' ' || byte > '~') {
            out += '\\';
            out += static_cast<char>('0' + (byte >> 6));
            out += static_cast<char>('0' + ((byte >> 3) & 7));
            out += static_cast<char>('0' + (byte & 7));
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

std::string numberText(double value) {
    std::ostringstream out;
    // The classic locale keeps '.' as the decimal point whatever the global locale is. Fifteen
    // significant digits in general format turn 1.0/3 into 0.333333333333333 and 1e20 into 1e+20.
    out.imbue(std::locale::classic());
    out.precision(15);
    out << value;
    return out.str();
}

namespace {

bool isOctal(char ch) {
    return ch >= '0' && ch <= '7';
}

int hexValue(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

// The escaped character after the backslash at text[pos]; leaves pos on
// its last character.
char decodeEscape(const std::string& text, std::string::size_type& pos) {
    char ch = text[pos];
    switch (ch) {
    case 'a': return '\a';
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    case 'v': return '\v';
    case 'x': {
        int value = 0;
        // At most two hex digits are read, and a bare "\x" yields a zero character.
        for (int digits = 0; digits < 2 && pos + 1 < text.size() && hexValue(text[pos + 1]) >= 0; digits++) {
            value = value * 16 + hexValue(text[++pos]);
        }
        return static_cast<char>(value);
    }
    default:
        if (!isOctal(ch)) return ch;
        int value = ch - '0';
        // At most three octal digits are read, so "\1018" gives 65 and leaves the '8'. The mask
        // folds "\777" (511) down to 255.
        for (int digits = 1; digits < 3 && pos + 1 < text.size() && isOctal(text[pos + 1]); digits++) {
            value = value * 8 + (text[++pos] - '0');
        }
        return static_cast<char>(value & 0xFF);
    }
}

// The quoted text that starts at text[pos]; leaves pos after the closing
// quote. False when it is not closed.
bool readQuoted(const std::string& text, std::string::size_type& pos, std::string& out) {
    if (pos >= text.size() || text[pos] != '"') return false;
    for (pos++; pos < text.size(); pos++) {
        char ch = text[pos];
        if (ch == '"') {
            pos++;
            return true;
        }
        // This appends to out without clearing it. A backslash that is the text's last character
        // is dropped, and the loop then ends unclosed.
        if (ch != '\\') {
            out += ch;
        } else if (++pos < text.size()) {
            out += decodeEscape(text, pos);
        }
    }
    return false;
}

// "{}" or "{"a", "b"}" at text[pos]; leaves pos after the closing brace.
bool readList(const std::string& text, std::string::size_type& pos, std::vector<std::string>& items) {
    pos++;
    if (pos < text.size() && text[pos] == '}') {
        pos++;
        return true;
    }
    while (true) {
        std::string item;
        if (!readQuoted(text, pos, item)) return false;
        items.push_back(item);
        if (text.compare(pos, 1, "}") == 0) {
            pos++;
            return true;
        }
        // Items must be joined by exactly ", " before the next quote, and pos is left on that
        // quote; a list like {"a","b"} fails here.
        if (text.compare(pos, 3, ", \"") != 0) return false;
        pos += 2;
    }
}

bool readOperand(const std::string& text, std::string::size_type& pos, Operand& operand) {
    if (text[pos] == '"') {
        operand.quoted = true;
        return readQuoted(text, pos, operand.text);
    }
    if (text[pos] == '{') {
        operand.isList = true;
        return readList(text, pos, operand.items);
    }
    // A bare operand runs up to the next ',' or ')', so it can hold neither. It is rejected when
    // empty or when it holds a blank, quote or brace.
    std::string::size_type end = text.find_first_of(",)", pos);
    if (end == std::string::npos || end == pos) return false;
    operand.text = text.substr(pos, end - pos);
    pos = end;
    return operand.text.find_first_of(" \"{}") == std::string::npos;
}

}  // namespace

bool splitCommand(const std::string& command, std::string& head, std::vector<Operand>& operands) {
    std::string::size_type paren = command.find('(');
    // The head keeps its '(', so the example above gives "GObject.setLocation(".
    if (paren == std::string::npos || command.empty() || command.back() != ')') return false;
    head = command.substr(0, paren + 1);
    operands.clear();
    std::string::size_type pos = paren + 1;
    std::string::size_type end = command.size() - 1;
    if (pos == end) return true;
    while (true) {
        Operand operand;
        if (!readOperand(command, pos, operand)) return false;
        operands.push_back(operand);
        if (pos == end) return true;
        // Each operand must end exactly at the final ')' or be followed by a comma and at most one
        // blank, so "f(1,,2)" and "f(1, )" fail.
        if (pos > end || command[pos] != ',') return false;
        pos++;
        if (pos < end && command[pos] == ' ') pos++;
        if (pos >= end) return false;
    }
}
