// What the protocol's handlers act on: the console window, the screen for
// graphics, the controls and buffered images, the line stream back to the
// library and the ways the stand-in ends. Defined in java.cpp.
#ifndef CORVANTH_STANDIN_SESSION_H
#define CORVANTH_STANDIN_SESSION_H

#include <string>

#include "bufferedimages.h"
#include "console.h"
#include "display.h"
#include "interactors.h"

Console& console();
Display& display();
Interactors& interactors();
BufferedImages& bufferedImages();

// Sends one reply line, with its line end, at once.
void send(const std::string& line);

// Shows the windows' last pictures and ends the stand-in with status.
[[noreturn]] void endWith(int status);

// Says on the standard error stream why the command can't be answered and
// ends the stand-in with status 3, so that the library's next read fails at
// once instead of waiting for ever.
[[noreturn]] void endUnanswered(const std::string& why, const std::string& command);

#endif
