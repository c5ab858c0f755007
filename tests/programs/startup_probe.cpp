// A console program that does its own things before start-up, for the tests
// of what the back end's processes hold and run. Its static initialisers
// open a file ("held" in the working folder) and a pipe that the program
// never closes, none of them close-on-exec; and, when STARTUP_PROBE_SIGNALS
// names a file, they install a SIGINT handler that appends the process id of
// whichever process it runs in to that file, and start a thread that sends
// SIGINT to the program's process group, as a Ctrl-C at a terminal would,
// again and again until Main begins, so that some reach the group while
// start-up makes the keeper and the back end's process. Its own
// descriptors lie above the standard streams', so that one closed when the
// program starts stays closed until start-up. Main writes the program's
// process id to the file "main" in the working folder; when
// STARTUP_PROBE_STARTED names a file, it also writes what its own
// descriptors are (their links in /proc/self/fd, in the order of their
// numbers) to the file "own", and starts "java --descriptors-to" that file
// with system(), as a program starts a tool of its own. Then it returns.
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "startup.h"

namespace {

char signalsPath[4096];

// Writes the decimal digits of the process's id and a line end to the file.
extern "C" void noteWhereTheHandlerRan(int) {
    int fd = open(signalsPath, O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0) return;
    char text[16];
    int length = 0;
    char digits[12];
    int count = 0;
    for (pid_t id = getpid(); id > 0; id /= 10) digits[count++] = static_cast<char>('0' + id % 10);
    while (count > 0) text[length++] = digits[--count];
    text[length++] = '\n';
    if (write(fd, text, static_cast<std::size_t>(length)) < 0) {
        // The test finds the line missing.
    }
    close(fd);
}

std::atomic<bool> mainBegun{false};

void interruptTheGroupUntilMainBegins() {
    const timespec pause = {0, 20000};
    while (!mainBegun) {
        kill(0, SIGINT);
        nanosleep(&pause, nullptr);
    }
}

std::thread& interrupter() {
    static std::thread& thread = *new std::thread;
    return thread;
}

const bool handlerInstalled = [] {
    const char* path = std::getenv("STARTUP_PROBE_SIGNALS");
    if (path == nullptr || std::strlen(path) >= sizeof signalsPath) return false;
    std::strcpy(signalsPath, path);
    struct sigaction action = {};
    action.sa_handler = noteWhereTheHandlerRan;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    interrupter() = std::thread(interruptTheGroupUntilMainBegins);
    return true;
}();

// The descriptor moved above the standard streams', or -1.
int aboveTheStandardStreams(int fd) {
    if (fd < 0 || fd > STDERR_FILENO) return fd;
    int moved = fcntl(fd, F_DUPFD, STDERR_FILENO + 1);
    close(fd);
    return moved;
}

int heldPipe[2] = {-1, -1};

const int heldFile = [] {
    if (pipe(heldPipe) != 0) heldPipe[0] = heldPipe[1] = -1;
    heldPipe[0] = aboveTheStandardStreams(heldPipe[0]);
    heldPipe[1] = aboveTheStandardStreams(heldPipe[1]);
    return aboveTheStandardStreams(open("held", O_WRONLY | O_CREAT | O_TRUNC, 0644));
}();

std::string whatItIs(int fd) {
    char target[PATH_MAX];
    std::string link = "/proc/self/fd/" + std::to_string(fd);
    ssize_t length = readlink(link.c_str(), target, sizeof target);
    return length < 0 ? "?" : std::string(target, static_cast<std::size_t>(length));
}

void startAToolOfItsOwn(const char* listing) {
    std::set<int> own = {heldFile, heldPipe[0], heldPipe[1]};
    std::ofstream ownListing("own");
    for (int fd : own) ownListing << whatItIs(fd) << '\n';
    ownListing.close();
    std::string command = std::string("java --descriptors-to '") + listing + "'";
    if (std::system(command.c_str()) != 0) std::ofstream("tool-failed") << command << '\n';
}

}  // namespace

int Main() {
    mainBegun = true;
    if (interrupter().joinable()) interrupter().join();
    std::ofstream("main") << getpid() << '\n';
    const char* listing = std::getenv("STARTUP_PROBE_STARTED");
    if (listing != nullptr) startAToolOfItsOwn(listing);
    return 0;
}

int main(int argc, char** argv) {
    return startupMain(argc, argv);
}
