// The console exercise, run as the real executable against a back end that
// fails: each run makes the stand-in fail at another point of the exchange,
// and every run must end on its own, promptly, without a signal, saying why
// when it fails, and must not leave the back end running.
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

// A failing back end ends a run within this many seconds, or it has hung.
const double TIMEOUT_SECONDS = 10;

const char* const TYPED = "in.txt\n";
const char* const FILE_TEXT = "one\ntwo\n";
const std::string INPUT_ENDED = "ReverseFile: the input ended before a file could be opened\n";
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
    EXPECT_TRUE(endsWithin(run.backEnd, std::chrono::seconds(2))) << "the back end outlived the program";
}

// How a faulty run must end.
struct Ending {
    int exitCode;
    std::string err;      // on the program's real standard error
    std::string console;  // what the console window showed
    bool terminated;      // the back end was ended by SIGTERM
};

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

    BackEndRun run(const std::string& script) {
        return session.run({REVERSEFILE_PATH}, TYPED, script);
    }

    void expectEndings(const std::vector<Fault>& faults) {
        for (const Fault& fault : faults) {
            SCOPED_TRACE(fault.name);
            BackEndRun result = run(fault.script);
            expectAnOrderlyEnd(result);
            EXPECT_EQ(result.process.exitCode, fault.ending.exitCode);
            EXPECT_EQ(result.process.err, fault.ending.err);
            EXPECT_EQ(result.console, fault.ending.console);
            EXPECT_EQ(result.terminated, fault.ending.terminated);
        }
    }

    StandInSession session;
};

}  // namespace

// The back end ends, without a word, after each command of a clean run in
// turn (and before the first). Until the typed line has been asked for, the
// read fails and the exercise says so on the real standard error; after
// that, the rest of the output has nowhere to go, and the exercise ends as
// it would have.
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
        BackEndRun result = run(n == 0 ? "@start\n@exit 0\n" : "@command " + std::to_string(n) + "\n@exit 0\n");
        expectAnOrderlyEnd(result);
        EXPECT_EQ(result.commands, Lines(clean.commands.begin(), clean.commands.begin() + n));
        EXPECT_EQ(CLEAN_CONSOLE.compare(0, result.console.size(), result.console), 0) << result.console;
        bool answered = n > readNumber;
        EXPECT_EQ(result.process.exitCode, answered ? 0 : 1);
        EXPECT_EQ(result.process.err, answered ? "" : INPUT_ENDED);
    }
}

// The reply to the console read is replaced by an error line, a malformed
// event line, a notice, or a line cut off by the back end's end. A read that
// fails ends the exercise with its message: on the console while the back
// end still runs, on the real standard error once it has gone.
TEST_F(FaultSweep, TheReplyToTheConsoleReadGoesWrong) {
    const std::string atRead = "@prefix JBEConsole.getLine(\n";
    // A faulty line comes last in its rule: a line after it would never be
    // read, and the back end could find the program gone while it writes it.
    const Ending failedRead = {1, "", BEFORE_READ + INPUT_ENDED, false};
    // A line sent early, after the first command, is what the console read
    // finds; the read itself gets no answer (a rule without replies), so that
    // the back end is still reading commands when the exercise reports the
    // failure.
    const std::string early = "@command 1\n";
    const std::string readUnanswered = atRead;
    const Ending goneAtRead = {1, INPUT_ENDED, BEFORE_READ, false};
    const Ending readAsUsual = {0, "", BEFORE_READ + "two\none\n", false};
    const std::vector<Fault> faults = {
        {"error line", atRead + "error:Bad window\n", failedRead},
        {"error line without a text", atRead + "error:\n", failedRead},
        {"Error line", atRead + "Error: bad\n", failedRead},
        {"bare Error", atRead + "Error\n", failedRead},
        {"error line after an acknowledgement", atRead + "result:___jbe___ack___\nerror:late\n", failedRead},
        {"error line sent early", early + "error:early\n" + readUnanswered, failedRead},

        {"event without a comma", atRead + "event:timerTicked(\"0x1\" 5)\n", failedRead},
        {"event cut short", atRead + "event:mouseClicked(\n", failedRead},
        {"event with a word for a number", atRead + "event:keyTyped(\"0x1\", 1, 0, x, 65)\n",
         failedRead},
        {"event with an open string", atRead + "event:windowResized(\"0x1, 5)\n", failedRead},
        {"malformed event sent early", early + "event:timerTicked(\n" + readUnanswered, failedRead},
        {"event without a name", atRead + "event:\nresult:in.txt\n", readAsUsual},
        {"event of no known name", atRead + "event:mouseWheel(((\nresult:in.txt\n", readAsUsual},

        {"console window closed", atRead + "event:consoleWindowClosed\n", {0, BANNER, BEFORE_READ, true}},
        {"last window closed", atRead + "event:lastWindowClosed\n", {0, "", BEFORE_READ, false}},

        {"reply without a line end", atRead + "@unended result:in.txt\n@exit 0\n", goneAtRead},
        {"event without a line end", atRead + "@unended event:timerTicked(\"0x1\", 5)\n@exit 0\n", goneAtRead},
        {"early reply without a line end", early + "@unended result:ok\n@exit 0\n", {1, INPUT_ENDED, "", false}},
    };
    expectEndings(faults);
}

// The back end answers the console read with a line of 10 MB. The line is
// read one byte per read call, so this run takes seconds, not milliseconds.
TEST_F(FaultSweep, TheReplyToTheConsoleReadIsTenMegabytesLong) {
    session.setTimeout(120);
    const std::string huge(10 * 1024 * 1024, 'x');
    const std::vector<Fault> faults = {
        {"10 MB result line", "@prefix JBEConsole.getLine(\nresult:" + huge + "\n",
         {1, "", BEFORE_READ + INPUT_ENDED, false}},
    };
    expectEndings(faults);
}
