// The stand-in's console window: where printed text is shown and typed
// lines come from. By default both are the terminal the program runs in;
// tests name files instead (README.md).
#ifndef CORVANTH_STANDIN_CONSOLE_H
#define CORVANTH_STANDIN_CONSOLE_H

#include <cstdio>
#include <functional>
#include <string>

// Decodes the quoted string that starts at text[pos] (its opening quote)
// from the quoted-string format and leaves pos after its closing quote.
// False when it is not closed.
bool decodeQuoted(const std::string& text, std::string::size_type& pos, std::string& out);

// A typed line as the result text that carries it: a line that begins with
// the acknowledgement text gets one "+" right after that text, so the reply
// is never taken for an acknowledgement (the library removes the "+").
std::string typedLineResult(const std::string& line);

// A text of the program's (a caption, an item, a region name) between double
// quotes, as the stand-in's own lines show it: valid UTF-8 stands as it is,
// while the double quote, the backslash, bytes that are not UTF-8 and the
// characters that drive a terminal are escaped as in the quoted-string
// format (a backslash and a letter, or three octal digits for each byte).
// Those characters are the C0 controls, DEL and the C1 controls, and the
// bidirectional controls and line and paragraph separators, with which a
// terminal would lay out the rest of the line in another order. So a text
// never drives the terminal, and its closing quote is the first unescaped
// one.
std::string shownQuoted(const std::string& text);

// A text of the program's that the stand-in shows unquoted after words of
// its own (a dialog's options, a path that holds the program's name):
// escaped as shownQuoted escapes it, but for the double quote, which stands
// as it is.
std::string shownText(const std::string& text);

// A text of the program's of several lines (a dialog's message), escaped as
// shownText escapes it but for its line ends, which stand, each followed by
// the indent: so no line of the program's begins a line of the terminal,
// where it could pass for one of the stand-in's own.
std::string shownLines(const std::string& text, const std::string& lineIndent);

class Console {
public:
    // Opens the screen and the keyboard named by the environment.
    Console();
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // Writes text to the screen; error text in red when the screen is a
    // terminal. What is written may wait in the screen's buffer until the
    // console settles.
    void print(const std::string& text, bool isError);

    // Ends the current line.
    void println();

    // How many pieces of text have been written so far, to tell whether
    // anything has been shown since.
    long printed() const { return pieces; }

    // A line of the stand-in's own, such as what the program waits for: on a
    // line of its own, never in the middle of the program's text, and broken
    // at blanks so that it fits 80 columns. A quoted text is never broken;
    // one too long for a line runs past it. The lines after the first are
    // indented one blank deeper than the first.
    void note(const std::string& text);

    // A note that ends by naming a path, such as a window's page: the path
    // follows on a line of its own, indented by two blanks and never broken,
    // so that it can be copied whole, and escaped as shownText has it.
    void note(const std::string& text, const std::string& path);

    // Shows everything written so far. The stand-in does so whenever no
    // further command is waiting.
    void show();

    // Shows everything written so far and ends a run of error colour, so
    // that whatever else appears on the terminal is not coloured: before the
    // stand-in answers a command, before it reads a typed line, and when it
    // ends.
    void settle();

    // The next typed line, without its line end, waiting for it as the
    // waiter set below does. False when no more can be typed: the console
    // window is closed.
    bool readLine(std::string& line);

    // How the console waits for the keyboard when no typed line is there:
    // the stand-in serves the program meanwhile. Without a waiter it reads
    // the keyboard, blocking.
    void setWaiter(std::function<void()> waitForKeys) { waiter = std::move(waitForKeys); }

    // True when lines come as a person types them (a terminal), rather than
    // from a file that holds them all along.
    bool typedLive() const { return keyboardIsTerminal; }

    // The keyboard's descriptor for a wait to watch, while more can be
    // typed; -1 once typing has ended.
    int keyboardToWatch() const { return keysEnded ? -1 : keyboard; }

    // Reads what the keyboard holds now; call it when it polls as readable.
    void readKeys();

    // Takes a typed line that has already arrived, echoing it when the
    // lines come from a file. False when none is there.
    bool takeTypedLine(std::string& line);

    // True when a typed line has arrived, or is ready to be read, that
    // nobody has taken yet.
    bool lineTypedAhead();

    // True when nothing more can be typed and nothing typed is left.
    bool typingEnded() const { return keysEnded && typed.empty(); }

private:
    std::FILE* screen;
    bool screenIsTerminal;
    int keyboard;
    bool keyboardIsTerminal;
    bool echoTypedLines;
    bool keysEnded;
    std::string typed;  // read from the keyboard, not yet taken
    bool atLineStart = true;
    long pieces = 0;
    bool errorColour = false;  // the screen is showing error text's colour
    std::function<void()> waiter;

    void showInErrorColour(bool on);
};

#endif
