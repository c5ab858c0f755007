// Call-stack capture for crash reports. A call_stack records the innermost
// frames of the running program, each named by the dynamic loader and placed
// in its source file by the symboliser, an outside tool that is run once for
// all frames of a capture.
//
// The symboliser's line contract: started as TOOL -o PROGRAM ADDRESS...
// through the shell, it writes one line per address, in the order given,
// with the source location in the last parenthesised part of the line (or
// as the whole line).
#ifndef CORVANTH_CALL_STACK_H
#define CORVANTH_CALL_STACK_H

#include <cstddef>
#include <string>
#include <vector>

namespace stacktrace {

// One frame of a captured stack.
struct entry {
    std::string file;         // the module (executable or shared library) that holds the frame
    size_t line = 0;          // source line number; 0 for none (a capture always leaves 0)
    std::string lineStr;      // the symboliser's location text, such as "unit.cpp:25", or ""
    std::string function;     // the frame's function, demangled where possible
    void* address = nullptr;  // the frame's address; a capture leaves it null
};

class call_stack {
public:
    // Captures the innermost 20 frames at most, innermost first. Frames that
    // the loader cannot name are left out. The argument is not used.
    explicit call_stack(size_t unused);
    virtual ~call_stack();

    std::vector<entry> stack;
};

// Runs the symboliser for the first count addresses and leaves everything it
// wrote (its error stream included) in output. Returns execAndCapture's result.
int addr2line_all(void** addresses, int count, std::string& output);
int addr2line_all(std::vector<void*> addresses, std::string& output);

// The same for one address.
int addr2line(void* frameAddress, std::string& output);

// Runs the shell command with its error stream joined to its output and
// leaves all of that output in output. Returns the status that pclose
// reports, or -1 (output untouched) when the command cannot be started.
int execAndCapture(std::string command, std::string& output);

// The location text of one symboliser line: the part inside its last
// parentheses when it has them, trimmed of white space.
std::string addr2line_clean(std::string text);

// A marker address for a stack known to be cut short by a crash: a capture
// of a single entry whose address equals it is reported as partial.
void* getFakeCallStackPointer();
void setFakeCallStackPointer(void* pointer);

// Loads what a capture needs (the unwinder is loaded at the first backtrace),
// so that a capture inside a signal handler loads nothing. The crash
// reporter calls it when it is switched on.
void prepareCapture();

}  // namespace stacktrace

#endif
