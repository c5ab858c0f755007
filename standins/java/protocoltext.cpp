#include "protocoltext.h"

#include <locale>
#include <sstream>

std::string quotedText(const std::string& text) {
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
    out.imbue(std::locale::classic());
    out.precision(15);
    out << value;
    return out.str();
}
