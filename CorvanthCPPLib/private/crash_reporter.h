// Internals of the crash reporter that its tests look at.
#ifndef CORVANTH_CRASH_REPORTER_H
#define CORVANTH_CRASH_REPORTER_H

#include <iosfwd>
#include <string>
#include <vector>

#include "stacktrace/call_stack.h"

namespace exceptions {

// The signals the reporter's handler is installed for, in the order of
// installation; filled when the reporter is switched on.
std::vector<int>& handledSignals();

// The stack-trace block of a report for captured frames, innermost first:
// names cleaned, the runtime's and the reporter's frames hidden, locations
// in a column, ending at main. fakeCallStackPointer marks a capture that a
// crash cut short. A non-empty unrunnableSymboliser is the symboliser that
// could not be run, which the block names once, as the reason it has no
// locations.
void writeStackTrace(std::ostream& out, std::vector<stacktrace::entry> frames, void* fakeCallStackPointer,
                     const std::string& unrunnableSymboliser = "");

}  // namespace exceptions

#endif
