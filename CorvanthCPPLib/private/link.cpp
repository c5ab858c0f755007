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
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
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

namespace {

// ---- The link's state ----
//
// All of it is here. The plain values have constant initialisers: ready
// before any code runs (a program's own static initialisers run before the
// library's), never destroyed (the program's end runs after the library's
// statics are gone), and within reach of a crash's signal handler. Until
// initPipe starts a back end the descriptors are -1, not 0, so that a
// command in plain mode raises instead of reaching the program's own
// standard input. The objects below them are made on first use and never
// destroyed.

// The link's two descriptors: getPipe reads pin, putPipe writes pout.
int pin = -1;
int pout = -1;
// The process that started the back end. A copy of the program made by fork
// shares the link but must not wait for the back end, nor read its replies,
// when it ends.
pid_t linkOwner = 0;
// Whether each line that crosses the link goes to the trace log.
bool tracePipe = false;
// The back end's keeper, and the link's end of the channel to it (see
// initPipe).
pid_t keeper = 0;
int keeperLink = -1;

// The link's phase: where the link is on its way to the program's end, and
// what a back end that fails to show the program's output means there. It
// moves only by the transitions named beside each phase (ARCHITECTURE.md
// draws them), each one step, so that of two threads that end the back end
// at once only one does. Whether the program ends with a failure status is
// not a phase: the one loss report sets it in private/programend
// (endWithFailure).
enum class Phase {
    // Nothing is connected: plain mode, or before initPipe. startLink (by
    // initPipe or the test seam's connectLink) makes it running;
    // disconnectLink brings any phase back here.
    unlinked,
    // Commands go to the back end, what they show is counted, and what the
    // back end fails to show is a loss. reportLoss and backEndIsClosing
    // make it quiet, terminateBackEnd terminating, the end inputClosed.
    running,
    // Commands still go, but nothing is counted or reported any more: the
    // user has closed the back end's console window (backEndIsClosing), so
    // it ends of its own accord, or the one loss report has been made
    // (reportLoss). The end waits for the back end as in running.
    quiet,
    // The library ends the back end (terminateBackEnd, from running or
    // quiet, before it asks the keeper for SIGTERM): nothing is counted or
    // reported, the back end's end is no failure, and the end's step leaves
    // the link to terminateBackEnd, which closes its input.
    terminating,
    // The sending end is closed (closeInput, from running, quiet or
    // terminating): nothing more is sent, and the link waits for the back
    // end to end. A back end that ends badly is reported only for what was
    // counted while running. closeLink makes it closed.
    inputClosed,
    // The link is closed: nothing more is sent, waited for or reported.
    closed,
};
std::atomic<Phase> phase{Phase::unlinked};

// What the keeper tells the link, one word at a time: the back end's process
// once it has made it (or the errno of the failed fork), that it has sent
// the back end SIGTERM as asked, and the back end's exit status, as waitpid
// gives it, once it has ended.
enum class KeeperSays : int { started, couldNotStart, signalled, ended };
struct KeeperWord {
    KeeperSays what;
    int value;
};

// How the back end ended, as its keeper tells: not yet known, known (with
// its exit status), or never to be known (the keeper went without a word).
enum class BackEndEnd { running, known, unknown };

// What the link has heard from the keeper: the part of a word that has come,
// the back end's process (0 until told, or when it could not be made),
// whether the keeper has told that it started the back end and that it has
// signalled it, whether it has gone, and how the back end ended.
struct KeeperNews {
    char partial[sizeof(KeeperWord)];
    std::size_t partialBytes;
    pid_t backEnd;
    bool startTold;
    bool signalTold;
    bool keeperGone;
    BackEndEnd backEndEnd;
    int endStatus;
};
const KeeperNews NOTHING_HEARD = {{}, 0, 0, false, false, false, BackEndEnd::running, 0};
KeeperNews keeperNews = NOTHING_HEARD;

// What the layer above has done when the back end is found gone.
void (*backEndGoneHook)() = nullptr;
// How the layer above reads a command line; without it, every command
// counts as output.
CommandShows (*commandShowsHook)(const std::string& line) = nullptr;

// What the program has sent since the back end last answered, by what the
// lines show (see setCommandShowsHook and noteBackEndAnswered).
struct Unshown {
    bool consoleText;
    bool drawing;
    bool otherOutput;
};
Unshown unshown = {false, false, false};

// How long each of the end's waits lasts at least, as a test has stretched
// them through the seam (stretchEndWaitsForTests); 0 keeps the usual waits.
long stretchedEndWaitMs = 0;

// The program's name, never destroyed: the link's step at the program's end
// runs after the library's statics are gone and may still report with it.
std::string& programName() {
    static std::string& name = *new std::string;
    return name;
}

// The trace log on the terminal, open once a back end has been started.
// It is never destroyed: the runtime's last flush of the standard output at
// exit runs after the library's statics are gone and may still send console
// text that a program left waiting, and so log a line. ~Platform closes the
// log, and a closed log drops such a line.
std::ofstream& traceLog() {
    static std::ofstream& logfile = *new std::ofstream;
    return logfile;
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

// ---- Starting the back end ----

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
// standard output would go into the command stream. A moved end is
// close-on-exec, as every channel end is from the start. False, with errno
// set and both ends closed, when that fails.
bool keepAboveStandardStreams(int ends[2]) {
    for (int i = 0; i < 2; i++) {
        if (ends[i] > STDERR_FILENO) continue;
        int moved = fcntl(ends[i], F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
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

// Every channel's ends are close-on-exec, so that no process that the
// program starts holds the link open; the back end gets its own ends as its
// standard input and output, which exec keeps.

// The channel that carries the commands: a socket pair, so that each write
// is one system call that can't raise SIGPIPE (see sendLines). The back end
// reads it as its standard input as it would a pipe.
bool openCommandChannel(int ends[2]) {
    return socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) == 0 && keepAboveStandardStreams(ends);
}

// The channel that carries the back end's output.
bool openReplyChannel(int ends[2]) {
    return pipe2(ends, O_CLOEXEC) == 0 && keepAboveStandardStreams(ends);
}

// The channel between the link and the back end's keeper: the keeper tells
// how the start went and how the back end ended, and the link asks it to end
// the back end. A socket pair, so that the link's request to a keeper that
// has gone fails instead of raising SIGPIPE.
bool openKeeperChannel(int ends[2]) {
    return socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) == 0 && keepAboveStandardStreams(ends);
}

// The copy that dup2 makes is not close-on-exec. A channel's end is never
// a standard stream's descriptor already (see keepAboveStandardStreams), so
// it is always copied.
void moveDescriptor(int from, int to) {
    dup2(from, to);
    close(from);
}

// Closes every descriptor of the process from first on, but kept (below
// first, nothing is closed).
void closeDescriptorsFrom(int first, int kept = -1) {
    auto closeRange = [](int low, int high) {
        if (low > high) return;
        if (close_range(static_cast<unsigned>(low), static_cast<unsigned>(high), 0) == 0) return;
        // A system without close_range: the descriptors that a program holds.
        long limit = sysconf(_SC_OPEN_MAX);
        if (limit < 0 || limit > 65536) limit = 65536;
        for (int fd = low; fd <= high && fd < limit; fd++) close(fd);
    };
    if (kept < first) {
        closeRange(first, INT_MAX);
        return;
    }
    closeRange(first, kept - 1);
    closeRange(kept + 1, INT_MAX);
}

// In the back end's process, before the launcher replaces it: every signal
// that the program handles gets its default action, as exec would give it,
// so that none of the program's handlers can run here; one that the program
// ignores stays ignored, as it would for a back end that the program started
// itself. SIGCHLD is as the program had it.
void takeTheProgramsSignalSettings(bool programIgnoresChildren) {
    struct sigaction setting = {};
    sigemptyset(&setting.sa_mask);
    setting.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; sig++) {
        struct sigaction current;
        if (sig == SIGKILL || sig == SIGSTOP || sigaction(sig, nullptr, &current) != 0) continue;
        if (current.sa_handler != SIG_IGN) sigaction(sig, &setting, nullptr);
    }
    if (programIgnoresChildren) signal(SIGCHLD, SIG_IGN);
}

// In the back end's process: becomes the back end with the pipes as its
// standard input and output, holding no other descriptor (the program's
// files, the trace log's terminal, what the program's own parent handed it)
// and with the program's signal mask. It starts with every signal blocked.
// When the launcher can't be run the process must end here, never unwind
// into the program's code as another copy of it.
[[noreturn]] void becomeBackEnd(const int toJBE[2], const int fromJBE[2], char* const argv[],
                                bool programIgnoresChildren, const sigset_t& programsMask) {
    moveDescriptor(toJBE[0], STDIN_FILENO);
    moveDescriptor(fromJBE[1], STDOUT_FILENO);
    closeDescriptorsFrom(STDERR_FILENO + 1);
    takeTheProgramsSignalSettings(programIgnoresChildren);
    pthread_sigmask(SIG_SETMASK, &programsMask, nullptr);
    execvp("java", argv);
    static const char message[] = "Could not exec vrk.jar\n";
    if (write(STDERR_FILENO, message, sizeof message - 1) < 0) {
        // Nothing is left to report the failure on.
    }
    _exit(127);
}

// Writes size bytes of data to fd, retrying where a signal interrupts.
void writeWhole(int fd, const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t written = write(fd, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
}

// What the link asks of the keeper: to end the back end with SIGTERM.
const char END_THE_BACK_END = 'T';

// In the keeper: tells the link one word.
void tellTheLink(int link, KeeperSays what, int value) {
    KeeperWord word = {what, value};
    writeWhole(link, &word, sizeof word);
}

// Wakes the keeper's wait (see awaitTheBackEnd); the keeper reaps the back
// end itself.
void noteAChildEnded(int) {}

// In the keeper: no handler of the program's runs here, and the signals that
// a terminal or a session's end sends to the whole process group leave the
// keeper to tell how the back end ended, once it has. SIGCHLD wakes it.
void leaveSignalsToTheBackEnd() {
    struct sigaction action = {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; sig++) {
        if (sig != SIGKILL && sig != SIGSTOP) sigaction(sig, &action, nullptr);
    }
    action.sa_handler = SIG_IGN;
    for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE}) sigaction(sig, &action, nullptr);
    action.sa_handler = noteAChildEnded;
    action.sa_flags = SA_NOCLDSTOP;
    sigaction(SIGCHLD, &action, nullptr);
}

// In the keeper: waits until the back end, its child, has ended, and returns
// its status, as waitpid gives it. Meanwhile it ends the back end with
// SIGTERM when the link asks. Only the keeper reaps the back end, so the
// process it signals is always the back end, never another one that took
// its id. SIGCHLD is blocked but while the wait sleeps, so that the back
// end's end can't slip in between the check and the sleep.
int awaitTheBackEnd(pid_t backEnd, int link, const sigset_t& wakeOnChild) {
    pollfd request = {link, POLLIN, 0};
    while (true) {
        int status = 0;
        pid_t ended = waitpid(backEnd, &status, WNOHANG);
        if (ended == backEnd) return status;
        if (ended < 0 && errno != EINTR) _exit(0);
        if (ppoll(&request, 1, nullptr, &wakeOnChild) <= 0 || request.revents == 0) continue;
        char asked = 0;
        ssize_t count = read(link, &asked, 1);
        if (count == 1 && asked == END_THE_BACK_END) {
            kill(backEnd, SIGTERM);
            // The link closes the back end's input only once the signal is
            // on its way: a back end that ends at the end of its input would
            // otherwise end before it, of its own accord.
            tellTheLink(link, KeeperSays::signalled, 0);
        }
        // The link has closed its end: the program has ended.
        if (count == 0 || (count < 0 && errno != EINTR)) request.fd = -1;
    }
}

// Says on the standard error stream that the back end's process could not be
// made, with the system's reason, as initPipe would raise it.
void reportFailedStart(int failure) {
    const char* reason = std::strerror(failure);
    static const char head[] = "initPipe: Could not start the back end: ";
    if (write(STDERR_FILENO, head, sizeof head - 1) < 0 ||
        write(STDERR_FILENO, reason, std::strlen(reason)) < 0 || write(STDERR_FILENO, "\n", 1) < 0) {
        // Nothing is left to report the failure on.
    }
}

// In the keeper, a copy of the program made by fork with every signal
// blocked: starts the back end as its own child, holds on to nothing of the
// program's, tells the link the back end's process, waits for it to end and
// tells the link its exit status. The program's handling of SIGCHLD, which
// the keeper inherits, could take that status (SIG_IGN, SA_NOCLDWAIT, a
// handler that reaps), so the keeper sets its own before the back end
// exists; the back end gets the setting it would have had as the program's
// child. No signal is let in before every handler of the program's is gone.
// It never returns into the program's code.
[[noreturn]] void keepBackEnd(const int toJBE[2], const int fromJBE[2], int link, char* const argv[],
                              const sigset_t& programsMask) {
    struct sigaction wake = {};
    struct sigaction programsChild = {};
    sigemptyset(&wake.sa_mask);
    wake.sa_handler = noteAChildEnded;
    sigaction(SIGCHLD, &wake, &programsChild);
    pid_t backEnd = fork();
    if (backEnd == 0) becomeBackEnd(toJBE, fromJBE, argv, programsChild.sa_handler == SIG_IGN, programsMask);
    int failure = errno;
    // Named apart from the program in the system's process lists.
    prctl(PR_SET_NAME, "corvanth-keeper");
    if (backEnd < 0) reportFailedStart(failure);
    closeDescriptorsFrom(0, link);
    leaveSignalsToTheBackEnd();
    sigset_t wakeOnChild = programsMask;
    sigdelset(&wakeOnChild, SIGCHLD);
    sigset_t keepersMask = programsMask;
    sigaddset(&keepersMask, SIGCHLD);
    pthread_sigmask(SIG_SETMASK, &keepersMask, nullptr);
    if (backEnd < 0) {
        tellTheLink(link, KeeperSays::couldNotStart, failure);
        _exit(0);
    }
    tellTheLink(link, KeeperSays::started, backEnd);
    tellTheLink(link, KeeperSays::ended, awaitTheBackEnd(backEnd, link, wakeOnChild));
    _exit(0);
}

// ---- Waiting ----

long nowMs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Takes in one word of the keeper's.
void takeInKeeperWord(const KeeperWord& word) {
    if (word.what == KeeperSays::started) keeperNews.backEnd = word.value;
    if (word.what == KeeperSays::started || word.what == KeeperSays::couldNotStart)
        keeperNews.startTold = true;
    if (word.what == KeeperSays::signalled) keeperNews.signalTold = true;
    if (word.what == KeeperSays::ended && keeperNews.backEndEnd == BackEndEnd::running) {
        keeperNews.endStatus = word.value;
        keeperNews.backEndEnd = BackEndEnd::known;
    }
}

// Takes in what the keeper has told, once the channel has something to
// read. A keeper gone without a word on how the back end ended leaves that
// unknown for good. Safe in a signal handler.
void hearTheKeeper() {
    KeeperNews& news = keeperNews;
    char bytes[4 * sizeof(KeeperWord)];
    std::memcpy(bytes, news.partial, news.partialBytes);
    ssize_t count = read(keeperLink, bytes + news.partialBytes, sizeof bytes - news.partialBytes);
    if (count < 0 && errno == EINTR) return;
    if (count <= 0) {
        news.keeperGone = true;
        if (news.backEndEnd == BackEndEnd::running) news.backEndEnd = BackEndEnd::unknown;
        // The keeper has ended; one that has not yet is left to whoever
        // reaps the program's children.
        waitpid(keeper, nullptr, WNOHANG);
        return;
    }
    std::size_t have = news.partialBytes + static_cast<std::size_t>(count);
    std::size_t used = 0;
    for (; have - used >= sizeof(KeeperWord); used += sizeof(KeeperWord)) {
        KeeperWord heard;
        std::memcpy(&heard, bytes + used, sizeof heard);
        takeInKeeperWord(heard);
    }
    news.partialBytes = have - used;
    std::memcpy(news.partial, bytes + used, news.partialBytes);
}

// What the keeper has told, or will never tell: it has gone.
bool startTold() {
    return keeperNews.startTold || keeperNews.keeperGone;
}

bool signalTold() {
    return keeperNews.signalTold || keeperNews.keeperGone;
}

bool endTold() {
    return keeperNews.backEndEnd != BackEndEnd::running;
}

// What a wait does with what the back end writes meanwhile: keeps it for
// getPipe; drops it, since nothing will read it any more, but a back end
// blocked writing it would never read what it was sent; or leaves it unread.
enum class Replies { keep, drop, leave };

// Takes in what the back end has written so far, as replies says. False
// once its output has ended or can't be read: getPipe meets that end again
// when it gets there.
bool takeInReplies(Replies replies) {
    char block[16384];
    if (replies == Replies::drop) {
        ssize_t count = read(pin, block, sizeof block);
        return count > 0 || (count < 0 && errno == EINTR);
    }
    WaitingReplies& waiting = waitingReplies();
    if (waiting.taken > 0 && waiting.taken >= waiting.text.size() / 2) {
        waiting.text.erase(0, waiting.taken);
        waiting.taken = 0;
    }
    ssize_t count = read(pin, block, sizeof block);
    if (count > 0) waiting.text.append(block, static_cast<std::size_t>(count));
    return count > 0 || (count < 0 && errno == EINTR);
}

// One round of waiting, at most timeoutMs (-1: as long as it takes): until
// the back end writes, its keeper tells something, or, when forWriting, the
// back end can take more commands. What the back end wrote is taken in as
// replies says, and what the keeper told is heard. A write leaves the
// keeper's words to the process that started the back end: a copy of the
// program made by fork may write to the same back end, and must not take
// them. repliesOpen turns false once the back end's output has ended.
void waitOnce(int timeoutMs, Replies replies, bool forWriting, bool& repliesOpen) {
    bool readReplies = repliesOpen && replies != Replies::leave;
    bool hearKeeper = !forWriting && !keeperNews.keeperGone;
    pollfd ends[3] = {{forWriting ? pout : -1, POLLOUT, 0},
                      {readReplies ? pin : -1, POLLIN, 0},
                      {hearKeeper ? keeperLink : -1, POLLIN, 0}};
    if (poll(ends, 3, timeoutMs) <= 0) return;
    if (ends[1].revents != 0 && !takeInReplies(replies)) repliesOpen = false;
    if (ends[2].revents != 0) hearTheKeeper();
}

// The one loop that waits to a deadline: round after round, until done()
// holds or the time that deadline() gives has passed (it may move; -1: no
// deadline), at most stepMs a round (-1: no limit), taking in what the back
// end writes as replies says and hearing its keeper. Whether done() held.
// Safe in a signal handler.
template <class Done, class Deadline>
bool waitUntil(Done done, Deadline deadline, int stepMs, Replies replies) {
    bool repliesOpen = true;
    while (!done()) {
        long end = deadline();
        long left = end < 0 ? -1 : end - nowMs();
        if (end >= 0 && left < 0) return false;
        if (stepMs >= 0 && (left < 0 || left > stepMs)) left = stepMs;
        waitOnce(static_cast<int>(left), replies, false, repliesOpen);
    }
    return true;
}

// A deadline timeoutMs from now (-1: none), for waitUntil.
auto deadlineIn(long timeoutMs) {
    long end = timeoutMs < 0 ? -1 : nowMs() + timeoutMs;
    return [end] { return end; };
}

// The back end's process, as its keeper tells once it has made it (it tells
// at once); 0 without one.
pid_t backEndProcess() {
    if (keeper <= 0) return 0;
    waitUntil(startTold, deadlineIn(-1), -1, Replies::leave);
    return keeperNews.backEnd;
}

// Takes in the keeper's word on how the back end ended, waiting at most
// timeoutMs for it (-1: as long as it takes); false while the back end runs.
// Safe in a signal handler.
bool learnHowTheBackEndEnded(int timeoutMs) {
    return waitUntil(endTold, deadlineIn(timeoutMs), -1, Replies::leave);
}

// ---- Writing commands ----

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
            // Meanwhile the back end may itself be blocked writing to the
            // program, waiting for it to read, and would then never read
            // again: its output is taken in while waiting.
            waitOnce(-1, Replies::keep, true, repliesOpen);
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

void noteBackEndGone() {
    if (backEndGoneHook != nullptr) backEndGoneHook();
}

// What command lines of one kind, each ended by "\n", show, as the layer
// above reads them.
CommandShows whatLinesShow(const std::string& lines) {
    return commandShowsHook != nullptr ? commandShowsHook(lines) : CommandShows::output;
}

// The program has sent lines that show what shows; counted while running
// only.
void noteSent(CommandShows shows) {
    if (phase != Phase::running) return;
    if (shows == CommandShows::consoleText) {
        unshown.consoleText = true;
    } else if (shows == CommandShows::drawing) {
        unshown.drawing = true;
    } else if (shows == CommandShows::output) {
        unshown.otherOutput = true;
    }
}

bool anythingUnshown() {
    return unshown.consoleText || unshown.drawing || unshown.otherOutput;
}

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

// How a report words what was lost: console text and drawing together,
// console text alone, drawing alone, anything else.
struct LossWords {
    const char* consoleTextAndDrawing;
    const char* consoleText;
    const char* drawing;
    const char* other;
};

// Commands that a back end that has gone left unread.
const LossWords UNREAD_COMMANDS = {"console output and drawing commands were lost", "console output was lost",
                                   "drawing commands were lost", "output was lost"};
// What the program sent since the last answer of a back end that failed.
const LossWords LAST_OUTPUT = {"the program's last console text and drawing",
                               "the program's last console text", "the program's last drawing",
                               "the program's last output"};

// What was lost, in words: console text and drawing by name, anything else
// (a pause, a timer, a sound, a dialog) as output.
const char* nameOfLoss(bool consoleText, bool drawing, const LossWords& words) noexcept {
    if (consoleText && drawing) return words.consoleTextAndDrawing;
    if (consoleText) return words.consoleText;
    if (drawing) return words.drawing;
    return words.other;
}

// Moves the phase to `to` when it is one of from; false, leaving it, when it
// is none of them. Safe in a signal handler.
bool movePhase(std::initializer_list<Phase> from, Phase to) noexcept {
    Phase now = phase.load();
    do {
        if (std::find(from.begin(), from.end(), now) == from.end()) return false;
    } while (!phase.compare_exchange_weak(now, to));
    return true;
}

// The phase leaves from for quiet or terminating: what was counted as still
// to show is forgotten, and nothing more is counted.
bool stopCounting(std::initializer_list<Phase> from, Phase to) noexcept {
    if (!movePhase(from, to)) return false;
    unshown = {false, false, false};
    return true;
}

// Says a loss, with the parts of its message; the program then ends with a
// failure status. Safe in a signal handler.
void announceLoss(std::initializer_list<const char*> parts) noexcept {
    endWithFailure();
    report(parts);
}

// running -> quiet: reports a loss once, unless nothing is a loss any more.
// Safe in a signal handler.
void reportLoss(std::initializer_list<const char*> parts) noexcept {
    if (stopCounting({Phase::running}, Phase::quiet)) announceLoss(parts);
}

// Commands that a back end that has gone never read.
void reportCommandsUnread(bool consoleText, bool drawing) noexcept {
    reportLoss({"The back end has gone: ", nameOfLoss(consoleText, drawing, UNREAD_COMMANDS), "\n"});
}

// Writes command lines, each ended by "\n", that show what shows; returns
// false when the back end has gone.
bool sendCommands(const std::string& lines, CommandShows shows) {
    if (pout < 0) error("putPipe: No back end is running");
    noteSent(shows);
    int failure = sendLines(lines);
    if (failure == EPIPE) {
        noteBackEndGone();
        return false;
    }
    if (failure != 0) systemError("putPipe: Writing to the back end failed", failure);
    return true;
}

// Writes one command line, ended by "\n", that shows what shows; raises
// when the back end has gone.
void sendOrRaise(const std::string& line, CommandShows shows) {
    if (!sendCommands(line, shows)) error("putPipe: The back end has closed the link");
}

// ---- Reading replies ----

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

// ---- The program's end ----

// How long the program's end waits for a back end that has stopped reading
// what it was sent, before it leaves the rest in the channel for it.
const long STALL_LIMIT_MS = 1000;

// How long the end waits for the back end to end once its input is closed;
// a real back end keeps its window open once it has read everything.
const long END_WAIT_MS = 1000;

// How long the end waits in all for the back end to take in what it was
// sent, even while it keeps reading, slowly.
const long INTAKE_LIMIT_MS = 3000;

// One of the end's waits, usualMs long unless a test has stretched it: a
// stretched wait tells an end that does not wait at all from one that
// waits, with a margin that no slow machine closes.
long endWaitMs(long usualMs) {
    return std::max(stretchedEndWaitMs, usualMs);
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

// Waits while the back end reads what the link has sent, as long as it
// keeps reading and at most INTAKE_LIMIT_MS, dropping what it writes
// meanwhile. It stops when all is read, when the back end has gone with
// commands unread (that output is lost, and reported), or when it has read
// nothing for a while or the time is up: what it has not read then stays in
// the channel for it. False then, while the back end runs with commands
// unread.
bool waitUntilTakenIn() {
    int unreadBefore = -1;
    long start = nowMs();
    long lastProgress = start;
    bool gone = false;
    auto takenIn = [&] {
        gone = backEndLeftCommandsUnread();
        int unread = 0;
        if (gone || !sentButUnread(unread)) return true;
        if (unread != unreadBefore) {
            unreadBefore = unread;
            lastProgress = nowMs();
        }
        return false;
    };
    auto deadline = [&] {
        return std::min(lastProgress + endWaitMs(STALL_LIMIT_MS), start + endWaitMs(INTAKE_LIMIT_MS));
    };
    // Reading progress shows on no descriptor: it is checked every
    // millisecond.
    bool whole = waitUntil(takenIn, deadline, 1, Replies::drop);
    if (gone) reportCommandsUnread(unshown.consoleText, unshown.drawing);
    return whole;
}

// Once the back end's input is closed: waits, at most END_WAIT_MS, until it
// has ended, dropping whatever it still writes. The stand-in back end shows
// every command it has read before it ends.
void waitForBackEndToEnd() {
    waitUntil(endTold, deadlineIn(endWaitMs(END_WAIT_MS)), -1, Replies::drop);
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

// In inputClosed: a back end that ended by a signal or with a failure
// status while it still had commands of the program to show is reported.
// Only what was counted while running is still to show, and no loss was
// reported then (see stopCounting), so this is the one report. Safe in a
// signal handler.
void reportFailedEnd() noexcept {
    const KeeperNews& news = keeperNews;
    if (!anythingUnshown() || news.backEndEnd != BackEndEnd::known) return;
    bool signalled = WIFSIGNALED(news.endStatus);
    if (!signalled && WEXITSTATUS(news.endStatus) == 0) return;
    char number[12];
    writeNumber(number, signalled ? WTERMSIG(news.endStatus) : WEXITSTATUS(news.endStatus));
    announceLoss({"The back end ended with ", signalled ? "signal " : "status ", number, " before it showed ",
                  nameOfLoss(unshown.consoleText, unshown.drawing, LAST_OUTPUT), "\n"});
}

// unlinked -> running: a back end, or the test seam, takes commands.
void startLink(int fromBackEnd, int toBackEnd) {
    pin = fromBackEnd;
    pout = toBackEnd;
    phase = Phase::running;
}

// running, quiet, terminating -> inputClosed: closes the link's sending end,
// which tells the back end that no more commands come.
void closeInput() {
    if (!movePhase({Phase::running, Phase::quiet, Phase::terminating}, Phase::inputClosed)) return;
    close(pout);
    pout = -1;
}

// inputClosed -> closed: the program is done with the back end.
void closeLink() {
    movePhase({Phase::inputClosed}, Phase::closed);
}

// Whether the end's step has a started back end to wait for: none has been
// started, the link is closed or closing, or terminateBackEnd ends it.
bool backEndLinked() {
    Phase now = phase;
    return keeper > 0 && (now == Phase::running || now == Phase::quiet);
}

__attribute__((constructor)) void registerLinkEndStep() {
    setLinkEndStep(closeLinkAndWaitForBackEnd);
}

}  // namespace

void setProgramName(std::string name) {
    programName() = name;
}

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
    int keeperChannel[2];
    if (!openCommandChannel(toJBE)) {
        systemError("initPipe: Could not create a pipe to the back end", errno);
    }
    if (!openReplyChannel(fromJBE)) {
        int failure = errno;
        closePipe(toJBE);
        systemError("initPipe: Could not create a pipe to the back end", failure);
    }
    if (!openKeeperChannel(keeperChannel)) {
        int failure = errno;
        closePipe(toJBE);
        closePipe(fromJBE);
        systemError("initPipe: Could not create a pipe to the back end", failure);
    }
    // No signal reaches the keeper, nor the back end's process, before it
    // has put the program's handlers aside.
    sigset_t everySignal;
    sigset_t programsMask;
    sigfillset(&everySignal);
    pthread_sigmask(SIG_SETMASK, &everySignal, &programsMask);
    pid_t keeperPid = fork();
    if (keeperPid == 0) keepBackEnd(toJBE, fromJBE, keeperChannel[1], argv.data(), programsMask);
    int failure = errno;
    pthread_sigmask(SIG_SETMASK, &programsMask, nullptr);
    close(fromJBE[1]);
    close(toJBE[0]);
    close(keeperChannel[1]);
    if (keeperPid < 0) {
        close(fromJBE[0]);
        close(toJBE[1]);
        close(keeperChannel[0]);
        systemError("initPipe: Could not start the back end", failure);
    }
    // The keeper tells the back end's process when asked (see currentLink);
    // the program does not wait for it to start the back end.
    keeper = keeperPid;
    keeperLink = keeperChannel[0];
    keeperNews = NOTHING_HEARD;
    linkOwner = getpid();
    startLink(fromJBE[0], toJBE[1]);
}

void closeTraceLog() {
    std::ofstream& log = traceLog();
    if (log.is_open()) log.close();
}

void putPipe(std::string line) {
    line += '\n';
    sendOrRaise(line, whatLinesShow(line));
}

void putPipeQuestion(std::string line) {
    line += '\n';
    sendOrRaise(line, CommandShows::nothing);
}

void putPipeUnlessGone(std::string line) {
    line += '\n';
    putPipeLinesUnlessGone(line);
}

void putPipeQuietly(std::string line) noexcept {
    if (pout < 0) return;
    try {
        line += '\n';
        noteSent(whatLinesShow(line));
        if (sendLines(line) == EPIPE) noteBackEndGone();
    } catch (...) {
        // Out of memory for the line end or the trace: the line is lost.
    }
}

// Without a back end (plain mode, or once the link has been closed at the
// program's end) there is no console window to change or show text in.
void putPipeLinesUnlessGone(const std::string& lines) {
    if (pout < 0) return;
    if (!sendCommands(lines, whatLinesShow(lines))) reportCommandsUnread(true, false);
}

// A back end still running with commands unread is left to read them: the
// channel keeps them once the program has closed its end.
void closeLinkAndWaitForBackEnd() noexcept {
    if (!backEndLinked() || getpid() != linkOwner) return;
    bool takenIn = waitUntilTakenIn();
    closeInput();
    if (takenIn) {
        waitForBackEndToEnd();
        reportFailedEnd();
    }
    closeLink();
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
    return LinkState{pin, pout, backEndProcess()};
}

bool awaitBackEndStatus(int timeoutMs, int& status) noexcept {
    if (keeper <= 0 || !learnHowTheBackEndEnded(timeoutMs)) return false;
    status = keeperNews.endStatus;
    return keeperNews.backEndEnd == BackEndEnd::known;
}

void stretchEndWaitsForTests(int seconds) {
    stretchedEndWaitMs = std::clamp(seconds, 0, 3600) * 1000L;
}

void connectLink(int fromBackEnd, int toBackEnd) {
    disconnectLink();
    startLink(fromBackEnd, toBackEnd);
}

// Any phase -> unlinked. The keeper's channel is the link's own, and
// closed; the keeper then only waits for the back end to end.
void disconnectLink() {
    forgetWaitingReplies();
    if (keeperLink >= 0) close(keeperLink);
    pin = -1;
    pout = -1;
    keeper = 0;
    keeperLink = -1;
    keeperNews = NOTHING_HEARD;
    phase = Phase::unlinked;
}

void setBackEndGoneHook(void (*hook)()) {
    backEndGoneHook = hook;
}

void setCommandShowsHook(CommandShows (*shows)(const std::string& line)) {
    commandShowsHook = shows;
}

void noteBackEndAnswered() {
    unshown = {false, false, false};
}

// The keeper ends the back end: it alone reaps it, so the process it
// signals can't be another one that took the id of a back end that has
// already ended. The phase is terminating before the keeper is asked, so
// that nothing the back end leaves unshown counts as lost, not even to a
// thread that reads from or writes to it meanwhile, and its input is
// closed once the signal is on its way.
void terminateBackEnd() noexcept {
    if (keeper <= 0 || !stopCounting({Phase::running, Phase::quiet}, Phase::terminating)) return;
    auto deadline = deadlineIn(endWaitMs(END_WAIT_MS));
    if (send(keeperLink, &END_THE_BACK_END, 1, MSG_NOSIGNAL) == 1) {
        waitUntil(signalTold, deadline, -1, Replies::leave);
    }
    closeInput();
    waitUntil(endTold, deadline, -1, Replies::drop);
    closeLink();
}

// running -> quiet.
void backEndIsClosing() {
    stopCounting({Phase::running}, Phase::quiet);
}

}  // namespace corvanth_detail
