// The link's write path, and the read's watch on the command channel. A back
// end that writes a flood of events while the program writes its commands
// must never leave both processes blocked in their writes, and every event
// and command crosses in order: end to end against a fake back end that
// floods on cue, and line for line through the link seam on a channel made
// as the link makes it for a back end (a socket pair for the commands, a
// pipe for the replies). A back end that has gone never ends the program by
// SIGPIPE, and the program's own SIGPIPE stays as it was. A back end that
// closes the command channel ends a wait for its reply; a slow one is still
// waited for.

#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "private/link.h"
#include "support/error_message.h"
#include "support/scratch_folder.h"
#include "support/sigpipe_state.h"
#include "support/standin_env.h"
#include "support/subprocess.h"
#include "support/text_lines.h"

using namespace corvanth_detail;

namespace {

const long BURST = 50000;

struct FloodCase {
    const char* name;
    const char* cue;   // the command after which the back end floods
    int printedLines;  // console lines the program prints after opening its window
};

void PrintTo(const FloodCase& flood, std::ostream* out) {
    *out << flood.name;
}

class FloodingBackEnd : public ::testing::TestWithParam<FloodCase> {
protected:
    ProcessResult runProbe(const FloodCase& flood) {
        ProcessOptions options;
        options.env = backEndEnvironment(FLOOD_BACKEND_DIR, scratch.path());
        options.env.insert(options.env.end(),
                           {std::string("FLOOD_CUE=") + flood.cue, "FLOOD_EVENTS=" + std::to_string(BURST),
                            "FLOOD_TRANSCRIPT=" + transcriptPath()});
        options.cwd = scratch.path();
        // Far longer than the run takes, even under the sanitizers: a run
        // still going then is the two processes blocked in their writes.
        options.timeoutSeconds = 90;
        return runProcess({FLOOD_PROBE_PATH, std::to_string(flood.printedLines)}, options);
    }

    std::string transcriptPath() const { return scratch.file("transcript"); }

    ScratchFolder scratch{"corvanth-flood"};
};

// Where the commands' order is checked: the window's own close and delete,
// then one pair for each further closing of the window that is gone.
void expectClosingPairs(const std::vector<std::string>& commands, std::size_t from,
                        const std::string& window) {
    ASSERT_LE(from + 2 * BURST, commands.size());
    EXPECT_EQ(commands[from], "GWindow.close(\"" + window + "\")");
    EXPECT_EQ(commands[from + 1], "GWindow.delete(\"" + window + "\")");
    long misplaced = 0;
    for (std::size_t i = from + 2; i < from + 2 * BURST; i += 2) {
        if (commands[i] != "GWindow.close(\"0x0\")" || commands[i + 1] != "GWindow.delete(\"0x0\")")
            misplaced++;
    }
    EXPECT_EQ(misplaced, 0);
}

TEST_P(FloodingBackEnd, EveryEventArrivesAndEveryCommandGoesOutInOrder) {
    const FloodCase& flood = GetParam();
    ProcessResult result = runProbe(flood);
    ASSERT_FALSE(result.hung) << "the program and the back end blocked each other";
    EXPECT_EQ(result.exitCode, 0) << result.err;

    std::vector<std::string> commands = linesOf(ScratchFolder::read(transcriptPath()));
    std::size_t create = 0;
    while (create < commands.size() && commands[create].rfind("GWindow.create(", 0) != 0) create++;
    ASSERT_LT(create, commands.size());
    const std::string& createLine = commands[create];
    std::string window = createLine.substr(16, createLine.find('"', 16) - 16);

    // After the window's own set-up: the printed lines, then the wait, then
    // the closings it brought.
    std::size_t at = create + 1;
    while (at < commands.size() && commands[at].rfind("GWindow.", 0) == 0) at++;
    for (int i = 0; i < flood.printedLines; i++, at += 2) {
        ASSERT_LT(at + 1, commands.size());
        ASSERT_EQ(commands[at], "JBEConsole.print(\"line " + std::to_string(i) + "\",false)");
        ASSERT_EQ(commands[at + 1], "JBEConsole.println()");
    }
    ASSERT_LT(at, commands.size());
    EXPECT_EQ(commands[at], "GEvent.waitForEvent(" + std::to_string(0x80) + ")");
    expectClosingPairs(commands, at + 1, window);
    std::vector<std::string> tail(commands.begin() + static_cast<long>(at + 1 + 2 * BURST), commands.end());
    std::vector<std::string> expectedTail = {
        "GEvent.getNextEvent(" + std::to_string(0x80) + ")",
        "JBEConsole.print(\"first closes the window 1\",false)",
        "JBEConsole.println()",
        "JBEConsole.print(\"events " + std::to_string(BURST) + "\",false)",
        "JBEConsole.println()",
    };
    EXPECT_EQ(tail, expectedTail);
}

INSTANTIATE_TEST_SUITE_P(Link, FloodingBackEnd,
                         ::testing::Values(FloodCase{"WhileAReplyIsAwaited", "GEvent.waitForEvent", 0},
                                           FloodCase{"WhileTheProgramPrints", "GWindow.create", 20000}),
                         [](const ::testing::TestParamInfo<FloodCase>& flood) { return flood.param.name; });

// The back end's ends of a link made as the link makes it for a back end,
// connected through the seam for the life of the object.
class SeamChannel {
public:
    SeamChannel() {
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, commands) != 0 || pipe(replies) != 0) std::abort();
        connectLink(replies[0], commands[0]);
    }
    ~SeamChannel() {
        disconnectLink();
        for (int fd : {commands[0], commands[1], replies[0], replies[1]}) {
            if (fd >= 0) close(fd);
        }
    }
    SeamChannel(const SeamChannel&) = delete;
    SeamChannel& operator=(const SeamChannel&) = delete;

    int commandsIn() const { return commands[1]; }
    int repliesOut() const { return replies[1]; }
    void closeCommandsIn() {
        close(commands[1]);
        commands[1] = -1;
    }

private:
    int commands[2];
    int replies[2];
};

std::string readToEnd(int fd) {
    std::string text;
    char block[65536];
    for (ssize_t count; (count = read(fd, block, sizeof block)) > 0;)
        text.append(block, static_cast<size_t>(count));
    return text;
}

// The back end writes all its reply lines before it reads a single command,
// more than either direction holds, while the program writes commands: the
// program's writes take the replies in, and getPipe then returns every one
// in order, after which the back end has every command in order. Runs in a
// child with an alarm, so that a deadlock fails instead of hanging.
TEST(LinkSeamWrite, AWriteThatWouldBlockTakesInTheRepliesInOrder) {
    const int COUNT = 30000;
    ChildOutcome outcome = runInChild([&](std::string& report) {
        alarm(60);
        SeamChannel channel;
        std::string replies;
        std::string expectedCommands;
        for (int i = 0; i < COUNT; i++) {
            replies += "event:timerTicked(\"0x" + std::to_string(i) + "\", 1)\n";
            expectedCommands += "GWindow.repaint(\"0x" + std::to_string(i) + "\")\n";
        }
        std::string received;
        std::thread backEnd([&] {
            std::size_t done = 0;
            while (done < replies.size()) {
                ssize_t count = write(channel.repliesOut(), replies.data() + done, replies.size() - done);
                if (count <= 0) std::abort();
                done += static_cast<std::size_t>(count);
            }
            received = readToEnd(channel.commandsIn());
        });
        for (int i = 0; i < COUNT; i++) putPipe("GWindow.repaint(\"0x" + std::to_string(i) + "\")");
        int outOfOrder = 0;
        for (int i = 0; i < COUNT; i++) {
            if (getPipe() != "event:timerTicked(\"0x" + std::to_string(i) + "\", 1)") outOfOrder++;
        }
        LinkState link = currentLink();
        disconnectLink();
        shutdown(link.toBackEnd, SHUT_WR);
        backEnd.join();
        report += "replies out of order " + std::to_string(outOfOrder) + "|";
        report += received == expectedCommands ? "commands in order" : "commands differ";
    });
    EXPECT_EQ(outcome.status, 0) << "a status of 14 is the alarm: the writes blocked each other";
    EXPECT_EQ(outcome.report, "replies out of order 0|commands in order");
}

// A back end that has gone raises; it never ends the program by SIGPIPE,
// whether the program holds SIGPIPE back or not, and leaves the program's
// mask and pending signals as they were. The program's own write to a broken
// pipe still ends it by SIGPIPE.
TEST(LinkSeamWrite, ABackEndThatHasGoneLeavesTheProgramsSigpipeAsItWas) {
    struct Case {
        const char* name;
        bool heldBack;
        bool pendingBefore;
        std::string state;
    };
    const Case cases[] = {
        {"SIGPIPE not held back", false, false, "unblocked|not pending|"},
        {"held back", true, false, "blocked|not pending|"},
        {"held back and pending", true, true, "blocked|pending|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChildOutcome outcome = runInChild([&](std::string& report) {
            signal(SIGPIPE, SIG_DFL);
            sigset_t pipeSignal;
            sigemptyset(&pipeSignal);
            sigaddset(&pipeSignal, SIGPIPE);
            if (c.heldBack) pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
            if (c.pendingBefore) raise(SIGPIPE);
            SeamChannel channel;
            channel.closeCommandsIn();
            report += errorMessageOf([] { putPipe("JBEConsole.println()"); }) + "|";
            report += sigpipeState();
            const timespec noWait = {0, 0};
            sigtimedwait(&pipeSignal, nullptr, &noWait);
        });
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.report, "putPipe: The back end has closed the link|" + c.state);
    }
    ChildOutcome own = runInChild([](std::string&) {
        signal(SIGPIPE, SIG_DFL);
        SeamChannel channel;
        channel.closeCommandsIn();
        errorMessageOf([] { putPipe("JBEConsole.println()"); });
        int ends[2];
        if (pipe(ends) != 0) _exit(2);
        close(ends[0]);
        if (write(ends[1], "x", 1) < 0) _exit(3);
    });
    EXPECT_TRUE(WIFSIGNALED(own.status) && WTERMSIG(own.status) == SIGPIPE);
}

// The read waits for a back end that is slow to answer, but not for one
// that has closed the command channel (it takes no more commands, so no
// answer can come), though its output stays open: what it wrote before
// still comes first, then the read raises. Each case runs in a child with an
// alarm, so that a read that waits for ever fails instead of hanging.
TEST(LinkSeamRead, AReadEndsOnceTheBackEndHasClosedTheCommandChannel) {
    struct Case {
        const char* name;
        std::string before;  // written before the back end acts
        std::string late;    // written 100 ms later, before it closes the command channel
        std::string report;
    };
    const std::string closed = "getPipe: The back end has closed the link";
    const Case cases[] = {
        {"closed with nothing written", "", "", closed},
        {"closed after a whole line", "result:ok\n", "", "[result:ok]" + closed},
        {"closed in the middle of a line", "result:o", "", closed},
        {"slow to answer", "", "result:late\n", "[result:late]" + closed},
        {"slow to end its line", "result:la", "te\n", "[result:late]" + closed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChildOutcome outcome = runInChild([&](std::string& report) {
            alarm(10);
            SeamChannel channel;
            if (!c.before.empty() &&
                write(channel.repliesOut(), c.before.data(), c.before.size()) != ssize_t(c.before.size()))
                _exit(3);
            std::thread backEnd([&] {
                usleep(100000);
                if (write(channel.repliesOut(), c.late.data(), c.late.size()) != ssize_t(c.late.size()))
                    _exit(3);
                usleep(100000);
                channel.closeCommandsIn();
            });
            report += errorMessageOf([&] {
                while (true) report += "[" + getPipe() + "]";
            });
            backEnd.join();
        });
        EXPECT_EQ(outcome.status, 0) << "a status of 14 is the alarm: the read waited for ever";
        EXPECT_EQ(outcome.report, c.report);
    }
}

}  // namespace
