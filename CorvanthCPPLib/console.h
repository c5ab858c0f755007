// The console window of the back end: its settings, what a closed console
// does, and the way to close it and end the program.
#ifndef CORVANTH_CONSOLE_H
#define CORVANTH_CONSOLE_H

#include <string>

// Sets the console window's font, such as "Monospaced-12".
void setConsoleFont(const std::string& font);

#endif
