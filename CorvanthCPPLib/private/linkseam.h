// The back-end link's line transport, opened up for the platform unit's own
// reply and console code and for tests. putPipe and getPipe are the only
// way lines cross the link. connectLink lets a test put descriptors of its
// own choosing in place of a started back end, so that it can feed reply
// lines byte for byte and read back the command lines sent. Programs do not
// include this header.
#ifndef CORVANTH_PRIVATE_LINKSEAM_H
#define CORVANTH_PRIVATE_LINKSEAM_H

#include <sys/types.h>

#include <string>

// Writes line and one "\n" to the back end, and logs "-> " and the line when
// tracing is on. The line is sent unchanged; it must hold no line end.
// Raises "putPipe: No back end is running" when none was started (plain
// mode), "putPipe: The back end has closed the link" when it has gone (the
// broken pipe never raises SIGPIPE), and "putPipe: Writing to the back end
// failed: " with the system's reason for any other failed write.
void putPipe(std::string line);

// Reads one line from the back end and returns it without its "\n"; a
// carriage return before the "\n" stays. Logs "<- " and the line when
// tracing is on. Reads nothing past the line end. Raises "getPipe: No back
// end is running" when none was started, "getPipe: The back end has closed
// the link" at the end of its output (a partial last line is dropped), and
// "getPipe: Reading from the back end failed: " with the system's reason for
// a failed read. A read interrupted by a signal is retried.
std::string getPipe();

// What the link is connected to. A descriptor of -1 and a process of 0 mean
// that there is none.
struct LinkState {
    int fromBackEnd;
    int toBackEnd;
    pid_t process;
};

LinkState currentLink();

// Connects the link to the two descriptors in place of a back-end process:
// getPipe reads fromBackEnd, putPipe writes toBackEnd. The caller keeps
// ownership of both; the link never closes them.
void connectLink(int fromBackEnd, int toBackEnd);

// Forgets the link's descriptors and process without closing or signalling
// anything, so that commands raise as they do in plain mode.
void disconnectLink();

#endif
