// Small text helpers that several of the stand-in's units share.
#ifndef CORVANTH_STANDIN_TEXT_H
#define CORVANTH_STANDIN_TEXT_H

#include <string>

inline bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The text without the blanks around it: spaces, tabs, and the carriage
// return that ends a line typed on another system.
inline std::string withoutBlanksAround(const std::string& text) {
    const char* const blanks = " \t\r";
    std::string::size_type first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// The text with its ASCII letters in upper case, as names that may be in any
// case are compared.
inline std::string upperCase(std::string text) {
    for (char& ch : text) {
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    }
    return text;
}

#endif
