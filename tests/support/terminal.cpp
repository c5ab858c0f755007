/*
 * Runs a program on a pseudo-terminal made by forkpty and records what the terminal shows. The
 * child turns off output processing, closes inherited descriptors, applies the environment and
 * directory, then either execs the program or runs it under runAsShell, which waits for it and
 * writes SHELL_PROMPT. The parent reads the master side until end of file or the deadline, typing
 * each TypingStep through typeWhenShown once its text appears. It then reaps the session leader
 * and turns that leader's status into an exit code or a signal.
 */
#include "terminal.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>

#include "scoped_env.h"

const char* const SHELL_PROMPT = "$ shell prompt after the program\n";

namespace {

[[noreturn]] void execProgram(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    // execv keeps the environment that startOnTerminal applied; 127 reports a program that could
    // not start.
    execv(argv[0].c_str(), args.data());
    _exit(127);
}

// The wait status in a form that survives an exit status: the status itself,
// or 128 plus the signal.
int statusCode(int status) {
    // Death by SIGKILL (9) gives 137 and exit 3 gives 3; runOnTerminal reads a code above 128 back
    // as a signal.
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

// Like an interactive shell without job control: runs the program, waits
// for it, then shows its prompt. Ends with the program's status code.
[[noreturn]] void runAsShell(const std::vector<std::string>& argv) {
    pid_t program = fork();
    // 125 marks a failed fork, and 124 further down a failed prompt write.
    if (program < 0) _exit(125);
    if (program == 0) execProgram(argv);
    int status = 0;
    while (waitpid(program, &status, 0) < 0 && errno == EINTR) {
    }
    // The prompt is written only after the program has been reaped, so screen text after it came
    // from processes still holding the terminal.
    std::string prompt = SHELL_PROMPT;
    if (write(STDOUT_FILENO, prompt.data(), prompt.size()) < 0) _exit(124);
    _exit(statusCode(status));
}

[[noreturn]] void startOnTerminal(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                                  const std::string& cwd, SessionLeader leader) {
    termios settings;
    if (tcgetattr(STDIN_FILENO, &settings) == 0) {
        // Clearing OPOST stops the terminal turning each \n into \r\n, so the screen keeps line
        // ends as written; after forkpty the slave is standard input.
        settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        tcsetattr(STDIN_FILENO, TCSANOW, &settings);
    }
    signal(SIGPIPE, SIG_DFL);
    for (int fd = 3; fd < 256; fd++) close(fd);
    applyEnvironment(env);
    // Unlike runProcess, an empty cwd is not skipped: chdir("") fails and the child exits with
    // 126.
    if (chdir(cwd.c_str()) != 0) _exit(126);
    if (leader == SessionLeader::SHELL) runAsShell(argv);
    execProgram(argv);
}

// Types each step whose text the screen has shown, in turn; the steps
// before next have been typed.
void typeWhenShown(int terminal, const std::string& screen, const std::vector<TypingStep>& typing,
                   std::size_t& next, std::string::size_type& from) {
    // Steps are matched strictly in order, and from moves past each match, so one appearance of a
    // text satisfies only one step.
    while (next < typing.size()) {
        std::string::size_type found = screen.find(typing[next].after, from);
        // A step whose text has not appeared yet stops the typing; it is tried again after the
        // next read adds to the screen.
        if (found == std::string::npos) return;
        from = found + typing[next].after.size();
        const std::string& text = typing[next].text;
        if (write(terminal, text.data(), text.size()) < 0) return;
        next++;
    }
}

}  // namespace

TerminalRun runOnTerminal(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                          const std::string& cwd, SessionLeader leader, double timeoutSeconds,
                          const std::vector<TypingStep>& typing) {
    TerminalRun run;
    int terminal = -1;
    pid_t leaderPid = forkpty(&terminal, nullptr, nullptr, nullptr);
    // A failed forkpty is reported as hung, with an empty screen and exitCode -1.
    if (leaderPid < 0) {
        run.hung = true;
        return run;
    }
    if (leaderPid == 0) startOnTerminal(argv, env, cwd, leader);

    std::size_t nextStep = 0;
    std::string::size_type searchFrom = 0;
    // Steps whose after is empty are typed before anything is read, since an empty string is found
    // at from.
    typeWhenShown(terminal, run.screen, typing, nextStep, searchFrom);
    // 60 seconds gives a deadline 60000 ms away; any fraction below a millisecond is dropped.
    auto deadline = std::chrono::steady_clock::now() +
                    std::chrono::milliseconds(static_cast<long>(timeoutSeconds * 1000));
    // The terminal reads as ended once every process has let go of it.
    while (true) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        // Only the deadline sets hung; otherwise the loop ends on end of file or on a read error.
        if (left.count() <= 0) {
            run.hung = true;
            break;
        }
        pollfd screen = {terminal, POLLIN, 0};
        int ready = poll(&screen, 1, static_cast<int>(left.count()));
        // A failed or empty poll loops, and the time left is checked again at the top.
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;
        char buffer[4096];
        ssize_t count = read(terminal, buffer, sizeof buffer);
        if (count > 0) {
            run.screen.append(buffer, static_cast<std::string::size_type>(count));
            typeWhenShown(terminal, run.screen, typing, nextStep, searchFrom);
        } else if (count == 0 || errno != EINTR) {
            break;
        }
    }
    if (run.hung) kill(leaderPid, SIGKILL);
    close(terminal);
    int status = 0;
    while (waitpid(leaderPid, &status, 0) < 0 && errno == EINTR) {
    }
    if (leader == SessionLeader::PROGRAM) {
        if (WIFSIGNALED(status)) {
            run.signal = WTERMSIG(status);
        } else {
            run.exitCode = WEXITSTATUS(status);
        }
    } else {
        int code = statusCode(status);
        if (code > 128) {
            run.signal = code - 128;
        } else {
            run.exitCode = code;
        }
    }
    return run;
}
