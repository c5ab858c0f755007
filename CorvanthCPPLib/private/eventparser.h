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
// window before returning its event; "lastWindowClosed" ends the program;
// "consoleWindowClosed" ends it with a banner on the real standard error
// when the console exits the program on close, else gives the empty event.
GEvent parseEvent(std::string text);

// The next number, joining a leading minus sign that the scanner returns as
// a token of its own. Raise the conversion's error for a bad number.
double scanDouble(TokenScanner& scanner);
int scanInt(TokenScanner& scanner);

// A comma, then the next number, as each further number of an event line or
// a reply follows. A missing comma raises the scanner's mismatch error.
double nextDouble(TokenScanner& scanner);

}  // namespace corvanth_detail

#endif
