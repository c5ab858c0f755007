// The console window of the back end: its settings, what a closed console
// does, and the way to close it and end the program. The settings send one
// command each and read no reply.
#ifndef CORVANTH_CONSOLE_H
#define CORVANTH_CONSOLE_H

#include <string>

// Empties the console window.
void clearConsole();

// Sets the console window's font, such as "Monospaced-12".
void setConsoleFont(const std::string& font);

// Moves the console window to x, y on the screen.
void setConsoleLocation(int x, int y);

// Resizes the console window.
void setConsoleSize(double width, double height);

// Whether closing the console window ends the program (with a closing
// banner on the real standard error stream). Off until start-up sets it.
void setConsoleExitProgramOnClose(bool exitOnClose);
bool getConsoleExitProgramOnClose();

// Switches the crash reporter on or off: with it on, an uncaught exception
// or a fatal signal ends the program with a framed report and a stack trace
// on the standard error stream.
void setConsolePrintExceptions(bool printExceptions);

// Sends the waiting console output, closes the console and ends the program
// with status 0.
[[noreturn]] void closeConsoleAndExit();

#endif
