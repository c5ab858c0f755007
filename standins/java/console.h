// The stand-in's console window: where printed text is shown and typed
// lines come from. By default both are the terminal the program runs in;
// tests name files instead (README.md).
#ifndef CORVANTH_STANDIN_CONSOLE_H
#define CORVANTH_STANDIN_CONSOLE_H

#include <cstdio>
#include <string>

// Decodes the quoted string that starts at text[pos] (its opening quote)
// from the quoted-string format and leaves pos after its closing quote.
// False when it is not closed.
bool decodeQuoted(const std::string& text, std::string::size_type& pos, std::string& out);

// A typed line as the result text that carries it: a line that begins with
// the acknowledgement text gets one "+" right after that text, so the reply
// is never taken for an acknowledgement (the library removes the "+").
std::string typedLineResult(const std::string& line);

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

    // A line of the stand-in's own, such as where a window's picture is:
    // on a line of its own, never in the middle of the program's text.
    void note(const std::string& text);

    // Shows everything written so far. The stand-in does so whenever no
    // further command is waiting.
    void show();

    // Shows everything written so far and ends a run of error colour, so
    // that whatever else appears on the terminal is not coloured: before the
    // stand-in answers a command, before it reads a typed line, and when it
    // ends.
    void settle();

    // The next typed line, without its line end. False when no more can be
    // typed: the console window is closed.
    bool readLine(std::string& line);

private:
    std::FILE* screen;
    std::FILE* keyboard;
    bool screenIsTerminal;
    bool echoTypedLines;
    bool atLineStart = true;
    bool errorColour = false;  // the screen is showing error text's colour

    void showInErrorColour(bool on);
};

#endif
