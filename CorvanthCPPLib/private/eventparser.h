// Turning the back end's event lines into events. The three notices among
// them (a window closed by the user, the last window closed, the console
// window closed) also act: they close the window, or end the program.
#ifndef CORVANTH_PRIVATE_EVENTPARSER_H
#define CORVANTH_PRIVATE_EVENTPARSER_H

#include <string>

#include "gevents.h"
#include "tokenscanner.h"

namespace corvanth_detail {

// The event of an "event:" line without its first six characters. An
// unknown event name gives the empty event. A malformed line raises the
// scanner's or the number conversion's error. "windowClosed" closes the
// window before returning its event; "lastWindowClosed" runs its hook and
// ends the program with status 0; "consoleWindowClosed" runs its hook, which
// may end the program, and otherwise gives the empty event.
GEvent parseEvent(std::string text);

// What the console does on the two notices about windows, registered by the
// console when it is loaded, so that the parser needs nothing above it. The
// lastWindowClosed hook runs just before the program ends (the console's
// waiting text goes out); the consoleWindowClosed hook ends the program when
// the console exits it on close, and returns otherwise. Without a hook the
// parser does only its own part.
void setLastWindowClosedHook(void (*hook)() noexcept);
void setConsoleWindowClosedHook(void (*hook)());

// The next number, joining a leading minus sign that the scanner returns as
// a token of its own. Raise the conversion's error for a bad number.
double scanDouble(TokenScanner& scanner);

// A comma, then the next number, as each further number of an event line or
// a reply follows. A missing comma raises the scanner's mismatch error.
double nextDouble(TokenScanner& scanner);

}  // namespace corvanth_detail

#endif
