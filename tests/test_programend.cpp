// The program's end against fake back ends over real pipes: a back end that
// ends by a signal or with a failure status before it has shown the
// program's last console text or drawing is reported once, and the program's
// status becomes a failure; so is one that did not take in the program's
// last output; the library's own SIGTERM and a console closed by the user
// are no failure. A back end blocked writing to the program still gets its
// last output, and one that stops taking commands ends the wait for a
// reply. Each fake is a shell script named java (or a program so named),
// first on the search path of a probe program run in a child process.
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/scratch_folder.h"
#include "support/standin_env.h"
#include "support/subprocess.h"
#include "support/text_lines.h"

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
        return runWith(scratch.path(), args);
    }

    // Runs the probe with its arguments against the back end named java in
    // the folder, in the scratch folder. A run still going after the time-out
    // is killed and reported as hung.
    ProcessResult runWith(const std::string& backEndFolder, const std::vector<std::string>& args) {
        std::vector<std::string> argv = {PROBE};
        argv.insert(argv.end(), args.begin(), args.end());
        ProcessOptions options;
        options.env = backEndEnvironment(backEndFolder, scratch.path());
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

// Whether lines holds a line beginning with each of the heads, in order.
bool holdsInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& heads) {
    std::size_t next = 0;
    for (const std::string& line : lines) {
        if (next < heads.size() && line.rfind(heads[next], 0) == 0) next++;
    }
    return next == heads.size();
}

// A back end that writes a timer's ticks with blocking writes, and reads
// commands only between them, is blocked writing once the program has been
// busy for a while without asking for events. At the end the program takes
// in the ticks while the back end takes in the final line and drawing, so
// all of them are shown.
TEST_F(ProgramEnd, ABackEndBlockedWritingStillGetsTheLastOutput) {
    ProcessResult result = runWith(TICKING_BACKEND_DIR, {"ticking", "return"});
    EXPECT_FALSE(result.hung);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(ScratchFolder::read(scratch.file("ticks.log")).rfind("input ended after ", 0), 0u)
        << ScratchFolder::read(scratch.file("ticks.log"));
    std::vector<std::string> received = linesOf(ScratchFolder::read(scratch.file("transcript")));
    EXPECT_TRUE(holdsInOrder(
        received, {"GTimer.startTimer(", "JBEConsole.print(\"final line\",false)", "JBEConsole.println()",
                   "GRect.create(", "GObject.setFilled(", "GObject.setFillColor("}))
        << ScratchFolder::read(scratch.file("transcript"));
}

// A back end that takes in the program's request, then closes its input
// (or its input and its output) and keeps running while the program does:
// the program's wait for the answer ends with the gone link's error, which
// the program can catch and report.
TEST_F(ProgramEnd, ABackEndThatStopsTakingCommandsEndsTheWaitForAReply) {
    struct Case {
        const char* name;
        const char* closes;
    };
    // Standard error goes too, so that the fake holds nothing of the run's
    // once the program has ended.
    const Case cases[] = {{"input", "exec 0<&- 2>&-"}, {"input and output", "exec 0<&- 1>&- 2>&-"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeBackEnd fake;
        fake.onPause =
            std::string(c.closes) + "; while kill -0 $PPID 2>/dev/null; do sleep 0.1; done; exit 0";
        ProcessResult result = run(fake, {"ask", "return"});
        EXPECT_FALSE(result.hung) << "the program still waited for the answer";
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.err, "getPipe: The back end has closed the link\n");
    }
}

// A back end that keeps running but stops reading, or reads so slowly that
// the end gives up waiting (a few seconds at most), leaves the program's
// last output unread: the program says so once and ends with a failure
// status.
TEST_F(ProgramEnd, OutputLeftUnreadAtTheEndIsReportedAndFailsTheProgram) {
    struct Case {
        const char* name;
        std::string body;
        std::vector<std::string> args;
    };
    // Each lives on while the program runs, and holds nothing of the run's
    // once the program has ended.
    const std::string whileTheProgramRuns = "while kill -0 $PPID; do sleep 0.1; done";
    const Case cases[] = {
        {"stops reading after the first line",
         "exec 2>/dev/null; while IFS= read -r line; do case \"$line\" in JBEConsole.println*) break ;; "
         "esac; "
         "done; " +
             whileTheProgramRuns,
         {"console", "return"}},
        {"reads a line every 50 ms",
         "exec 2>/dev/null; while IFS= read -r line && kill -0 $PPID; do sleep 0.05; done",
         {"many", "return"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeBackEnd fake;
        fake.body = c.body;
        ProcessResult result = run(fake, c.args);
        EXPECT_FALSE(result.hung);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, "ending_probe: The back end did not take in the program's last console text\n");
    }
}

// A program that ignores SIGCHLD, or reaps its children itself, keeps its
// setting, and a back end killed once it has read the last console line is
// still found gone and reported: with its signal when the library could reap
// it, without when the program's setting took its status. A back end that
// ends well is no failure whatever the setting.
TEST_F(ProgramEnd, AProgramsOwnSigchldHandlingStillFindsABackEndThatDied) {
    FakeBackEnd killed;
    killed.body =
        "n=0; while IFS= read -r line; do case \"$line\" in JBEConsole.println*) n=$((n+1)); "
        "if [ $n -eq 2 ]; then kill -KILL $$; fi ;; esac; done";
    struct Case {
        const char* children;
        std::string message;
    };
    const Case cases[] = {
        {"default",
         "ending_probe: The back end ended with signal 9 before it showed the program's last console "
         "text\n"},
        {"ignore", "ending_probe: The back end ended before it showed the program's last console text\n"},
        {"reap", "ending_probe: The back end ended before it showed the program's last console text\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.children);
        ProcessResult result = run(killed, {"console", "awaitEnd", c.children});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, c.message);

        ProcessResult clean = run(FakeBackEnd(), {"both", "return", c.children});
        EXPECT_EQ(clean.exitCode, 0);
        EXPECT_EQ(clean.err, "");
    }
}

// A program's own static object, destroyed at exit after the library's
// statics, prints while the back end is blocked writing ticks: the write
// takes in the ticks as at any other time, and everything is shown.
TEST_F(ProgramEnd, APrintAtExitWhileTheBackEndIsBlockedWritingIsShown) {
    ProcessResult result = runWith(TICKING_BACKEND_DIR, {"tickingAtExit", "return"});
    EXPECT_FALSE(result.hung);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
    std::vector<std::string> received = linesOf(ScratchFolder::read(scratch.file("transcript")));
    EXPECT_TRUE(holdsInOrder(received, {"GTimer.startTimer(", "JBEConsole.print(\"last line at exit\",false)",
                                        "JBEConsole.println()"}));
}

}  // namespace
