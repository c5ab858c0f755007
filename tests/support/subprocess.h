// Runs a program in a child process for the tests: feeds its standard input,
// collects its standard output and error, and reports how it ended. Also runs
// a piece of the test itself in a forked child, for code that starts
// processes, changes signal handling or ends the process.
#ifndef CORVANTH_TESTS_SUBPROCESS_H
#define CORVANTH_TESTS_SUBPROCESS_H

#include <functional>
#include <string>
#include <vector>

struct ProcessResult {
    std::string out;
    std::string err;
    int exitCode = -1;  // the exit status, or -1 when a signal ended it
    int signal = 0;     // the signal that ended it, or 0
    bool hung = false;  // still running at the time-out, and killed then
};

struct ProcessOptions {
    std::vector<std::string> env;  // "NAME=value" to set, "NAME" alone to unset
    std::string cwd;               // working directory; "" keeps the test's
    std::string input;             // written to the standard input, then closed
    bool emptyArgv = false;        // start the program with no arguments at all
    double timeoutSeconds = 0;     // 0: wait as long as it takes
    // Asked every few milliseconds while the program runs: once it holds,
    // the program is killed with SIGKILL (and not reported as hung).
    std::function<bool()> killWhen;
};

// Starts argv[0] (a path) with argv and waits for it to end. With a time-out,
// waits at most that long for its outputs to close: a program still running
// then is killed with SIGKILL and reported as hung; one that has ended while
// something it started still holds its outputs open is not waited for.
ProcessResult runProcess(const std::vector<std::string>& argv, const ProcessOptions& options = {});

struct ChildOutcome {
    int status = -1;     // as waitpid gives it
    std::string report;  // what the child appended to its report
};

// Runs body in a forked child that never returns into the test runner: it
// ends with _exit(0) after body, with _exit(1) after an escaping exception
// (whose what() goes to the report), or however body itself ends it; a body
// that ends the process itself sends no report.
ChildOutcome runInChild(const std::function<void(std::string& report)>& body);

#endif
