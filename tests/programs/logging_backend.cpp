// A fake back end, built as an executable named java in a folder of its
// own, that is slow but correct: it reads every command the program sends,
// one byte at a time so that what it has not reached stays in the channel,
// and logs each command line to the file "commands.log" in its working
// folder as soon as it has read it. Once its input has ended it creates the
// file "ended" there and ends with status 0. It answers nothing, and holds
// none of the run's outputs (its standard error goes to /dev/null), so a
// test's wait for the program ends with the program.
//
// How slow, from the environment (each in milliseconds, 0 when unset):
//   LOGGING_START_DELAY   reads nothing for that long after it starts;
//   LOGGING_PAUSE_AFTER   after that many commands (a count) ...
//   LOGGING_PAUSE         ... reads nothing for that long, once;
//   LOGGING_LINE_DELAY    waits that long after each command it reads.
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

long setting(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? 0 : std::atol(value);
}

void sleepMs(long milliseconds) {
    if (milliseconds <= 0) return;
    timespec wait = {milliseconds / 1000, (milliseconds % 1000) * 1000000};
    while (nanosleep(&wait, &wait) != 0) {
    }
}

// The next command line without its "\n"; false at the end of the input.
bool readCommand(std::string& line) {
    line.clear();
    char byte;
    while (true) {
        ssize_t count = read(STDIN_FILENO, &byte, 1);
        if (count <= 0) return false;
        if (byte == '\n') return true;
        line += byte;
    }
}

void writeAll(int fd, const std::string& text) {
    std::string::size_type done = 0;
    while (done < text.size()) {
        ssize_t count = write(fd, text.data() + done, text.size() - done);
        if (count <= 0) return;
        done += static_cast<std::string::size_type>(count);
    }
}

}  // namespace

int main() {
    int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDERR_FILENO);
    close(quiet);
    const long pauseAfter = setting("LOGGING_PAUSE_AFTER");
    const long lineDelay = setting("LOGGING_LINE_DELAY");
    int log = open("commands.log", O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
    sleepMs(setting("LOGGING_START_DELAY"));
    long count = 0;
    for (std::string line; readCommand(line);) {
        writeAll(log, line + "\n");
        count++;
        if (count == pauseAfter) sleepMs(setting("LOGGING_PAUSE"));
        sleepMs(lineDelay);
    }
    close(log);
    close(open("ended", O_WRONLY | O_CREAT | O_TRUNC, 0644));
    return 0;
}
