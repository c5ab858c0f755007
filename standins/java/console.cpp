#include "console.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "text.h"

namespace {

const char SCREEN_VARIABLE[] = "CORVANTH_JAVA_CONSOLE";
const char KEYBOARD_VARIABLE[] = "CORVANTH_JAVA_INPUT";
const char ACK_TEXT[] = "___jbe___ack___";

// The width of the terminal that the stand-in's own lines are made to fit.
const std::size_t NOTE_COLUMNS = 80;

bool isOctal(char ch) {
    return ch >= '0' && ch <= '7';
}

int hexValue(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

}  // namespace

bool decodeQuoted(const std::string& text, std::string::size_type& pos, std::string& out) {
    if (pos >= text.size() || text[pos] != '"') return false;
    for (pos++; pos < text.size(); pos++) {
        // Plain characters up to the next quote or backslash go over at once.
        std::string::size_type special = pos;
        while (special < text.size() && text[special] != '"' && text[special] != '\\') special++;
        out.append(text, pos, special - pos);
        pos = special;
        if (pos >= text.size()) break;
        char ch = text[pos];
        if (ch == '"') {
            pos++;
            return true;
        }
        if (++pos >= text.size()) return false;
        ch = text[pos];
        switch (ch) {
        case 'a': out += '\a'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'v': out += '\v'; break;
        case 'x': {
            int value = 0;
            int digits = 0;
            while (digits < 2 && pos + 1 < text.size() && hexValue(text[pos + 1]) >= 0) {
                value = value * 16 + hexValue(text[++pos]);
                digits++;
            }
            out += static_cast<char>(value);
            break;
        }
        default:
            if (isOctal(ch)) {
                int value = ch - '0';
                for (int digits = 1; digits < 3 && pos + 1 < text.size() && isOctal(text[pos + 1]);
                     digits++) {
                    value = value * 8 + (text[++pos] - '0');
                }
                out += static_cast<char>(value & 0xFF);
            } else {
                out += ch;
            }
        }
    }
    return false;
}

namespace {

std::FILE* openNamedOr(const char* variable, const char* mode, std::FILE* fallback) {
    const char* path = std::getenv(variable);
    if (path != nullptr) return std::fopen(path, mode);
    std::FILE* terminal = std::fopen("/dev/tty", mode);
    return terminal != nullptr ? terminal : fallback;
}

int openKeyboard() {
    const char* path = std::getenv(KEYBOARD_VARIABLE);
    return open(path != nullptr ? path : "/dev/tty", O_RDONLY | O_CLOEXEC);
}

}  // namespace

std::string typedLineResult(const std::string& line) {
    std::string result = line;
    if (startsWith(result, ACK_TEXT)) result.insert(sizeof ACK_TEXT - 1, "+");
    return "result:" + result;
}

namespace {

unsigned char byteAt(const std::string& text, std::string::size_type at) {
    return at < text.size() ? static_cast<unsigned char>(text[at]) : 0;
}

// The length of the UTF-8 sequence that starts at text[at], or 0 when none
// does: a stray continuation byte, an overlong form, a surrogate, a code
// point past U+10FFFF or a sequence cut short.
std::string::size_type utf8Length(const std::string& text, std::string::size_type at) {
    unsigned char lead = byteAt(text, at);
    if (lead < 0x80) return 1;
    std::string::size_type length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the second byte's range
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (byteAt(text, at + 1) < low || byteAt(text, at + 1) > high) return 0;
    for (std::string::size_type next = 2; next < length; next++) {
        if (byteAt(text, at + next) < 0x80 || byteAt(text, at + next) > 0xBF) return 0;
    }
    return length;
}

// The code point of the UTF-8 sequence of that length at text[at].
char32_t codePointAt(const std::string& text, std::string::size_type at, std::string::size_type length) {
    static const unsigned char leadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t point = byteAt(text, at) & leadBits[length];
    for (std::string::size_type next = 1; next < length; next++) {
        point = point << 6 | (byteAt(text, at + next) & 0x3F);
    }
    return point;
}

// Characters that drive a terminal instead of showing: the C0 controls,
// DEL, and the C1 controls U+0080 to U+009F, which some terminals obey as
// well; and the bidirectional controls (the marks U+061C, U+200E and
// U+200F, the embeddings and overrides U+202A to U+202E, the isolates
// U+2066 to U+2069) with the line and paragraph separators U+2028 and
// U+2029, with which a terminal that lays out bidirectional text reorders
// the rest of the line, the stand-in's closing quote and words included.
bool isControl(char32_t point) {
    return point < U' ' || (point >= 0x7F && point <= 0x9F) || point == 0x061C || point == 0x200E ||
           point == 0x200F || (point >= 0x2028 && point <= 0x202E) || (point >= 0x2066 && point <= 0x2069);
}

void appendEscaped(std::string& out, unsigned char byte) {
    static const std::string letters = "\a\b\t\n\v\f\r";
    static const char escapes[] = "abtnvfr";
    std::string::size_type letter = letters.find(static_cast<char>(byte));
    if (byte == '\\') {
        out += "\\\\";
    } else if (letter != std::string::npos) {
        out += '\\';
        out += escapes[letter];
    } else {
        char octal[5];
        std::snprintf(octal, sizeof octal, "\\%03o", byte);
        out += octal;
    }
}

// How many columns the text takes on a terminal: one for each character,
// counted by the bytes that start one.
std::string::size_type columns(const std::string& text) {
    std::string::size_type count = 0;
    for (char ch : text) {
        auto byte = static_cast<unsigned char>(ch);
        if (byte < 0x80 || byte > 0xBF) count++;
    }
    return count;
}

// The words of a note: its pieces between blanks, a quoted text with its
// blanks being one piece.
std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words(1);
    bool quoted = false;
    for (char ch : text) {
        if (ch == ' ' && !quoted) {
            words.emplace_back();
            continue;
        }
        if (ch == '"') quoted = !quoted;
        words.back() += ch;
    }
    return words;
}

// The note broken at blanks into lines of at most NOTE_COLUMNS, where its
// words allow.
std::string fitted(const std::string& text) {
    std::string::size_type lead = text.find_first_not_of(' ');
    if (lead == std::string::npos) return text;
    const std::string indent(lead + 1, ' ');
    std::vector<std::string> words = wordsOf(text.substr(lead));
    std::string out = text.substr(0, lead) + words.front();
    std::string::size_type width = columns(out);
    for (auto word = words.begin() + 1; word != words.end(); ++word) {
        std::string::size_type wordWidth = columns(*word);
        if (width + 1 + wordWidth <= NOTE_COLUMNS) {
            out += ' ' + *word;
            width += 1 + wordWidth;
        } else {
            out += '\n' + indent + *word;
            width = indent.size() + wordWidth;
        }
    }
    return out;
}

// Appends the text with control characters, bytes that are not UTF-8 and
// the backslash escaped, and so the double quote when it is quoted. A line
// end stands as it is when a line indent is given, and the indent follows
// it.
void appendShown(std::string& out, const std::string& text, bool quoted, const std::string* lineIndent) {
    for (std::string::size_type at = 0; at < text.size();) {
        std::string::size_type length = utf8Length(text, at);
        if (lineIndent != nullptr && text[at] == '\n') {
            out += '\n' + *lineIndent;
            at++;
            continue;
        }
        if (length > 0 && !isControl(codePointAt(text, at, length)) && text[at] != '\\' &&
            !(quoted && text[at] == '"')) {
            out.append(text, at, length);
            at += length;
            continue;
        }
        // Every byte of a control character, or the one byte that starts no
        // character.
        for (std::string::size_type left = length > 0 ? length : 1; left > 0; left--) {
            appendEscaped(out, byteAt(text, at++));
        }
    }
}

}  // namespace

std::string shownQuoted(const std::string& text) {
    std::string out = "\"";
    appendShown(out, text, true, nullptr);
    return out + "\"";
}

std::string shownText(const std::string& text) {
    std::string out;
    appendShown(out, text, false, nullptr);
    return out;
}

std::string shownLines(const std::string& text, const std::string& lineIndent) {
    std::string out;
    appendShown(out, text, false, &lineIndent);
    return out;
}

Console::Console()
    : screen(openNamedOr(SCREEN_VARIABLE, "a", stderr)),
      screenIsTerminal(screen != nullptr && isatty(fileno(screen))),
      keyboard(openKeyboard()),
      keyboardIsTerminal(keyboard >= 0 && isatty(keyboard)),
      echoTypedLines(std::getenv(KEYBOARD_VARIABLE) != nullptr && !keyboardIsTerminal),
      keysEnded(keyboard < 0) {}

Console::~Console() {
    settle();
    if (screen != nullptr && screen != stderr) std::fclose(screen);
    if (keyboard >= 0) close(keyboard);
}

// A run of error text is coloured once: the colour starts with its first
// piece and ends with the first piece that is not error text (a line end
// included), or when the console settles.
void Console::print(const std::string& text, bool isError) {
    if (screen == nullptr || text.empty()) return;
    showInErrorColour(isError);
    std::fwrite(text.data(), 1, text.size(), screen);
    pieces++;
    atLineStart = text.back() == '\n';
}

void Console::println() {
    print("\n", false);
}

void Console::note(const std::string& text) {
    print((atLineStart ? "" : "\n") + fitted(text) + "\n", false);
}

void Console::note(const std::string& text, const std::string& path) {
    note(text);
    print("  " + shownText(path) + "\n", false);
}

void Console::show() {
    if (screen != nullptr) std::fflush(screen);
}

void Console::settle() {
    if (screen == nullptr) return;
    showInErrorColour(false);
    show();
}

void Console::showInErrorColour(bool on) {
    if (!screenIsTerminal || on == errorColour) return;
    std::fputs(on ? "\033[31m" : "\033[0m", screen);
    errorColour = on;
}

void Console::readKeys() {
    if (keysEnded) return;
    char buffer[4096];
    ssize_t count = read(keyboard, buffer, sizeof buffer);
    if (count > 0) {
        typed.append(buffer, static_cast<std::size_t>(count));
    } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
        keysEnded = true;
    }
}

// Lines read from a file are shown as a terminal would echo them; a
// terminal echoes them itself. At the end of the typing, what is left
// without a line end is a line too.
bool Console::takeTypedLine(std::string& line) {
    std::string::size_type end = typed.find('\n');
    if (end == std::string::npos) {
        if (!keysEnded || typed.empty()) return false;
        end = typed.size();
    }
    line.assign(typed, 0, end);
    typed.erase(0, end < typed.size() ? end + 1 : end);
    if (echoTypedLines) {
        print(line, false);
        println();
        settle();
    }
    atLineStart = true;
    return true;
}

bool Console::lineTypedAhead() {
    if (typed.find('\n') != std::string::npos || typingEnded()) return true;
    if (keysEnded) return false;
    pollfd keys = {keyboard, POLLIN, 0};
    return poll(&keys, 1, 0) > 0;
}

// Everything printed so far is shown first, so that the user sees the
// prompt before typing.
bool Console::readLine(std::string& line) {
    settle();
    while (!takeTypedLine(line)) {
        if (keysEnded) return false;
        if (waiter) {
            waiter();
        } else {
            readKeys();
        }
    }
    return true;
}
