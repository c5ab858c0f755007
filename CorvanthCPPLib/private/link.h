// The link to the back-end process, the library's bottom layer: starting it,
// the line transport that every command and reply crosses, the trace log,
// and closing the link at the program's end. putPipe and getPipe are the
// only way lines cross the link. connectLink is the test seam: it lets a
// test put descriptors of its own choosing in place of a started back end,
// so that it can feed reply lines byte for byte and read back the command
// lines sent. The link knows nothing of the layers above it; the console
// registers what must happen when the back end has gone. Programs do not
// include this header.
#ifndef CORVANTH_PRIVATE_LINK_H
#define CORVANTH_PRIVATE_LINK_H

#include <sys/types.h>

#include <string>

namespace corvanth_detail {

// Sets the program's name, which the back end shows for its windows.
void setProgramName(std::string name);

// Starts the back-end process (java -jar vrk.jar, found on the search path)
// and connects it: its standard input is one end of a socket pair that
// carries the commands, its standard output a pipe that carries its replies,
// and it holds no other descriptor of the program's (its standard error is
// the program's). No process that the program starts holds any descriptor
// of the link's, even when the program started with a standard stream
// closed. The back end is started by a small process of the
// library's, its keeper (a copy of the program made by fork that runs none
// of the program's code): it waits for the back end and hands its exit
// status to the link, so the program's end learns how the back end ended
// whatever the program does with SIGCHLD (ignores it, or reaps every child
// itself). The keeper holds none of the program's descriptors, ignores the
// signals that a terminal or a session's end sends (SIGHUP, SIGINT, SIGQUIT,
// SIGTERM, SIGPIPE), and ends once the back end has ended. So the program's
// child is the keeper, and the back end is the keeper's. Every signal is
// blocked while the processes are made, so no handler of the program's ever
// runs in either; the back end gets the program's signal mask, and the
// default action for every signal that the program handles. initPipe waits
// for one fork only, the keeper's, not for the keeper to start the back end.
// JBETRACE beginning with "t" or "T" turns tracing on. Raises "initPipe:
// Could not create a pipe to the back end: " or "initPipe: Could not start
// the back end: " with the system's reason. When the keeper can't make the
// back end's process, it says "initPipe: Could not start the back end: "
// and the reason on the standard error stream; when the launcher can't be
// run, the back end's process says "Could not exec vrk.jar" there and ends
// with status 127. Either way the first read then raises.
void initPipe();

// Closes the trace log when it is open; a line logged afterwards is dropped.
void closeTraceLog();

// Writes line and one "\n" to the back end, and logs "-> " and the line when
// tracing is on. The line is sent unchanged; it must hold no line end.
// Raises "putPipe: No back end is running" when none was started (plain
// mode), "putPipe: The back end has closed the link" when it has gone (the
// broken pipe never raises SIGPIPE), and "putPipe: Writing to the back end
// failed: " with the system's reason for any other failed write.
//
// A back end may write while the program writes: a write that it can't take
// at once waits, and meanwhile takes in what the back end writes, which
// getPipe then returns first, in order. So neither side ever waits for the
// other for good. Every write the back end takes at once is one system call.
void putPipe(std::string line);

// putPipe for a question: a command that asks the back end for an answer
// and changes nothing it shows (a size, a text, a hit test). Whatever its
// class, the line leaves nothing for the back end to show: a back end that
// fails before it answers makes the program's read raise, which tells the
// program of the loss (see setCommandShowsHook).
void putPipeQuestion(std::string line);

// putPipe for the console window's output and settings, which cannot fail:
// once the back end has gone, and its console window with it, the line is
// lost instead of raising, and the next read from the back end reports the
// gone link. Without a back end the line is dropped. Every other failure
// raises as in putPipe.
void putPipeUnlessGone(std::string line);

// putPipe that never fails, for destructors and the way out: the line is
// lost in plain mode, once the back end has gone, and on any failure.
void putPipeQuietly(std::string line) noexcept;

// putPipeUnlessGone for the command lines of one flush of console output:
// lines holds each command line followed by "\n", and all of them cross the
// link in one write. The trace log shows each line. Without a back end
// (plain mode, or once the link has been closed at the program's end) they
// are dropped, as console settings are.
//
// Console output or settings lost to a back end that has gone are reported
// once, by a line on the process's own standard error, and the program then
// ends with a failure status, whatever status it ends with otherwise (see
// closeLinkAndWaitForBackEnd).
void putPipeLinesUnlessGone(const std::string& lines);

// Before the program ends: waits while the back end takes in what is still
// in the channel to it, taking in and dropping what the back end writes
// meanwhile (so a back end blocked writing still reads), closes it, and
// waits for the back end to end, dropping what it still sends. The wait is
// bounded: a back end that stops reading delays the end by about a second,
// one that reads slowly by about three seconds at most, one that keeps
// running once it has read everything by about a second more. A back end
// still running when the wait ends is left running, with what it has not
// read still in the channel for it (the channel keeps it after the program
// has closed its end, as a pipe would): that is no loss, and nothing is
// reported. A loss is reported only when it is known, once, on the process's
// own standard error, and the program then ends with a failure status:
// - commands left unread by a back end that has gone (it ended, died or
//   closed its input): "The back end has gone: console output was lost" (or
//   "drawing commands were lost", "console output and drawing commands were
//   lost", "output was lost");
// - a back end that ended by a signal or with a failure status while
//   commands sent since its last answer were still to be shown: "The back
//   end ended with signal 11 before it showed the program's last drawing"
//   (or "console text", "console text and drawing", "output"; or "status
//   3"). Its keeper tells how it ended whatever the program's handling of
//   SIGCHLD, which is left as it is.
// Does nothing without a started back end. Safe in a signal handler.
// The link calls it itself at the program's end (private/programend.h), and
// the crash reporter before it ends the program.
void closeLinkAndWaitForBackEnd() noexcept;

// Reads one line from the back end and returns it without its "\n"; a
// carriage return before the "\n" stays. Logs "<- " and the line when
// tracing is on. The lines taken in while a write waited (see putPipe) come
// first; otherwise it reads nothing past the line end. It waits as long as
// the back end takes to answer, but raises "getPipe: The back end has closed
// the link" at the end of its output, and also once the back end has closed
// the channel that carries the commands and nothing it wrote before is left
// to read: it takes no more commands, so no answer can come (a partial last
// line is dropped either way). Raises "getPipe: No back end is running" when
// none was started, and "getPipe: Reading from the back end failed: " with
// the system's reason for a failed read. A read interrupted by a signal is
// retried.
std::string getPipe();

// What the link is connected to. A descriptor of -1 and a process of 0 mean
// that there is none. process is the back end itself (not its keeper), as
// the keeper tells once it has made it (currentLink waits for that).
struct LinkState {
    int fromBackEnd;
    int toBackEnd;
    pid_t process;
};

LinkState currentLink();

// Waits at most timeoutMs milliseconds (-1: as long as it takes) until the
// back end that initPipe started has ended, and gives how it ended in
// status, as waitpid reports it. False while it runs, without a started back
// end, and when how it ended can't be learnt (its keeper was killed).
bool awaitBackEndStatus(int timeoutMs, int& status) noexcept;

// Connects the link to the two descriptors in place of a back-end process:
// getPipe reads fromBackEnd, putPipe writes toBackEnd. The caller keeps
// ownership of both; the link never closes them. toBackEnd is written as
// the link writes to a back end when it is a socket; any other descriptor
// (a pipe, say) is written with SIGPIPE held back for the write, and a
// write to it that would block waits.
void connectLink(int fromBackEnd, int toBackEnd);

// For tests only, as connectLink is: stretches each of the waits of the
// program's end (closeLinkAndWaitForBackEnd, terminateBackEnd) to seconds,
// so that a test tells an end that did not wait from one that waited by
// minutes, not by a fraction of a second that a busy machine takes up. A
// wait is never made shorter than it usually is, nor longer than an hour.
// Nothing in a program's environment changes how long the end waits.
void stretchEndWaitsForTests(int seconds);

// Forgets the link's descriptors and process without closing or signalling
// anything, so that commands raise as they do in plain mode.
void disconnectLink();

// What the layer above does each time a read or a write finds the back end
// gone. The console registers one: the back end takes the console window
// with it, so from then on the standard error stream writes to the process's
// own standard error again, and the user still sees why the program stops.
void setBackEndGoneHook(void (*hook)());

// What a command line leaves for the back end to show once it has taken
// it in: console text, drawing, other output (a pause, a timer, a sound, a
// dialog), or nothing (a setting, a read, the way out).
enum class CommandShows { nothing, consoleText, drawing, output };

// How the layer above reads its command lines, so that the program's end
// can name what a back end that failed left unshown ("console text",
// "drawing", "output"). The console registers one; without it, every command
// counts as output. shows gets the lines of one write, each ended by "\n",
// all of one kind. A question (putPipeQuestion) is not shown to it: it shows
// nothing.
void setCommandShowsHook(CommandShows (*shows)(const std::string& line));

// The back end has answered a command. It reads commands in order, so it has
// taken in everything sent before: none of it is left unshown. The reply
// reader calls it for each result line and each error line.
void noteBackEndAnswered();

// Has the keeper end the back end with SIGTERM, closes the channel to it and
// waits, at most about a second, for it to end. Only the keeper, which alone
// reaps the back end, signals it, so no other process that has taken the id
// of a back end that has already ended is ever signalled. Does nothing
// without a started back end. That end is no failure of the back end.
void terminateBackEnd() noexcept;

// The back end is ending of its own accord (the user closed its console
// window): from now on, what it does not show is no loss, and however it
// ends is no failure.
void backEndIsClosing();

}  // namespace corvanth_detail

#endif
