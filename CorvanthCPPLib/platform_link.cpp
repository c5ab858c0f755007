// Platform: the back-end link. Starting the back end, the line transport
// with its trace log, and the ways out of the program.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "error.h"
#include "platform.h"
#include "private/commandline.h"
#include "private/consolestreambuf.h"
#include "private/link.h"
#include "private/systemerror.h"
#include "strlib.h"

// The back-end link. Until initPipe starts a back end the descriptors are
// -1, not 0, so that a command in plain mode raises instead of reaching the
// program's own standard input.
static pid_t child = 0;
static int pin = -1;
static int pout = -1;
static bool tracePipe = false;
static std::string programName;

void setProgramName(std::string name) {
    programName = name;
}

namespace {

// The trace log on the terminal, open once a back end has been started.
// It is never destroyed: the runtime's last flush of the standard output at
// exit runs after the library's statics are gone and may still send console
// text that a program left waiting, and so log a line. ~Platform closes the
// log, and a closed log drops such a line.
std::ofstream& traceLog() {
    static std::ofstream& logfile = *new std::ofstream;
    return logfile;
}

}  // namespace

void closeTraceLog() {
    std::ofstream& log = traceLog();
    if (log.is_open()) log.close();
}

namespace {

// The launcher's argument list, "java" first. The debug agent of a tracing
// launch listens on the loopback interface only: on any other interface it
// would let anyone on the network run code as the user.
std::vector<std::string> launchArguments(bool tracing) {
    std::vector<std::string> args = {"java", "-Xdock:name=" + programName};
    if (tracing) {
        args.push_back("-Xdebug");
        args.push_back("-Xrunjdwp:transport=dt_socket,address=127.0.0.1:8888,server=y,suspend=n");
        args.push_back("-Dcorvanthvrk.debug=true");
    }
    args.push_back("-jar");
    args.push_back("vrk.jar");
    args.push_back(programName);
    return args;
}

void closePipe(const int ends[2]) {
    close(ends[0]);
    close(ends[1]);
}

void moveDescriptor(int from, int to) {
    if (from == to) return;
    dup2(from, to);
    close(from);
}

// In the forked child: becomes the back end with the pipes as its standard
// input and output. When the launcher can't be run the child must end here,
// never unwind into its parent's code as a second copy of the program.
[[noreturn]] void becomeBackEnd(const int toJBE[2], const int fromJBE[2], char* const argv[]) {
    close(toJBE[1]);
    close(fromJBE[0]);
    moveDescriptor(toJBE[0], STDIN_FILENO);
    moveDescriptor(fromJBE[1], STDOUT_FILENO);
    execvp("java", argv);
    static const char message[] = "Could not exec vrk.jar\n";
    if (write(STDERR_FILENO, message, sizeof message - 1) < 0) {
        // Nothing is left to report the failure on.
    }
    _exit(127);
}

// Writes all of text to fd and returns 0, or the errno of a failed write.
// SIGPIPE is held back meanwhile, so that a reader that has gone shows as
// EPIPE instead of silently ending the program; a SIGPIPE that this write
// raised is taken back before the caller's signal mask returns.
int writeFully(int fd, const std::string& text) {
    sigset_t pipeSignal;
    sigset_t savedMask;
    sigset_t pending;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &savedMask);
    // Only a caller that already held SIGPIPE back can have one pending; the
    // check costs a system call, which every other line is spared.
    bool pendingBefore = false;
    if (sigismember(&savedMask, SIGPIPE) == 1) {
        sigpending(&pending);
        pendingBefore = sigismember(&pending, SIGPIPE) == 1;
    }
    int failure = 0;
    std::string::size_type done = 0;
    while (done < text.size()) {
        ssize_t written = write(fd, text.data() + done, text.size() - done);
        if (written >= 0) {
            done += static_cast<std::string::size_type>(written);
        } else if (errno != EINTR) {
            failure = errno;
            break;
        }
    }
    if (failure == EPIPE && !pendingBefore) {
        const timespec noWait = {0, 0};
        sigtimedwait(&pipeSignal, nullptr, &noWait);
    }
    pthread_sigmask(SIG_SETMASK, &savedMask, nullptr);
    return failure;
}

// Sends one command line and logs it once it has crossed the link. Returns
// 0, or the errno of a failed write. The line end is added in place and
// taken off again, so that the line is not copied.
int sendLine(std::string& line) {
    line += '\n';
    int failure = writeFully(pout, line);
    line.pop_back();
    if (failure == 0 && tracePipe) traceLog() << "-> " << line << std::endl;
    return failure;
}

// The back end has gone, and its console window with it. What the program
// writes to the standard error stream from now on goes to the process's own,
// so that the user still learns why the program stops.
void noteBackEndGone() {
    restoreErrorStream();
}

// Writes one command line; returns false when the back end has gone.
bool sendCommand(std::string& line) {
    if (pout < 0) error("putPipe: No back end is running");
    int failure = sendLine(line);
    if (failure == EPIPE) {
        noteBackEndGone();
        return false;
    }
    if (failure != 0) systemError("putPipe: Writing to the back end failed", failure);
    return true;
}

// The next byte from the back end. A back end that has gone raises: its
// line end would never come.
char readByte() {
    char byte;
    while (true) {
        ssize_t count = read(pin, &byte, 1);
        if (count == 1) return byte;
        if (count == 0) {
            noteBackEndGone();
            error("getPipe: The back end has closed the link");
        }
        if (errno != EINTR) systemError("getPipe: Reading from the back end failed", errno);
    }
}

}  // namespace

void initPipe() {
    const char* trace = std::getenv("JBETRACE");
    traceLog().open("/dev/tty");
    tracePipe = trace != nullptr && startsWith(toLowerCase(trace), "t");

    std::vector<std::string> args = launchArguments(tracePipe);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(&arg[0]);
    argv.push_back(nullptr);

    int toJBE[2];
    int fromJBE[2];
    if (pipe(toJBE) != 0) systemError("initPipe: Could not create a pipe to the back end", errno);
    if (pipe(fromJBE) != 0) {
        int failure = errno;
        closePipe(toJBE);
        systemError("initPipe: Could not create a pipe to the back end", failure);
    }
    pid_t pid = fork();
    if (pid < 0) {
        int failure = errno;
        closePipe(toJBE);
        closePipe(fromJBE);
        systemError("initPipe: Could not start the back end", failure);
    }
    if (pid == 0) becomeBackEnd(toJBE, fromJBE, argv.data());

    close(fromJBE[1]);
    close(toJBE[0]);
    child = pid;
    pin = fromJBE[0];
    pout = toJBE[1];
    // Processes the program starts later must not hold the link open.
    fcntl(pin, F_SETFD, FD_CLOEXEC);
    fcntl(pout, F_SETFD, FD_CLOEXEC);
}

void putPipe(std::string line) {
    if (!sendCommand(line)) error("putPipe: The back end has closed the link");
}

void putPipeUnlessGone(std::string line) {
    sendCommand(line);
}

void putPipeQuietly(std::string line) noexcept {
    if (pout < 0) return;
    try {
        if (sendLine(line) == EPIPE) noteBackEndGone();
    } catch (...) {
        // Out of memory for the line end or the trace: the line is lost.
    }
}

std::string getPipe() {
    if (pin < 0) error("getPipe: No back end is running");
    std::string line;
    for (char byte = readByte(); byte != '\n'; byte = readByte()) line += byte;
    if (tracePipe) traceLog() << "<- " << line << std::endl;
    return line;
}

LinkState currentLink() {
    return LinkState{pin, pout, child};
}

void connectLink(int fromBackEnd, int toBackEnd) {
    pin = fromBackEnd;
    pout = toBackEnd;
    child = 0;
}

void disconnectLink() {
    pin = -1;
    pout = -1;
    child = 0;
}

bool Platform::isBlockedForConsoleIO() {
    return cinout_buf != nullptr && cinout_buf->isBlocked();
}

// The console text still waiting goes out first, while the back end can
// still show it.
void Platform::exitGraphics() {
    sendWaitingConsoleOutput();
    if (isBlockedForConsoleIO()) {
        if (child > 0) kill(child, SIGTERM);
    } else {
        // A back end that has already gone, or never ran, needs no telling.
        CommandLine("GWindow.exitGraphics").sendQuietly();
    }
    std::exit(0);
}
