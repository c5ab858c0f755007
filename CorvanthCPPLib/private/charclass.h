// Character classes of the "C" locale and the quoted-string escape letters,
// shared by the string utilities, the token scanner and the events. Bytes
// are tested by value: a byte with the high bit set (a negative char) is in
// no class, and neither the global locale nor a negative argument to a
// <cctype> function can change the answer.
#ifndef CORVANTH_PRIVATE_CHARCLASS_H
#define CORVANTH_PRIVATE_CHARCLASS_H

namespace corvanth_detail {

inline bool isWhitespaceByte(int ch) {
    return ch == ' ' || (ch >= '\t' && ch <= '\r');
}

inline bool isDigitByte(int ch) {
    return ch >= '0' && ch <= '9';
}

inline bool isLetterByte(int ch) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
}

inline bool isPrintableByte(int ch) {
    return ch >= ' ' && ch <= '~';
}

// The value of a hexadecimal digit, or -1 when ch is none.
inline int hexDigitValue(int ch) {
    if (isDigitByte(ch)) return ch - '0';
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    return -1;
}

// The byte that a backslash and this letter stand for in a quoted string;
// any other character stands for itself.
inline char escapedLetterValue(char letter) {
    switch (letter) {
    case 'a': return '\a';
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    case 'v': return '\v';
    default: return letter;
    }
}

}  // namespace corvanth_detail

#endif
