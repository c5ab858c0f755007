// Runs a program on a pseudo-terminal of its own, the way a user runs it in
// a terminal window, and collects everything the terminal showed. The
// program either runs under a small stand-in for an interactive shell, which
// shows its prompt once the program has ended, or leads the terminal session
// itself, as under `script -qec`, `ssh -t` or `docker run -it`, where the
// session ends with it.
#ifndef CORVANTH_TESTS_TERMINAL_H
#define CORVANTH_TESTS_TERMINAL_H

#include <string>
#include <vector>

// The line the shell stand-in shows on the terminal once the program has
// ended. Whatever the terminal shows after it came too late.
extern const char* const SHELL_PROMPT;

struct TerminalRun {
    std::string screen;  // everything shown, in order; line ends as written
    int exitCode = -1;   // the program's exit status, or -1 when a signal ended it
    int signal = 0;      // the signal that ended it, or 0
    bool hung = false;   // the terminal was still open at the time-out
};

enum class SessionLeader { SHELL, PROGRAM };

// What the person types, and when: text (a line with its "\n", or "\x04"
// for the end of the typing) is typed once the terminal has shown `after`,
// looked for from where the previous step's `after` was found.
struct TypingStep {
    std::string after;
    std::string text;
};

// Runs argv[0] (a path) with argv on a new pseudo-terminal in cwd, with the
// environment changes of env ("NAME=value" to set, "NAME" to unset). The
// terminal passes output through unchanged and echoes what is typed, each
// step of typing in turn. Gives up after timeoutSeconds.
TerminalRun runOnTerminal(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                          const std::string& cwd, SessionLeader leader, double timeoutSeconds = 60,
                          const std::vector<TypingStep>& typing = {});

#endif
