// The program's end against fake back ends over real pipes: a back end that
// ends by a signal or with a failure status before it has shown the
// program's last console text or drawing is reported once, and the program's
// status becomes a failure; the library's own SIGTERM and a console closed by
// the user are no failure. Each fake is a shell script named java, first on
// the search path of a probe program run in a child process.
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/scratch_folder.h"
#include "support/subprocess.h"

namespace {

const std::string PROBE = ENDING_PROBE_PATH;

const std::string BANNER =
    "\n***\n*** CORVANTH C++ LIBRARY (DREVANNE VERSION)\n"
    "*** Prematurely exiting program because console window was closed.\n***\n\n";

// What a fake back end does: on a pause command, on a console read, and once
// its input has ended. Each is a shell command; it answers every status
// command "ok" and otherwise reads on. A body of its own replaces all that.
struct FakeBackEnd {
    std::string onPause = "echo result:ok";
    std::string onGetLine = "echo result:typed";
    std::string atEnd = "exit 0";
    std::string body;
};

class ProgramEnd : public ::testing::Test {
protected:
    // Runs the probe with its arguments against the fake back end.
    ProcessResult run(const FakeBackEnd& fake, const std::vector<std::string>& args) {
        std::string script = !fake.body.empty() ? "#!/bin/sh\n" + fake.body + "\n"
                                                : "#!/bin/sh\n"
                                                  "while IFS= read -r line; do\n"
                                                  "  case \"$line\" in\n"
                                                  "    GTimer.pause*) " +
                                                      fake.onPause +
                                                      " ;;\n"
                                                      "    JBEConsole.getLine*) " +
                                                      fake.onGetLine +
                                                      " ;;\n"
                                                      "  esac\n"
                                                      "done\n" +
                                                      fake.atEnd + "\n";
        std::string java = scratch.write("java", script);
        chmod(java.c_str(), 0755);
        std::vector<std::string> argv = {PROBE};
        argv.insert(argv.end(), args.begin(), args.end());
        ProcessOptions options;
        options.env = {"PATH=" + scratch.path() + ":" + std::getenv("PATH"), "HOME=" + scratch.path(),
                       "NOCONSOLE", "JBETRACE", "CPPFONT"};
        options.cwd = scratch.path();
        options.timeoutSeconds = 20;
        return runProcess(argv, options);
    }

    ScratchFolder scratch{"corvanth-programend"};
};

// A back end that takes in everything and then ends badly: what the report
// names follows what the program sent last, and each way out reports it.
TEST_F(ProgramEnd, ABackEndThatEndsBadlyIsReportedOnceAndFailsTheProgram) {
    struct Case {
        std::vector<std::string> args;
        std::string atEnd;
        std::string message;
    };
    const std::string prefix = "ending_probe: The back end ended with ";
    const Case cases[] = {
        {{"console", "return"},
         "kill -KILL $$",
         prefix + "signal 9 before it showed the program's last console text\n"},
        {{"drawing", "return"},
         "kill -SEGV $$",
         prefix + "signal 11 before it showed the program's last drawing\n"},
        {{"both", "exit"},
         "exit 3",
         prefix + "status 3 before it showed the program's last console text and drawing\n"},
        {{"drawing", "exitGraphics"},
         "kill -SEGV $$",
         prefix + "signal 11 before it showed the program's last drawing\n"},
    };
    for (const Case& c : cases) {
        FakeBackEnd fake;
        fake.atEnd = c.atEnd;
        ProcessResult result = run(fake, c.args);
        std::string what = c.args[0] + " " + c.args[1];
        EXPECT_EQ(result.exitCode, 1) << what;
        EXPECT_EQ(result.err, c.message) << what;
    }
}

// The crash reporter's end reports it too; the program still dies by the
// abort that ends a crash (so the suite's name keeps it out of the
// sanitizer build).
using CrashProgramEnd = ProgramEnd;

TEST_F(CrashProgramEnd, TheCrashReportersEndReportsABackEndThatEndedBadly) {
    FakeBackEnd fake;
    fake.atEnd = "kill -SEGV $$";
    ProcessResult result = run(fake, {"drawing", "crash"});
    EXPECT_EQ(result.signal, SIGABRT);
    EXPECT_EQ(result.err,
              "ending_probe: The back end ended with signal 11 before it showed the program's last console "
              "text and "
              "drawing\n");
}

// A back end that ends well, or badly with nothing of the program's left to
// show (its last command was answered), is no failure.
TEST_F(ProgramEnd, ABackEndWithNothingLeftToShowIsNoFailure) {
    FakeBackEnd clean;
    ProcessResult result = run(clean, {"both", "return"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");

    FakeBackEnd answeredThenCrashed;
    answeredThenCrashed.atEnd = "kill -SEGV $$";
    result = run(answeredThenCrashed, {"read"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
}

// A back end gone with commands unread says so once, in words true to what
// was lost. This one reads nothing, and goes once the program has written
// its drawing.
TEST_F(ProgramEnd, DrawingLostToAGoneBackEndIsCalledDrawing) {
    FakeBackEnd fake;
    fake.body = "while [ ! -e written ]; do sleep 0.01; done; exit 0";
    ProcessResult result = run(fake, {"drawing", "mark"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "ending_probe: The back end has gone: drawing commands were lost\n");
}

// The library's own SIGTERM, sent when the console is closed during a read,
// is no failure: the banner, and status 0.
TEST_F(ProgramEnd, TheLibrarysOwnSigtermIsNoFailure) {
    FakeBackEnd fake;
    fake.onGetLine = "echo event:consoleWindowClosed";
    ProcessResult result = run(fake, {"read"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, BANNER);
}

// A back end that quits right after its console was closed, while console
// text waits, ends the program with the banner alone and status 0.
TEST_F(ProgramEnd, AConsoleClosedWhileTextWaitsEndsWithStatusZero) {
    FakeBackEnd fake;
    fake.onPause = "echo event:consoleWindowClosed; exit 0";
    for (int run_ = 0; run_ < 5; run_++) {
        ProcessResult result = run(fake, {"pause"});
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.err, BANNER);
    }
}

}  // namespace
