// What the protocol's handlers act on: the console window, the screen for
// graphics, the controls and buffered images, the line stream back to the
// library and the ways the stand-in ends. Defined in java.cpp.
#ifndef CORVANTH_STANDIN_SESSION_H
#define CORVANTH_STANDIN_SESSION_H

#include <functional>
#include <string>

#include "bufferedimages.h"
#include "console.h"
#include "display.h"
#include "interactors.h"
#include "person.h"

Console& console();
Display& display();
Interactors& interactors();
BufferedImages& bufferedImages();
Person& person();

// Sends one reply line, with its line end, at once.
void send(const std::string& line);

// Serves the program's pipes, and the terminal while typing goes to the
// windows, until ready() holds or the deadline has passed
// (Timers::Clock::time_point::max() for none). Commands that arrive
// meanwhile wait their turn.
void waitUntil(const std::function<bool()>& ready, Timers::Clock::time_point deadline);

// The console window has been closed: the library hears of it, and no
// further reply comes. The stand-in reads on until its input ends, so that
// a library that answers by ending the back end finds it still running.
void closeConsole();

// Shows the windows' last pictures, with pages that say the program has
// ended, and ends the stand-in with status.
[[noreturn]] void endWith(int status);

// Says on the standard error stream why the command can't be answered,
// naming it escaped as the program's texts are shown (console.h), and ends the stand-in with status 3, so
// that the library's next read fails at once instead of waiting for ever.
[[noreturn]] void endUnanswered(const std::string& why, const std::string& command);

#endif
