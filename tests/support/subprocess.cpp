/*
 * Starts programs with three pipes for their standard streams, and runs test code in forked
 * children. runProcess makes the pipes and forks, and execChild moves the child's ends onto
 * descriptors 0 to 2. The parent hands its own ends to pump, which polls them until both outputs
 * close, the deadline passes or killWhen holds; only after that is the child killed if needed and
 * reaped. runInChild forks with one close-on-exec pipe that carries the child's report back, and
 * reads it to its end before it reaps the child.
 */
#include "subprocess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <stdexcept>

#include "scoped_env.h"

namespace {

[[noreturn]] void execChild(const std::vector<std::string>& argv, const ProcessOptions& options, int in,
                            int out, int err) {
    // The runner ignores SIGPIPE, and an ignored disposition survives execve, so without this the
    // program would start with it ignored.
    signal(SIGPIPE, SIG_DFL);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    // Closes the pipe ends already copied onto 0 to 2 and the parent's ends, so each output pipe
    // reaches end of file once the program and whatever it started let go of it.
    for (int fd = 3; fd < 256; fd++) close(fd);
    applyEnvironment(options.env);
    // The exit codes 126 and 127 tell a failed chdir and a failed execve apart.
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
    std::vector<char*> args;
    // With emptyArgv, args holds only the terminating null, so the program starts with argc 0
    // while argv[0] still names the file to run.
    if (!options.emptyArgv) {
        for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    execve(argv[0].c_str(), args.data(), environ);
    _exit(127);
}

// Milliseconds left until deadline for poll: -1 without a deadline.
int millisecondsLeft(const std::chrono::steady_clock::time_point* deadline) {
    if (deadline == nullptr) return -1;
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
    // A deadline already passed gives 0, so poll returns at once instead of blocking.
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// How the pump stopped: both outputs closed, the deadline passed, or the
// caller's condition for killing the program held.
enum class Pumped { closed, timedOut, killWhenHeld };

// Moves the input in and both outputs out at once, so that no pipe fills up,
// until both outputs close, the deadline (when there is one) passes, or
// killWhen (when given) holds.
Pumped pump(int in, const std::string& input, int out, int err, ProcessResult& result,
            const std::chrono::steady_clock::time_point* deadline, const std::function<bool()>& killWhen) {
    std::string::size_type written = 0;
    Pumped pumped = Pumped::closed;
    // Without input, standard input is closed at once so that the program reads end of file; in =
    // -1 also makes poll skip that entry.
    if (input.empty()) {
        close(in);
        in = -1;
    }
    while (out >= 0 || err >= 0) {
        if (killWhen && killWhen()) {
            pumped = Pumped::killWhenHeld;
            break;
        }
        // poll ignores entries whose descriptor is negative, so ends closed earlier drop out
        // without rebuilding the array.
        pollfd fds[3] = {{out, POLLIN, 0}, {err, POLLIN, 0}, {in, POLLOUT, 0}};
        int wait = millisecondsLeft(deadline);
        // With killWhen, poll waits at most 10 ms so the condition is asked again soon: 3000 ms
        // left still gives 10, and 4 ms left gives 4.
        if (killWhen && (wait < 0 || wait > 10)) wait = 10;
        int ready = poll(fds, 3, wait);
        if (ready < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // A poll that times out early (the 10 ms cap, or no deadline at all, where the value is
        // -1) loops; only 0 ms left reports timedOut.
        if (ready == 0) {
            if (millisecondsLeft(deadline) != 0) continue;
            pumped = Pumped::timedOut;
            break;
        }
        // A failing write or a finished input closes the end, so the program sees end of file;
        // with SIGPIPE ignored, a closed reader makes write fail instead of ending the runner.
        if (in >= 0 && fds[2].revents) {
            ssize_t n = write(in, input.data() + written, input.size() - written);
            if (n > 0) written += n;
            if (n <= 0 || written == input.size()) {
                close(in);
                in = -1;
            }
        }
        int* ends[2] = {&out, &err};
        std::string* texts[2] = {&result.out, &result.err};
        for (int i = 0; i < 2; i++) {
            // revents also carries POLLHUP, so a closed output is read too, and its read of 0
            // closes it.
            if (*ends[i] < 0 || !fds[i].revents) continue;
            char buffer[65536];
            ssize_t n = read(*ends[i], buffer, sizeof buffer);
            if (n > 0) {
                texts[i]->append(buffer, n);
            } else if (n == 0 || errno != EINTR) {
                close(*ends[i]);
                *ends[i] = -1;
            }
        }
    }
    // After a timeout or killWhen, the ends still open are closed here.
    for (int fd : {in, out, err}) {
        if (fd >= 0) close(fd);
    }
    return pumped;
}

}  // namespace

ProcessResult runProcess(const std::vector<std::string>& argv, const ProcessOptions& options) {
    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe failed");
    signal(SIGPIPE, SIG_IGN);
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) execChild(argv, options, in[0], out[1], err[1]);
    // The parent closes the child's ends, so its outputs reach end of file once every holder of
    // their write ends has closed them.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    ProcessResult result;
    // Computed even without a time-out, but passed to pump only when timeoutSeconds is positive;
    // 0.25 gives a deadline 250 ms from now.
    auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(options.timeoutSeconds));
    Pumped pumped = pump(in[1], options.input, out[0], err[0], result,
                         options.timeoutSeconds > 0 ? &deadline : nullptr, options.killWhen);
    int status = 0;
    // WNOHANG returning 0 means the child still runs, so only a running child is killed; one that
    // ended while a descendant kept its outputs open is neither killed nor marked hung, and
    // killWhen never sets hung.
    if (pumped != Pumped::closed && waitpid(pid, &status, WNOHANG) == 0) {
        result.hung = pumped == Pumped::timedOut;
        kill(pid, SIGKILL);
    }
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // exitCode stays -1 for a child ended by a signal, and signal stays 0 for one that exited.
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}

ChildOutcome runInChild(const std::function<void(std::string& report)>& body) {
    int reportPipe[2];
    // O_CLOEXEC keeps the report pipe out of programs that body starts, so the read below is not
    // held open by them.
    if (pipe2(reportPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    // Output waiting in the runner's buffers would otherwise appear twice.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        close(reportPipe[0]);
        std::string report;
        int code = 0;
        // Only std::exception is caught: its what() joins the report and the exit code becomes 1.
        try {
            body(report);
        } catch (const std::exception& ex) {
            report += std::string("escaped: ") + ex.what();
            code = 1;
        }
        // _exit skips static destructors and atexit handlers, so the forked copy of the runner
        // does not tear down or flush its state a second time; a failed report write gives code 2.
        if (write(reportPipe[1], report.data(), report.size()) < 0) code = 2;
        _exit(code);
    }
    close(reportPipe[1]);
    ChildOutcome outcome;
    char buffer[4096];
    ssize_t n;
    // Reads until end of file; EINTR retries, and any other error stops with what has been read so
    // far.
    while ((n = read(reportPipe[0], buffer, sizeof buffer)) != 0) {
        if (n > 0) {
            outcome.report.append(buffer, static_cast<std::string::size_type>(n));
        } else if (errno != EINTR) {
            break;
        }
    }
    close(reportPipe[0]);
    // Reaped only after the report is read, so a report larger than the pipe holds cannot leave
    // the child blocked on its write while the parent waits.
    while (waitpid(pid, &outcome.status, 0) < 0 && errno == EINTR) {
    }
    return outcome;
}
