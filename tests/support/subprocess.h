// Runs a program in a child process for the tests: feeds its standard input,
// collects its standard output and error, and reports how it ended.
#ifndef CORVANTH_TESTS_SUBPROCESS_H
#define CORVANTH_TESTS_SUBPROCESS_H

#include <string>
#include <vector>

struct ProcessResult {
    std::string out;
    std::string err;
    int exitCode = -1;   // the exit status, or -1 when a signal ended it
    int signal = 0;      // the signal that ended it, or 0
};

struct ProcessOptions {
    std::vector<std::string> env;  // "NAME=value" to set, "NAME" alone to unset
    std::string cwd;               // working directory; "" keeps the test's
    std::string input;             // written to the standard input, then closed
    bool emptyArgv = false;        // start the program with no arguments at all
};

// Starts argv[0] (a path) with argv and waits for it to end.
ProcessResult runProcess(const std::vector<std::string>& argv, const ProcessOptions& options = {});

#endif
