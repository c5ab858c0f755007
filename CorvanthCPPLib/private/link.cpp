// The transport to the back end: starting it, writing and reading lines,
// the trace log, closing the link at the end, and the test seam. It knows
// nothing of the layers above; what they want done when the back end has
// gone they register as a hook.
#include "private/link.h"

#include <fcntl.h>
#include <linux/sockios.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <vector>

#include "error.h"
#include "private/programend.h"
#include "private/systemerror.h"
#include "strlib.h"

namespace corvanth_detail {

// The back-end link. Its state, here and below, is plain values with
// constant initialisers: ready before any code runs (a program's own static
// initialisers run before the library's), never destroyed (the program's end
// runs after the library's statics are gone), and within reach of a crash's
// signal handler. Until initPipe starts a back end the descriptors are -1,
// not 0, so that a command in plain mode raises instead of reaching the
// program's own standard input.
static pid_t child = 0;
// The process that started the back end. A copy of the program made by fork
// shares the link but must not wait for the back end, nor read its replies,
// when it ends.
static pid_t linkOwner = 0;
static int pin = -1;
static int pout = -1;
static bool tracePipe = false;

namespace {

// The program's name, never destroyed: the link's step at the program's end
// runs after the library's statics are gone and may still report with it.
std::string& programName() {
    static std::string& name = *new std::string;
    return name;
}

}  // namespace

void setProgramName(std::string name) {
    programName() = name;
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
    std::vector<std::string> args = {"java", "-Xdock:name=" + programName()};
    if (tracing) {
        args.push_back("-Xdebug");
        args.push_back("-Xrunjdwp:transport=dt_socket,address=127.0.0.1:8888,server=y,suspend=n");
        args.push_back("-Dcorvanthvrk.debug=true");
    }
    args.push_back("-jar");
    args.push_back("vrk.jar");
    args.push_back(programName());
    return args;
}

void closePipe(const int ends[2]) {
    close(ends[0]);
    close(ends[1]);
}

// Moves both ends of a new channel above the standard streams'
// descriptors. A program started with descriptor 0, 1 or 2 closed would
// otherwise get a channel end there, and its own plain writes to the
// standard output would go into the command stream. False, with errno set
// and both ends closed, when that fails.
bool keepAboveStandardStreams(int ends[2]) {
    for (int i = 0; i < 2; i++) {
        if (ends[i] > STDERR_FILENO) continue;
        int moved = fcntl(ends[i], F_DUPFD, STDERR_FILENO + 1);
        int failure = errno;
        close(ends[i]);
        ends[i] = moved;
        if (moved < 0) {
            if (ends[1 - i] >= 0) close(ends[1 - i]);
            errno = failure;
            return false;
        }
    }
    return true;
}

// The channel that carries the commands: a socket pair, so that each write
// is one system call that can't raise SIGPIPE (see sendLines). The back end
// reads it as its standard input as it would a pipe.
bool openCommandChannel(int ends[2]) {
    return socketpair(AF_UNIX, SOCK_STREAM, 0, ends) == 0 && keepAboveStandardStreams(ends);
}

// The channel that carries the back end's output.
bool openReplyChannel(int ends[2]) {
    return pipe(ends) == 0 && keepAboveStandardStreams(ends);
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

// Writes size bytes of data to fd, which is not a socket (a pipe that a
// test connected through connectLink). Returns 0, or the errno of a failed
// write; done tells how many bytes went out. SIGPIPE is held back
// meanwhile, so that a reader that has gone shows as EPIPE instead of
// silently ending the program, and the SIGPIPE that this write raised is
// taken back. Where the program holds SIGPIPE back itself, its mask stays
// as it is, and only a SIGPIPE that was not already pending is taken back.
int writeHoldingBackPipeSignal(int fd, const char* data, std::size_t size, std::size_t& done) {
    sigset_t pipeSignal;
    sigset_t savedMask;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &savedMask);
    bool blockedBefore = sigismember(&savedMask, SIGPIPE) == 1;
    // Only a caller that already held SIGPIPE back can have one pending; the
    // check costs a system call, which every other write is spared.
    bool pendingBefore = false;
    if (blockedBefore) {
        sigset_t pending;
        sigpending(&pending);
        pendingBefore = sigismember(&pending, SIGPIPE) == 1;
    }
    int failure = 0;
    while (done < size) {
        ssize_t written = write(fd, data + done, size - done);
        if (written >= 0) {
            done += static_cast<std::size_t>(written);
        } else if (errno != EINTR) {
            failure = errno;
            break;
        }
    }
    if (failure == EPIPE && !pendingBefore) {
        const timespec noWait = {0, 0};
        sigtimedwait(&pipeSignal, nullptr, &noWait);
    }
    if (!blockedBefore) pthread_sigmask(SIG_SETMASK, &savedMask, nullptr);
    return failure;
}

// What the back end wrote while the program was waiting to write to it:
// lines kept, in the order they came, for getPipe. Only the part from taken
// on is still to be read. Never destroyed: a program's own static objects,
// destroyed after the library's, and the console's step at the program's
// end may still send commands, and take in replies while a write waits.
struct WaitingReplies {
    std::string text;
    std::size_t taken = 0;
};

WaitingReplies& waitingReplies() {
    static WaitingReplies& replies = *new WaitingReplies;
    return replies;
}

void forgetWaitingReplies() {
    WaitingReplies& replies = waitingReplies();
    replies.text.clear();
    replies.taken = 0;
}

// Takes in what the back end has written so far. False once its output has
// ended or can't be read: getPipe meets that end again when it gets there.
bool takeInReplies() {
    WaitingReplies& replies = waitingReplies();
    if (replies.taken > 0 && replies.taken >= replies.text.size() / 2) {
        replies.text.erase(0, replies.taken);
        replies.taken = 0;
    }
    char block[16384];
    ssize_t count = read(pin, block, sizeof block);
    if (count > 0) replies.text.append(block, static_cast<std::size_t>(count));
    return count > 0 || (count < 0 && errno == EINTR);
}

// Waits until the back end can take more commands. Meanwhile the back end
// may itself be blocked writing to the program, waiting for it to read, and
// would then never read again: its output is taken in while waiting.
// repliesOpen turns false once that output has ended.
void waitUntilWritable(bool& repliesOpen) {
    pollfd ends[2] = {{pout, POLLOUT, 0}, {repliesOpen ? pin : -1, POLLIN, 0}};
    if (poll(ends, 2, -1) <= 0) return;
    if (ends[1].revents != 0 && !takeInReplies()) repliesOpen = false;
}

// Writes size bytes of data to the back end. Returns 0, or the errno of a
// failed write; done tells how many bytes went out. A write that the back
// end can take is one system call: the socket is written without waiting
// and without SIGPIPE, which leaves the program's own handling of SIGPIPE
// as it is.
int writeToBackEnd(const char* data, std::size_t size, std::size_t& done) {
    done = 0;
    bool repliesOpen = true;
    while (done < size) {
        ssize_t sent = send(pout, data + done, size - done, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent >= 0) {
            done += static_cast<std::size_t>(sent);
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            waitUntilWritable(repliesOpen);
        } else if (errno == ENOTSOCK) {
            return writeHoldingBackPipeSignal(pout, data, size, done);
        } else if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

// Logs each command line of lines, each ended by "\n", up to end.
void traceSent(const std::string& lines, std::size_t end) {
    std::size_t start = 0;
    for (std::size_t next = lines.find('\n'); next != std::string::npos && next < end;
         next = lines.find('\n', start)) {
        traceLog() << "-> ";
        traceLog().write(lines.data() + start, static_cast<std::streamsize>(next - start));
        traceLog() << std::endl;
        start = next + 1;
    }
}

// Sends command lines, each ended by "\n", in one write, and logs each one
// that has crossed the link whole. Returns 0, or the errno of a failed write.
int sendLines(const std::string& lines) {
    std::size_t done = 0;
    int failure = writeToBackEnd(lines.data(), lines.size(), done);
    if (tracePipe) traceSent(lines, done);
    return failure;
}

// What the layer above has done when the back end is found gone.
void (*backEndGoneHook)() = nullptr;

void noteBackEndGone() {
    if (backEndGoneHook != nullptr) backEndGoneHook();
}

// What the program has sent since the back end last answered, by what the
// lines show (see setCommandShowsHook and noteBackEndAnswered).
bool consoleTextUnshown = false;
bool drawingUnshown = false;

// How the layer above reads a command line; without it, every command
// counts as drawing.
CommandShows (*commandShowsHook)(const std::string& line) = nullptr;

// Command lines of one kind, each ended by "\n".
void noteSent(const std::string& lines) {
    CommandShows shows = commandShowsHook != nullptr ? commandShowsHook(lines) : CommandShows::drawing;
    if (shows == CommandShows::consoleText) {
        consoleTextUnshown = true;
    } else if (shows == CommandShows::drawing) {
        drawingUnshown = true;
    }
}

// How the back end ended, once the program's end has reaped it. When the
// program ignores SIGCHLD, or reaps its children itself, the back end is
// reaped elsewhere: it has ended, but how is not known.
bool reaped = false;
bool reapedElsewhere = false;
int endStatus = 0;
// Set when the library itself ended the back end with SIGTERM.
bool terminatedByLibrary = false;

// Set once the back end ends of its own accord: its console window was
// closed. What it has not shown is then no loss, and its end no failure.
bool backEndClosing = false;

// The program's output lost to the back end, reported once; the program then
// ends with a failure status (see endTheLink).
bool outputLost = false;

// Writes the parts of a message, after the program's name, on the process's
// own standard error. Safe in a signal handler.
void report(std::initializer_list<const char*> parts) noexcept {
    const std::string& name = programName();
    if (!name.empty() && write(STDERR_FILENO, name.data(), name.size()) >= 0 &&
        write(STDERR_FILENO, ": ", 2) < 0) {
        // The message below is still worth trying.
    }
    for (const char* part : parts) {
        if (write(STDERR_FILENO, part, std::strlen(part)) < 0) return;
    }
}

// Console text or settings, or drawing commands, that the back end will
// never show.
void noteOutputLost(bool consoleText, bool drawing) noexcept {
    if (outputLost || backEndClosing) return;
    outputLost = true;
    const char* what = "console output was lost";
    if (drawing && consoleText) {
        what = "console output and drawing commands were lost";
    } else if (drawing) {
        what = "drawing commands were lost";
    }
    report({"The back end has gone: ", what, "\n"});
}

// What the program sent since the back end last answered, as the end's
// reports name it.
const char* lastOutput() noexcept {
    if (consoleTextUnshown && drawingUnshown) return "the program's last console text and drawing";
    if (consoleTextUnshown) return "the program's last console text";
    if (drawingUnshown) return "the program's last drawing";
    return "the program's last output";
}

// Writes command lines, each ended by "\n"; returns false when the back end
// has gone.
bool sendCommands(const std::string& lines) {
    if (pout < 0) error("putPipe: No back end is running");
    noteSent(lines);
    int failure = sendLines(lines);
    if (failure == EPIPE) {
        noteBackEndGone();
        return false;
    }
    if (failure != 0) systemError("putPipe: Writing to the back end failed", failure);
    return true;
}

// Takes the oldest line that waits, without its "\n", into line; false when
// no whole line waits, leaving in line the start of the next one.
bool takeWaitingLine(std::string& line) {
    WaitingReplies& replies = waitingReplies();
    std::size_t end = replies.text.find('\n', replies.taken);
    if (end == std::string::npos) {
        line.assign(replies.text, replies.taken, std::string::npos);
        forgetWaitingReplies();
        return false;
    }
    line.assign(replies.text, replies.taken, end - replies.taken);
    replies.taken = end + 1;
    return true;
}

[[noreturn]] void raiseLinkClosed() {
    noteBackEndGone();
    error("getPipe: The back end has closed the link");
}

// Whether the back end has closed the channel that carries the commands: it
// has gone, or it takes no more commands and so will never answer, though
// it may still run with its output open.
bool commandChannelClosed(const pollfd& commands) {
    return (commands.revents & (POLLHUP | POLLERR)) != 0;
}

// Waits until the back end has written something to read, and returns how
// many bytes wait (0 when what waits is the end of its output or a failure,
// which the read then meets). A back end that has closed the command
// channel, with nothing it wrote before left to read, raises. Without a
// command channel (a test's seam) the read itself waits.
int waitForReply() {
    int waiting = 0;
    if (ioctl(pin, FIONREAD, &waiting) == 0 && waiting > 0) return waiting;
    if (pout < 0) return 0;
    pollfd ends[2] = {{pin, POLLIN, 0}, {pout, 0, 0}};
    while (poll(ends, 2, -1) < 0) {
        if (errno != EINTR) return 0;
    }
    if (ends[0].revents == 0 && commandChannelClosed(ends[1])) raiseLinkClosed();
    return ioctl(pin, FIONREAD, &waiting) == 0 ? waiting : 0;
}

// The next byte from the back end. known counts the bytes known to wait,
// which a read takes without blocking; when none is known to wait, it waits
// for a reply first. A back end that has gone raises: its line end would
// never come.
char readByte(int& known) {
    if (known == 0) known = waitForReply();
    char byte;
    while (true) {
        ssize_t count = read(pin, &byte, 1);
        if (count == 1) {
            if (known > 0) known--;
            return byte;
        }
        if (count == 0) raiseLinkClosed();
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
    if (!openCommandChannel(toJBE)) {
        systemError("initPipe: Could not create a pipe to the back end", errno);
    }
    if (!openReplyChannel(fromJBE)) {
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
    linkOwner = getpid();
    pin = fromJBE[0];
    pout = toJBE[1];
    // Processes the program starts later must not hold the link open.
    fcntl(pin, F_SETFD, FD_CLOEXEC);
    fcntl(pout, F_SETFD, FD_CLOEXEC);
}

void putPipe(std::string line) {
    line += '\n';
    if (!sendCommands(line)) error("putPipe: The back end has closed the link");
}

void putPipeUnlessGone(std::string line) {
    line += '\n';
    putPipeLinesUnlessGone(line);
}

// Without a back end (plain mode, or once the link has been closed at the
// program's end) there is no console window to change or show text in.
void putPipeLinesUnlessGone(const std::string& lines) {
    if (pout < 0) return;
    if (!sendCommands(lines)) noteOutputLost(true, false);
}

void putPipeQuietly(std::string line) noexcept {
    if (pout < 0) return;
    try {
        line += '\n';
        noteSent(line);
        if (sendLines(line) == EPIPE) noteBackEndGone();
    } catch (...) {
        // Out of memory for the line end or the trace: the line is lost.
    }
}

std::string getPipe() {
    if (pin < 0) error("getPipe: No back end is running");
    std::string line;
    if (!takeWaitingLine(line)) {
        int known = 0;
        for (char byte = readByte(known); byte != '\n'; byte = readByte(known)) line += byte;
    }
    if (tracePipe) traceLog() << "<- " << line << std::endl;
    return line;
}

LinkState currentLink() {
    return LinkState{pin, pout, child};
}

void connectLink(int fromBackEnd, int toBackEnd) {
    forgetWaitingReplies();
    pin = fromBackEnd;
    pout = toBackEnd;
    child = 0;
}

void disconnectLink() {
    forgetWaitingReplies();
    pin = -1;
    pout = -1;
    child = 0;
}

namespace {

// How long the program's end waits for a back end that neither takes in
// what it was sent nor ends; a real back end keeps its window open.
const long PATIENCE_MS = 1000;
// How long the end waits in all for the back end to take in what it was
// sent, even while it keeps reading, slowly.
const long INTAKE_LIMIT_MS = 3000;

long nowMs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void pauseBriefly() {
    const timespec millisecond = {0, 1000000};
    nanosleep(&millisecond, nullptr);
}

// Whether what the link has sent is still waiting for the back end to read
// it; unread tells how much memory it holds, which falls as the back end
// reads.
bool sentButUnread(int& unread) {
    return ioctl(pout, SIOCOUTQ, &unread) == 0 && unread > 0;
}

// The state of the command channel, without waiting.
pollfd commandChannel() {
    pollfd writer = {pout, 0, 0};
    if (poll(&writer, 1, 0) != 1) writer.revents = 0;
    return writer;
}

// A back end that has ended while commands waited for it to read them.
bool backEndLeftCommandsUnread() {
    return (commandChannel().revents & POLLERR) != 0;
}

// Waits about a millisecond, dropping whatever the back end writes
// meanwhile: nothing reads it any more, and a back end blocked writing it
// would never read what it was sent. repliesOpen turns false once its
// output has ended.
void dropRepliesBriefly(bool& repliesOpen) {
    if (!repliesOpen) {
        pauseBriefly();
        return;
    }
    pollfd reader = {pin, POLLIN, 0};
    if (poll(&reader, 1, 1) != 1) return;
    char dropped[4096];
    ssize_t count = read(pin, dropped, sizeof dropped);
    if (count == 0 || (count < 0 && errno != EINTR)) repliesOpen = false;
}

enum class Intake { whole, lost, stalled };

// Waits while the back end reads what the link has sent, as long as it
// keeps reading and at most INTAKE_LIMIT_MS, taking in and dropping what it
// writes meanwhile. It stops when all is read, when the back end has gone
// with commands unread (that output is lost), or when it has read nothing
// for a while or the time is up.
Intake waitUntilTakenIn() {
    int unread = 0;
    int unreadBefore = -1;
    bool repliesOpen = true;
    long start = nowMs();
    long lastProgress = start;
    while (true) {
        if (backEndLeftCommandsUnread()) {
            noteOutputLost(consoleTextUnshown, drawingUnshown);
            return Intake::lost;
        }
        if (!sentButUnread(unread)) return Intake::whole;
        long now = nowMs();
        if (unread != unreadBefore) {
            unreadBefore = unread;
            lastProgress = now;
        } else if (now - lastProgress > PATIENCE_MS) {
            return Intake::stalled;
        }
        if (now - start > INTAKE_LIMIT_MS) return Intake::stalled;
        dropRepliesBriefly(repliesOpen);
    }
}

// Commands that the back end had not taken in when the end stopped waiting
// for it: it has not shown them, and now never will.
void noteCommandsUnread() noexcept {
    if (outputLost || backEndClosing) return;
    outputLost = true;
    report({"The back end did not take in ", lastOutput(), "\n"});
}

// Reaps the back end once it has ended; false while it runs. One reaped
// elsewhere (by the program's own handling of SIGCHLD) has ended too.
bool reapBackEnd() {
    pid_t result = waitpid(child, &endStatus, WNOHANG);
    if (result == child) {
        reaped = true;
    } else if (result < 0 && errno != EINTR) {
        reapedElsewhere = true;
    }
    return reaped || reapedElsewhere;
}

// Once the back end's input is closed: waits, at most PATIENCE_MS, until it
// has ended, dropping whatever it still writes. The stand-in back end shows
// every command it has read before it ends.
void waitForBackEndToEnd() {
    long deadline = nowMs() + PATIENCE_MS;
    char dropped[512];
    while (true) {
        long left = deadline - nowMs();
        if (left <= 0) return;
        pollfd reader = {pin, POLLIN, 0};
        int ready = poll(&reader, 1, static_cast<int>(left));
        if (ready < 0 && errno != EINTR) return;
        if (ready <= 0) continue;
        ssize_t count = read(pin, dropped, sizeof dropped);
        if (count == 0 || (count < 0 && errno != EINTR)) break;
    }
    while (!reapBackEnd() && nowMs() < deadline) pauseBriefly();
}

// Writes the decimal digits of value, which is not negative, and a NUL into
// text, which holds room for them.
void writeNumber(char* text, int value) {
    char digits[12];
    int count = 0;
    unsigned magnitude = static_cast<unsigned>(value);
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (count > 0) *text++ = digits[--count];
    *text = '\0';
}

// A back end that ended by a signal or with a failure status while it still
// had commands of the program to show is reported once, unless the library
// ended it itself or it was closing of its own accord, and the program then
// ends with a failure status. When how it ended is not known (it was reaped
// elsewhere), a back end that went before the program ended its input, of
// its own accord, counts as such a failure. Safe in a signal handler.
void reportFailedEnd(bool wentBeforeItsInputEnded) noexcept {
    if (terminatedByLibrary || backEndClosing || outputLost) return;
    if (!consoleTextUnshown && !drawingUnshown) return;
    if (reapedElsewhere && wentBeforeItsInputEnded) {
        outputLost = true;
        report({"The back end ended before it showed ", lastOutput(), "\n"});
        return;
    }
    if (!reaped) return;
    bool signalled = WIFSIGNALED(endStatus);
    if (!signalled && WEXITSTATUS(endStatus) == 0) return;
    outputLost = true;
    char number[12];
    writeNumber(number, signalled ? WTERMSIG(endStatus) : WEXITSTATUS(endStatus));
    report({"The back end ended with ", signalled ? "signal " : "status ", number, " before it showed ",
            lastOutput(), "\n"});
}

// Closes the link's sending end, which tells the back end that no more
// commands come.
void closeSendingEnd() {
    close(pout);
    pout = -1;
}

}  // namespace

void setBackEndGoneHook(void (*hook)()) {
    backEndGoneHook = hook;
}

void setCommandShowsHook(CommandShows (*shows)(const std::string& line)) {
    commandShowsHook = shows;
}

void noteBackEndAnswered() {
    consoleTextUnshown = drawingUnshown = false;
}

void closeLinkAndWaitForBackEnd() noexcept {
    if (child <= 0 || pout < 0 || getpid() != linkOwner) return;
    Intake intake = waitUntilTakenIn();
    bool wentBeforeItsInputEnded = commandChannelClosed(commandChannel());
    closeSendingEnd();
    if (intake == Intake::stalled) {
        noteCommandsUnread();
        return;
    }
    waitForBackEndToEnd();
    reportFailedEnd(wentBeforeItsInputEnded);
}

void backEndIsClosing() {
    backEndClosing = true;
}

void terminateBackEnd() noexcept {
    if (child <= 0) return;
    terminatedByLibrary = true;
    kill(child, SIGTERM);
    closeSendingEnd();
    waitForBackEndToEnd();
}

namespace {

// The link's step at the program's end. A program whose output was lost
// ends with a failure status, whatever status it asked for.
void endTheLink() noexcept {
    closeLinkAndWaitForBackEnd();
    if (outputLost) endWithFailure();
}

__attribute__((constructor)) void registerLinkEndStep() {
    setLinkEndStep(endTheLink);
}

}  // namespace

}  // namespace corvanth_detail
