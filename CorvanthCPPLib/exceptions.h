// The crash reporter. Once switched on, it ends a program that dies by an
// uncaught exception or by a fatal signal (SIGSEGV, SIGILL, SIGFPE, SIGABRT)
// with a framed report on the standard error stream that names the failure,
// followed by the program's stack trace. It is off when a program starts.
#ifndef CORVANTH_EXCEPTIONS_H
#define CORVANTH_EXCEPTIONS_H

#include <signal.h>

#include <iosfwd>
#include <string>

namespace exceptions {

// Stores the executable path, unchanged, for the stack-trace symboliser.
// A null path stores "".
void setProgramNameForStackTrace(char* path);

// The stored executable path, or "" when none was set.
std::string getProgramNameForStackTrace();

// Switches the reporter on or off. On installs its terminate handler (keeping
// the one in force) and its handler for the four fatal signals; off puts the
// kept terminate handler back but leaves the signal handler installed.
void setTopLevelExceptionHandlerEnabled(bool enabled);

// Whether the reporter is on.
bool getTopLevelExceptionHandlerEnabled();

// The signal report for signum, in the form of a sigaction handler; info and
// context are not used. After the report the signal is raised again with its
// default action (0xdeadbeef, the stack-overflow marker, raises SIGABRT).
void corvanthCppLibPosixSignalHandler(int signum, siginfo_t* info, void* context);

// Writes the stack trace of the calling code, innermost frame first, cleaned
// for a beginner's eyes and stopping at the program's main function.
void printStackTrace(std::ostream& out);

// The same, on the standard error stream.
void printStackTrace();

}  // namespace exceptions

#endif
