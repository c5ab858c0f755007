// The console exercise, run as the real executable against a back end that
// fails: each run makes the stand-in fail at another point of the exchange,
// and every run must end on its own, promptly, without a signal, saying why
// when it fails, and must not leave the back end running.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/standin.h"

namespace {

using Lines = std::vector<std::string>;

// A failing back end ends a run within this many seconds, or it has hung: a
// run takes a second or two, and a hung one for ever.
const double TIMEOUT_SECONDS = 60;

const char* const TYPED = "in.txt\n";
const char* const FILE_TEXT = "one\ntwo\n";
// What the exercise says when its console read fails, with the reason.
std::string readFailed(const std::string& reason) {
    return "ReverseFile: the input failed before a file could be opened: " + reason + "\n";
}
const std::string LINK_CLOSED = readFailed("getPipe: The back end has closed the link");
// The console read's own command can find the back end gone, too.
const std::string LINK_CLOSED_AT_SEND = readFailed("putPipe: The back end has closed the link");
const std::string OUTPUT_LOST = "ReverseFile: The back end has gone: console output was lost\n";
const std::string BEFORE_READ = "testing\nInput file: ";
const std::string BANNER =
    "\n***\n*** CORVANTH C++ LIBRARY (DREVANNE VERSION)\n"
    "*** Prematurely exiting program because console window was closed.\n***\n\n";
const std::string CLEAN_CONSOLE = BEFORE_READ + "in.txt\ntwo\none\n";

// Whether the process has ended; a zombie that nobody has reaped yet counts.
bool hasEnded(pid_t pid) {
    if (kill(pid, 0) != 0) return errno == ESRCH;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string field;
    for (int i = 0; i < 3 && stat >> field; i++) {
    }
    return field == "Z";
}

bool endsWithin(pid_t pid, std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!hasEnded(pid)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// What every run must show, whatever its fault: it ended by itself, by no
// signal, wrote nothing to its own standard output, and its back end has gone.
void expectAnOrderlyEnd(const BackEndRun& run) {
    EXPECT_FALSE(run.process.hung) << "the program hung and was killed";
    EXPECT_EQ(run.process.signal, 0) << run.process.err;
    EXPECT_EQ(run.process.out, "");
    ASSERT_NE(run.backEnd, 0) << "the back end never ran";
    EXPECT_TRUE(endsWithin(run.backEnd, std::chrono::seconds(30))) << "the back end outlived the program";
}

// How a faulty run must end.
struct Ending {
    int exitCode;
    std::string err;      // on the program's real standard error
    std::string console;  // what the console window showed
    bool terminated;      // the back end was ended by SIGTERM
};

// The program's standard error without the line that reports lost console
// output, and whether that line was there. A back end that ends on its own
// may have read commands into its own buffer, where their loss can't be
// seen, or may have left them in the pipe, where it can; which one happens
// depends on timing.
std::string withoutLossReport(std::string err, bool& reported) {
    std::string::size_type at = err.find(OUTPUT_LOST);
    reported = at != std::string::npos;
    if (reported) err.erase(at, OUTPUT_LOST.size());
    return err;
}

struct Fault {
    const char* name;
    std::string script;  // the stand-in's script
    Ending ending;
};

class FaultSweep : public ::testing::Test {
protected:
    void SetUp() override {
        session.write("in.txt", FILE_TEXT);
        session.setTimeout(TIMEOUT_SECONDS);
    }

    BackEndRun run(const std::string& script) { return session.run({REVERSEFILE_PATH}, TYPED, script); }

    void expectEndings(const std::vector<Fault>& faults) {
        for (const Fault& fault : faults) {
            SCOPED_TRACE(fault.name);
            BackEndRun result = run(fault.script);
            expectAnOrderlyEnd(result);
            EXPECT_EQ(result.process.exitCode, fault.ending.exitCode);
            bool lossReported = false;
            EXPECT_EQ(withoutLossReport(result.process.err, lossReported), fault.ending.err);
            if (lossReported) {
                EXPECT_EQ(result.process.exitCode, 1);
            }
            EXPECT_EQ(result.console, fault.ending.console);
            EXPECT_EQ(result.terminated, fault.ending.terminated);
        }
    }

    StandInSession session;
};

}  // namespace

// The back end ends, without a word, after each command of a clean run in
// turn (and before the first). Until the typed line has been asked for, the
// read fails and the exercise says why on the real standard error; after
// that, the rest of the output has nowhere to go, and the exercise ends as
// it would have, unless it finds its output lost.
TEST_F(FaultSweep, TheBackEndEndsAfterEachCommand) {
    BackEndRun clean = run("");
    expectAnOrderlyEnd(clean);
    ASSERT_EQ(clean.process.exitCode, 0);
    ASSERT_EQ(clean.console, CLEAN_CONSOLE);
    auto getLine = std::find(clean.commands.begin(), clean.commands.end(), "JBEConsole.getLine()");
    ASSERT_NE(getLine, clean.commands.end());
    // The number of the console read's command, the first being 1.
    Lines::size_type readNumber = static_cast<Lines::size_type>(getLine - clean.commands.begin()) + 1;

    for (Lines::size_type n = 0; n <= clean.commands.size(); n++) {
        SCOPED_TRACE("ends after command " + std::to_string(n));
        BackEndRun result =
            run(n == 0 ? "@start\n@exit 0\n" : "@command " + std::to_string(n) + "\n@exit 0\n");
        expectAnOrderlyEnd(result);
        EXPECT_EQ(result.commands, Lines(clean.commands.begin(), clean.commands.begin() + n));
        EXPECT_EQ(CLEAN_CONSOLE.compare(0, result.console.size(), result.console), 0) << result.console;
        bool answered = n > readNumber;
        bool lossReported = false;
        std::string err = withoutLossReport(result.process.err, lossReported);
        if (answered) {
            EXPECT_EQ(err, "");
            EXPECT_EQ(result.process.exitCode, lossReported ? 1 : 0);
            if (n == clean.commands.size()) {
                EXPECT_FALSE(lossReported);
            }
        } else {
            EXPECT_TRUE(err == LINK_CLOSED || err == LINK_CLOSED_AT_SEND) << err;
            EXPECT_EQ(result.process.exitCode, 1);
        }
    }
}

// The back end ends once it has answered the console read, and the exercise
// goes on printing a long file: its output is lost, it says so once on its
// own standard error, and it ends with a failure status.
TEST_F(FaultSweep, OutputLostAfterTheConsoleReadIsReported) {
    std::string text;
    for (int i = 0; i < 20000; i++) text += "line " + std::to_string(i) + "\n";
    session.write("in.txt", text);
    BackEndRun result = run("@prefix JBEConsole.getLine(\nresult:in.txt\n@exit 0\n");
    expectAnOrderlyEnd(result);
    EXPECT_EQ(result.process.err, OUTPUT_LOST);
    EXPECT_EQ(result.process.exitCode, 1);
    EXPECT_EQ(result.console, BEFORE_READ);
}

// The reply to the console read is replaced by an error line, a malformed
// event line, a notice, or a line cut off by the back end's end. A read that
// fails ends the exercise with its message: on the console while the back
// end still runs, on the real standard error once it has gone.
TEST_F(FaultSweep, TheReplyToTheConsoleReadGoesWrong) {
    const std::string atRead = "@prefix JBEConsole.getLine(\n";
    // A faulty line comes last in its rule: a line after it would never be
    // read, and the back end could find the program gone while it writes it.
    // The exercise shows why the read failed on the console, which is still
    // there.
    auto failedRead = [](const std::string& reason) {
        return Ending{1, "", BEFORE_READ + readFailed(reason), false};
    };
    const std::string badComma = "TokenScanner: Found \"5\" when expecting \",\"";
    const std::string nothingForComma = "TokenScanner: Found \"\" when expecting \",\"";
    // A line sent early, after the first command, is what the console read
    // finds; the read itself gets no answer (a rule without replies), so that
    // the back end is still reading commands when the exercise reports the
    // failure.
    const std::string early = "@command 1\n";
    const std::string readUnanswered = atRead;
    const Ending goneAtRead = {1, LINK_CLOSED, BEFORE_READ, false};
    const Ending readAsUsual = {0, "", BEFORE_READ + "two\none\n", false};
    const std::vector<Fault> faults = {
        {"error line", atRead + "error:Bad window\n", failedRead("Java backend: Bad window")},
        {"error line without a text", atRead + "error:\n", failedRead("Java backend: ")},
        {"Error line", atRead + "Error: bad\n", failedRead("Java backend:  bad")},
        {"bare Error", atRead + "Error\n", failedRead("Java backend: ")},
        {"error line after an acknowledgement", atRead + "result:___jbe___ack___\nerror:late\n",
         failedRead("Java backend: late")},
        {"error line sent early", early + "error:early\n" + readUnanswered,
         failedRead("Java backend: early")},

        {"event without a comma", atRead + "event:timerTicked(\"0x1\" 5)\n", failedRead(badComma)},
        {"event cut short", atRead + "event:mouseClicked(\n", failedRead(nothingForComma)},
        {"event with a word for a number", atRead + "event:keyTyped(\"0x1\", 1, 0, x, 65)\n",
         failedRead("stringToInteger: Illegal integer format (x)")},
        {"event with an open string", atRead + "event:windowResized(\"0x1, 5)\n",
         failedRead("TokenScanner: found unterminated string")},
        {"malformed event sent early", early + "event:timerTicked(\n" + readUnanswered,
         failedRead(nothingForComma)},
        {"event without a name", atRead + "event:\nresult:in.txt\n", readAsUsual},
        {"event of no known name", atRead + "event:mouseWheel(((\nresult:in.txt\n", readAsUsual},
        {"typed line too long", atRead + "result:" + std::string(1023, 'x') + "\n",
         failedRead("ConsoleStreamBuf: String too long")},

        {"console window closed", atRead + "event:consoleWindowClosed\n", {0, BANNER, BEFORE_READ, true}},
        {"last window closed", atRead + "event:lastWindowClosed\n", {0, "", BEFORE_READ, false}},

        {"reply without a line end", atRead + "@unended result:in.txt\n@exit 0\n", goneAtRead},
        {"event without a line end", atRead + "@unended event:timerTicked(\"0x1\", 5)\n@exit 0\n",
         goneAtRead},
        {"early reply without a line end",
         early + "@unended result:ok\n@exit 0\n",
         {1, LINK_CLOSED, "", false}},
    };
    expectEndings(faults);
}

// The back end answers the console read with a line longer than the reply
// channel, a pipe, holds: it blocks writing the line until the program has
// read the start, and the program reads it to its end before the console
// read refuses it as too long, as it refuses any line past its limit.
TEST_F(FaultSweep, TheReplyToTheConsoleReadIsLongerThanThePipeHolds) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    int capacity = fcntl(ends[0], F_GETPIPE_SZ);
    close(ends[0]);
    close(ends[1]);
    ASSERT_GT(capacity, 0);
    const std::string longer(static_cast<std::string::size_type>(capacity) + 1, 'x');
    const std::vector<Fault> faults = {
        {"result line longer than the pipe holds",
         "@prefix JBEConsole.getLine(\nresult:" + longer + "\n",
         {1, "", BEFORE_READ + readFailed("ConsoleStreamBuf: String too long"), false}},
    };
    expectEndings(faults);
}
