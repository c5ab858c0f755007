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

// The text of a JBEConsole.print command and its error flag, decoded from
// the quoted-string format. Returns false for a command that is not well
// formed.
bool decodePrint(const std::string& command, std::string& text, bool& isError);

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

    // Shows text; error text in red when the screen is a terminal.
    void print(const std::string& text, bool isError);

    // Ends the current line.
    void println();

    // A line of the stand-in's own, such as where a window's picture is:
    // on a line of its own, never in the middle of the program's text.
    void note(const std::string& text);

    // The next typed line, without its line end. False when no more can be
    // typed: the console window is closed.
    bool readLine(std::string& line);

private:
    std::FILE* screen;
    std::FILE* keyboard;
    bool screenIsTerminal;
    bool echoTypedLines;
    bool atLineStart = true;
};

#endif
