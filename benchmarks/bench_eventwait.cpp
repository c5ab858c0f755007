// The event round trip: a wait for an event that the back end answers at
// once with one event line and its result line. The library's waitForEvent,
// over a link made as the library makes it for a back end (a socket for the
// commands, a pipe for the replies), against the same line exchange done
// with plain write and read on a pipe pair and the event's fields taken with
// sscanf. There are two references: "byte_reads" reads the replies one byte
// per read, as the link must, for it may take nothing past a reply's line
// end that the back end's next answer could need to find unread; and
// "block_reads" reads them in blocks, as a program free of that rule would.
// The same answering thread serves all three.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "gevents.h"
#include "platform.h"
#include "private/link.h"

using namespace corvanth_detail;

namespace {

const char COMMAND[] = "GEvent.waitForEvent(256)\n";
const char ANSWER[] = "event:mouseClicked(\"0x0\", 1234.5, 16, 30, 40)\nresult:___jbe___ack___\n";

// One direction of a channel: a descriptor to read commands from and one to
// answer on.
struct Channel {
    int commands;
    int answers;
};

// Answers every command line that arrives on either channel with ANSWER,
// until both channels' command ends are closed.
class AnsweringPeer {
public:
    AnsweringPeer() {
        int commandSocket[2];
        int replyPipe[2];
        int referenceCommands[2];
        int referenceReplies[2];
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, commandSocket) != 0 || pipe(replyPipe) != 0 ||
            pipe(referenceCommands) != 0 || pipe(referenceReplies) != 0) {
            std::abort();
        }
        library = {commandSocket[1], replyPipe[1]};
        reference = {referenceCommands[0], referenceReplies[1]};
        libraryReplies = replyPipe[0];
        libraryCommands = commandSocket[0];
        referenceWrite = referenceCommands[1];
        referenceRead = referenceReplies[0];
        peer = std::thread([this] { serve(); });
        connectLink(libraryReplies, libraryCommands);
    }

    ~AnsweringPeer() {
        disconnectLink();
        close(libraryCommands);
        close(referenceWrite);
        peer.join();
        for (int fd : {library.commands, library.answers, reference.commands, reference.answers,
                       libraryReplies, referenceRead}) {
            close(fd);
        }
    }

    int referenceWriteEnd() const { return referenceWrite; }
    int referenceReadEnd() const { return referenceRead; }

private:
    void serve() {
        pollfd ends[2] = {{library.commands, POLLIN, 0}, {reference.commands, POLLIN, 0}};
        Channel channels[2] = {library, reference};
        int open = 2;
        char buffer[4096];
        while (open > 0 && poll(ends, 2, -1) > 0) {
            for (int i = 0; i < 2; i++) {
                if (ends[i].revents == 0) continue;
                ssize_t count = read(ends[i].fd, buffer, sizeof buffer);
                if (count <= 0) {
                    ends[i].fd = -1;
                    open--;
                    continue;
                }
                for (ssize_t at = 0; at < count; at++) {
                    if (buffer[at] == '\n' && write(channels[i].answers, ANSWER, sizeof ANSWER - 1) < 0)
                        std::abort();
                }
            }
        }
    }

    Channel library;
    Channel reference;
    int libraryReplies;
    int libraryCommands;
    int referenceWrite;
    int referenceRead;
    std::thread peer;
};

AnsweringPeer& answeringPeer() {
    static AnsweringPeer peer;
    return peer;
}

// Reads reply lines with reads of at most readSize bytes.
class LineReader {
public:
    LineReader(int from, std::size_t most) : fd(from), readSize(most) {}

    // The next line without its "\n".
    std::string next() {
        while (true) {
            const char* end = static_cast<const char*>(std::memchr(buffer + start, '\n', filled - start));
            if (end != nullptr) {
                std::string line(buffer + start, static_cast<std::size_t>(end - (buffer + start)));
                start = static_cast<std::size_t>(end - buffer) + 1;
                return line;
            }
            std::memmove(buffer, buffer + start, filled - start);
            filled -= start;
            start = 0;
            ssize_t count = read(fd, buffer + filled, std::min(readSize, sizeof buffer - filled));
            if (count <= 0) std::abort();
            filled += static_cast<std::size_t>(count);
        }
    }

private:
    int fd;
    std::size_t readSize;
    char buffer[4096];
    std::size_t start = 0;
    std::size_t filled = 0;
};

struct Click {
    double time;
    int modifiers;
    double x;
    double y;
};

Click referenceWait(int out, LineReader& replies) {
    if (write(out, COMMAND, sizeof COMMAND - 1) != sizeof COMMAND - 1) std::abort();
    Click click{};
    char window[32];
    std::string event = replies.next();
    if (std::sscanf(event.c_str(), "event:mouseClicked(\"%31[^\"]\", %lf, %d, %lf, %lf)", window, &click.time,
                    &click.modifiers, &click.x, &click.y) != 5) {
        std::abort();
    }
    if (replies.next().compare(0, 7, "result:") != 0) std::abort();
    return click;
}

void EventWait_corvanth(benchmark::State& state) {
    answeringPeer();
    for (auto _ : state) {
        GMouseEvent click(waitForEvent(MOUSE_EVENT));
        benchmark::DoNotOptimize(click.getX());
    }
    state.SetItemsProcessed(state.iterations());
}

// Both references read from the one reply pipe, each with a reader of its
// own: a wait reads its answer to the end, so no reader keeps bytes that
// belong to the other.
void EventWait_reference(benchmark::State& state, std::size_t readSize) {
    AnsweringPeer& peer = answeringPeer();
    LineReader replies(peer.referenceReadEnd(), readSize);
    for (auto _ : state) {
        Click click = referenceWait(peer.referenceWriteEnd(), replies);
        benchmark::DoNotOptimize(click.x);
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(EventWait_corvanth)->Name("EventWait/corvanth")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(EventWait_reference, byte_reads, 1)
    ->Name("EventWait/reference_byte_reads")
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(EventWait_reference, block_reads, 4096)
    ->Name("EventWait/reference_block_reads")
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
