#include "console.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

const char SCREEN_VARIABLE[] = "CORVANTH_JAVA_CONSOLE";
const char KEYBOARD_VARIABLE[] = "CORVANTH_JAVA_INPUT";
const char ACK_TEXT[] = "___jbe___ack___";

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
    if (result.compare(0, sizeof ACK_TEXT - 1, ACK_TEXT) == 0) result.insert(sizeof ACK_TEXT - 1, "+");
    return "result:" + result;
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
    print((atLineStart ? "" : "\n") + text + "\n", false);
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
