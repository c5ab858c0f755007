// How a fuzz harness reports a broken promise: it names the promise and
// shows the text involved, then aborts, so that libFuzzer keeps the input
// and a seed replay fails. Only the harnesses use it.
#ifndef CORVANTH_FUZZ_ORACLE_H
#define CORVANTH_FUZZ_ORACLE_H

#include <cstdio>
#include <cstdlib>
#include <string>

// The text with every byte outside printable ASCII, and the backslash,
// shown as \xHH, so that the report stays on one line. Written here rather
// than with the library, whose writers are among the code under test.
inline std::string visibleBytes(const std::string& text) {
    static const char hexDigits[] = "0123456789abcdef";
    std::string shown;
    for (char ch : text) {
        unsigned char byte = static_cast<unsigned char>(ch);
        if (byte >= ' ' && byte <= '~' && byte != '\\') {
            shown += ch;
        } else {
            shown += "\\x";
            shown += hexDigits[byte / 16];
            shown += hexDigits[byte % 16];
        }
    }
    return shown;
}

// Aborts with the promise and the text when holds is false.
inline void require(bool holds, const char* promise, const std::string& text) {
    if (holds) return;
    std::fprintf(stderr, "broken promise: %s\ntext: \"%s\"\n", promise, visibleBytes(text).c_str());
    std::abort();
}

#endif
