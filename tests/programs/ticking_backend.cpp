// A fake back end, built as an executable named java in a folder of its
// own, whose timer ticks go out on the thread that reads the commands, with
// blocking writes, as a back end with a single event thread would: once the
// program starts a timer, it writes a "timerTicked" event line for it every
// millisecond and reads commands only between ticks. A program that reads
// none of the ticks therefore soon has it blocked in a write, reading
// nothing.
//
// In its working folder it writes "transcript", the command lines it
// received, one a line, and "ticks.log", how its ticking ended: "input
// ended after N ticks" once the program has closed the link, or "tick write
// failed after N ticks" when the program had gone first (it then reads no
// more commands, as a back end whose event thread failed would not).
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/text_lines.h"

namespace {

bool writeAll(const std::string& text) {
    std::string::size_type done = 0;
    while (done < text.size()) {
        ssize_t count = write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (count <= 0) return false;
        done += static_cast<std::string::size_type>(count);
    }
    return true;
}

long long wallClockMs() {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

class TickingBackEnd {
public:
    // Runs until the program closes the link or a tick can't be written;
    // returns the status to end with.
    int run() {
        while (true) {
            if (!timer.empty() && !tick()) return finish("tick write failed", 1);
            if (!readCommandsBetweenTicks()) return finish("input ended", 0);
        }
    }

private:
    bool tick() {
        ticks++;
        return writeAll("event:timerTicked(\"" + timer + "\", " + std::to_string(wallClockMs()) + ")\n");
    }

    // Waits until the next tick is due (for ever while no timer runs) and
    // takes in the commands that came meanwhile. False once the input has
    // ended.
    bool readCommandsBetweenTicks() {
        pollfd input = {STDIN_FILENO, POLLIN, 0};
        if (poll(&input, 1, timer.empty() ? -1 : 1) != 1) return true;
        char block[4096];
        ssize_t count = read(STDIN_FILENO, block, sizeof block);
        if (count <= 0) return false;
        pending.append(block, static_cast<std::string::size_type>(count));
        for (std::string::size_type end; (end = pending.find('\n')) != std::string::npos;) {
            take(pending.substr(0, end));
            pending.erase(0, end + 1);
        }
        return true;
    }

    void take(const std::string& command) {
        received.push_back(command);
        if (command.rfind("GTimer.startTimer(", 0) == 0) timer = firstQuoted(command);
    }

    int finish(const char* how, int status) {
        std::ofstream transcript("transcript");
        for (const std::string& line : received) transcript << line << '\n';
        std::ofstream("ticks.log") << how << " after " << ticks << " ticks\n";
        return status;
    }

    std::string timer;
    std::string pending;
    std::vector<std::string> received;
    long ticks = 0;
};

}  // namespace

int main() {
    // A program that has gone shows as a failed write, not as SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
    return TickingBackEnd().run();
}
