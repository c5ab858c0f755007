// The program's end against fake back ends over real pipes: a back end that
// ends by a signal or with a failure status before it has shown the
// program's last console text, drawing or other output is reported once, and
// the program's status becomes a failure, whatever the program does with
// SIGCHLD; so is one that has gone with commands unread. A back end that is
// slow, or still running with commands unread when the end stops waiting,
// is no failure: it gets every command. The library's own SIGTERM and a
// console closed by the user are no failure either. A back end blocked
// writing to the program still gets its last output, and one that stops
// taking commands ends the wait for a reply. Each fake is a shell script
// named java (or a program so named), first on the search path of a probe
// program run in a child process.
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/scratch_folder.h"
#include "support/standin_env.h"
#include "support/subprocess.h"
#include "support/text_lines.h"

namespace {

const std::string PROBE = ENDING_PROBE_PATH;
// A console program that knows nothing of the end tests.
const std::string CONSOLE_PROBE = CONSOLE_PROBE_PATH;

// A run still going after this many seconds has hung. Each back end that
// outlives the program lives far longer, so that a program that waited for
// it to end is one that hung.
const int HANG_SECONDS = 30;
const std::string OUTLIVES_THE_PROGRAM = "exec sleep 600";

// The end's waits stretched far beyond HANG_SECONDS: a back end that ends is
// seen to end however slow the machine, and an end that waits for a back
// end it could not see end hangs.
const std::string STRETCHED_END_WAITS = "CORVANTH_TEST_END_WAIT_SECONDS=" + std::to_string(4 * HANG_SECONDS);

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
    // Runs the probe with its arguments against the fake back end, with more
    // environment entries.
    ProcessResult run(const FakeBackEnd& fake, const std::vector<std::string>& args,
                      const std::vector<std::string>& env = {}) {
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
        return runWith(scratch.path(), args, env);
    }

    // Runs the probe with its arguments against the back end named java in
    // the folder, in the scratch folder, with more environment entries, and
    // the end's waits stretched unless usualEndWaits. A run still going after
    // HANG_SECONDS is killed and reported as hung.
    ProcessResult runWith(const std::string& backEndFolder, const std::vector<std::string>& args,
                          const std::vector<std::string>& env = {}) {
        std::vector<std::string> argv = {PROBE};
        argv.insert(argv.end(), args.begin(), args.end());
        ProcessOptions options;
        options.env = backEndEnvironment(backEndFolder, scratch.path());
        options.env.insert(options.env.end(), env.begin(), env.end());
        if (!usualEndWaits) options.env.push_back(STRETCHED_END_WAITS);
        options.cwd = scratch.path();
        options.timeoutSeconds = HANG_SECONDS;
        return runProcess(argv, options);
    }

    // Ends a fake back end that wrote its process id to the file
    // "backend.pid" and waits for nothing: it outlives the program.
    void killBackEnd() {
        std::ifstream pidText(scratch.file("backend.pid"));
        int backEnd = 0;
        if (pidText >> backEnd && backEnd > 0) kill(backEnd, SIGKILL);
    }

    // Set by the tests of a back end that outlives the program, or is slow,
    // which need the end to give up on it as it does for a user.
    bool usualEndWaits = false;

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
        {{"timer", "return"}, "exit 4", prefix + "status 4 before it showed the program's last output\n"},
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
// show, is no failure. Its answer to the program's last command, a typed
// line or a refusal, tells that it has taken in, and so shown, the console
// text that the program printed before.
TEST_F(ProgramEnd, ABackEndWithNothingLeftToShowIsNoFailure) {
    FakeBackEnd clean;
    ProcessResult result = run(clean, {"both", "return"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");

    FakeBackEnd answeredThenCrashed;
    answeredThenCrashed.atEnd = "kill -SEGV $$";
    result = run(answeredThenCrashed, {"console", "readLine"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");

    FakeBackEnd refusedThenCrashed;
    refusedThenCrashed.onPause = "echo error:refused";
    refusedThenCrashed.atEnd = "kill -SEGV $$";
    result = run(refusedThenCrashed, {"console", "refused"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
}

// Only a result or an error line answers a command. An event line that a
// back end writes before it dies tells nothing of what it has shown: the
// console text that the program printed before is still reported.
TEST_F(ProgramEnd, AnEventLineIsNoAnswer) {
    FakeBackEnd fake;
    fake.onPause = "echo 'event:unknownNotice()'; kill -SEGV $$";
    ProcessResult result = run(fake, {"console", "refused"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(
        result.err,
        "ending_probe: The back end ended with signal 11 before it showed the program's last console text\n");
}

// A back end gone with commands unread says so once, in words true to what
// was lost: drawing, or other output (a timer's commands). This one reads
// nothing, and goes once the program has written its last commands.
TEST_F(ProgramEnd, OutputLostToAGoneBackEndIsCalledWhatItIs) {
    struct Case {
        const char* what;
        std::string message;
    };
    const Case cases[] = {
        {"drawing", "ending_probe: The back end has gone: drawing commands were lost\n"},
        {"timer", "ending_probe: The back end has gone: output was lost\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove(scratch.file("written").c_str());
        FakeBackEnd fake;
        fake.body = "while [ ! -e written ]; do sleep 0.01; done; exit 0";
        ProcessResult result = run(fake, {c.what, "mark"});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, c.message);
    }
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

// A thread ends the program while Main waits for a typed line, against a
// back end that ends at once on SIGTERM: the library's own SIGTERM is no
// failure, whichever thread finds the back end gone first, and nothing it
// leaves unshown (the prompt, the line Main prints once its read fails) is a
// loss, whether Main then returns, running the end's step while the thread
// ends the back end, or waits for the thread to end the program. The threads
// race, so each run is repeated. Two threads that run exit at once race in
// the C library's own exit handlers, which AddressSanitizer reports, so the
// sanitizer build leaves out the runs in which Main returns.
TEST_F(ProgramEnd, AThreadThatEndsTheProgramDuringAReadIsNoFailure) {
    FakeBackEnd fake;
    fake.body = "while IFS= read -r line; do :; done";
    std::vector<std::string> hows = {"wait"};
#ifndef __SANITIZE_ADDRESS__
    hows.push_back("return");
#endif
    for (const std::string& how : hows) {
        SCOPED_TRACE("Main's thread does " + how);
        int failed = 0;
        std::string firstFailure;
        for (int i = 0; i < 40; i++) {
            ProcessResult result = run(fake, {"closeFromThread", how});
            if (result.exitCode == 0 && result.err.empty()) continue;
            if (failed++ == 0) {
                firstFailure = "status " + std::to_string(result.exitCode) + ", signal " +
                               std::to_string(result.signal) + ": " + result.err;
            }
        }
        EXPECT_EQ(failed, 0) << "first: " << firstFailure;
    }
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
    // once the program has ended; it lives on until the test ends it.
    const Case cases[] = {{"input", "exec 0<&- 2>&-"}, {"input and output", "exec 0<&- 1>&- 2>&-"}};
    usualEndWaits = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeBackEnd fake;
        fake.onPause = std::string(c.closes) + "; echo $$ > backend.pid; " + OUTLIVES_THE_PROGRAM;
        ProcessResult result = run(fake, {"ask", "return"});
        killBackEnd();
        EXPECT_FALSE(result.hung) << "the program still waited for the answer";
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.err, "getPipe: The back end has closed the link\n");
    }
}

// A back end that keeps running but reads nothing, or stops reading, leaves
// the program's last output unread when the end stops waiting for it, about
// a second later: the commands stay in the channel for the back end, and the
// program ends as it would have, with no message.
TEST_F(ProgramEnd, ABackEndStillRunningWithCommandsUnreadIsLeftToThem) {
    struct Case {
        const char* name;
        std::string reads;  // what the fake does with its input first
    };
    // Each lives on, holding nothing of the run's, until the test ends it.
    const Case cases[] = {
        {"never reads", ":"},
        {"stops reading after the first line",
         "while IFS= read -r line; do case \"$line\" in JBEConsole.println*) break ;; esac; done"},
    };
    usualEndWaits = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeBackEnd fake;
        fake.body = "exec 2>/dev/null; echo $$ > backend.pid; " + c.reads + "; " + OUTLIVES_THE_PROGRAM;
        ProcessResult result = run(fake, {"console", "return"});
        killBackEnd();
        EXPECT_FALSE(result.hung) << "the end waited for the back end to end";
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.err, "");
    }
}

// A slow back end, as tried by a new user: the program's end waits for it a
// while, then ends with the program's status and no message, and the back
// end takes in every command all the same. Its log, read once it has ended,
// holds every command that a back end quick to read gets.
struct SlowBackEnd {
    const char* name;
    std::vector<std::string> env;   // how slow (see logging_backend.cpp)
    std::vector<std::string> args;  // the probe's
    std::string lastCommand;        // the program's last console text
};

void PrintTo(const SlowBackEnd& slow, std::ostream* out) {
    *out << slow.name;
}

class SlowBackEndEnd : public ProgramEnd, public ::testing::WithParamInterface<SlowBackEnd> {
protected:
    SlowBackEndEnd() { usualEndWaits = true; }

    // Runs the probe against the logging back end and returns its log, once
    // it has ended (thirty seconds at most).
    std::string runAndReadLog(const std::vector<std::string>& env, const std::vector<std::string>& args,
                              ProcessResult& result) {
        std::remove(scratch.file("ended").c_str());
        std::remove(scratch.file("commands.log").c_str());
        result = runWith(LOGGING_BACKEND_DIR, args, env);
        for (int i = 0; i < 3000 && !fileExists(scratch.file("ended")); i++) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(fileExists(scratch.file("ended"))) << "the back end never got to the end of its input";
        return ScratchFolder::read(scratch.file("commands.log"));
    }

    static bool fileExists(const std::string& path) {
        struct stat info;
        return stat(path.c_str(), &info) == 0;
    }
};

TEST_P(SlowBackEndEnd, GetsEveryCommandAndIsNoFailure) {
    const SlowBackEnd& slow = GetParam();
    ProcessResult quick;
    std::string everything = runAndReadLog({}, slow.args, quick);
    ASSERT_EQ(quick.exitCode, 0) << quick.err;
    ASSERT_NE(everything.find(slow.lastCommand + "\nJBEConsole.println()\n"), std::string::npos)
        << everything;

    ProcessResult result;
    std::string log = runAndReadLog(slow.env, slow.args, result);
    EXPECT_FALSE(result.hung);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(log, everything);
}

INSTANTIATE_TEST_SUITE_P(ProgramEnd, SlowBackEndEnd,
                         ::testing::Values(SlowBackEnd{"ReadsNothingForOneAndAHalfSeconds",
                                                       {"LOGGING_START_DELAY=1500"},
                                                       {"console", "return"},
                                                       "JBEConsole.print(\"two\",false)"},
                                           SlowBackEnd{"ReadsNothingForFourSeconds",
                                                       {"LOGGING_START_DELAY=4000"},
                                                       {"console", "return"},
                                                       "JBEConsole.print(\"two\",false)"},
                                           SlowBackEnd{"PausesTwoSecondsAfterTwoCommands",
                                                       {"LOGGING_PAUSE_AFTER=2", "LOGGING_PAUSE=2000"},
                                                       {"console", "return"},
                                                       "JBEConsole.print(\"two\",false)"},
                                           SlowBackEnd{"ReadsOneCommandEveryTenMillisecondsWith500Waiting",
                                                       {"LOGGING_LINE_DELAY=10"},
                                                       {"many", "return"},
                                                       "JBEConsole.print(\"line 249\",false)"}),
                         [](const ::testing::TestParamInfo<SlowBackEnd>& slow) {
                             return std::string(slow.param.name);
                         });

// A program that ignores SIGCHLD, or reaps its children itself, in Main or
// before start-up, keeps its setting, and a back end killed once it has read
// the last console line is found gone and reported with its signal, whether
// it died while the end waited for it or before the end began: its keeper
// tells how it ended. A back end that ends well is no failure whatever the
// setting, and the end does not wait for it: with the end's waits
// stretched, waiting for a back end that it could not see end hangs the run.
TEST_F(ProgramEnd, AProgramsOwnSigchldHandlingStillFindsABackEndThatDied) {
    FakeBackEnd killed;
    killed.body =
        "n=0; while IFS= read -r line; do case \"$line\" in JBEConsole.println*) n=$((n+1)); "
        "if [ $n -eq 2 ]; then kill -KILL $$; fi ;; esac; done";
    const std::string message =
        "ending_probe: The back end ended with signal 9 before it showed the program's last console text\n";
    struct Setting {
        const char* name;
        std::string children;          // the probe's argument
        std::vector<std::string> env;  // or its setting before start-up
    };
    const Setting settings[] = {
        {"default", "default", {}},
        {"ignored in Main", "ignore", {}},
        {"reaped in Main", "reap", {}},
        {"ignored before start-up", "default", {"ENDING_PROBE_CHILDREN=ignore"}},
        {"reaped before start-up", "default", {"ENDING_PROBE_CHILDREN=reap"}},
    };
    for (const Setting& setting : settings) {
        SCOPED_TRACE(setting.name);
        int reported = 0;
        for (int i = 0; i < 10; i++) {
            ProcessResult result = run(killed, {"console", "return", setting.children}, setting.env);
            if (result.exitCode == 1 && result.err == message) reported++;
        }
        EXPECT_EQ(reported, 10);

        ProcessResult before = run(killed, {"console", "awaitEnd", setting.children}, setting.env);
        EXPECT_EQ(before.exitCode, 1);
        EXPECT_EQ(before.err, message);

        ProcessResult clean = run(FakeBackEnd(), {"both", "return", setting.children}, setting.env);
        EXPECT_FALSE(clean.hung) << "the end did not see the back end end";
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

// A user's program knows nothing of the end tests' stretched waits, even
// with the variable that the tests' probe reads in its environment: against
// a back end that keeps running once its input has ended, it waits about a
// second, as usual, and ends with its status and no message.
TEST_F(ProgramEnd, NothingInAUsersEnvironmentStretchesTheEndsWaits) {
    FakeBackEnd fake;
    fake.body = "while IFS= read -r line; do :; done; exec 2>/dev/null; echo $$ > backend.pid; " +
                OUTLIVES_THE_PROGRAM;
    std::string java = scratch.write("java", "#!/bin/sh\n" + fake.body + "\n");
    chmod(java.c_str(), 0755);
    ProcessOptions options;
    options.env = backEndEnvironment(scratch.path(), scratch.path());
    options.env.push_back(STRETCHED_END_WAITS);
    options.cwd = scratch.path();
    options.timeoutSeconds = HANG_SECONDS;
    ProcessResult result = runProcess({CONSOLE_PROBE, "lines", "2", "return"}, options);
    killBackEnd();
    EXPECT_FALSE(result.hung) << "the end waited as long as the tests stretch it";
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
}

// What each kind of command leaves for the back end to show, pinned by
// head: a back end killed once it has read the one command that the program
// sends names what it left unshown. A question (a size, a text, a hit test)
// and the event request show nothing: the program learns of the loss from
// the error its read raises, and ends as it chooses. A command that reads
// an answer but draws (an image made or loaded) or shows something else (a
// pause, a dialog) still counts as what it shows.
TEST_F(ProgramEnd, WhatACommandLeavesUnshownIsWhatItShowsAndAQuestionShowsNothing) {
    const std::string raised = "raised: getPipe: The back end has closed the link\n";
    const std::string before = "ending_probe: The back end ended with signal 9 before it showed ";
    const std::string drawing = before + "the program's last drawing\n";
    const std::string output = before + "the program's last output\n";
    struct Case {
        const char* head;
        std::string err;  // the probe's status is 1 exactly when it holds a report
    };
    const Case cases[] = {
        {"GInteractor.getSize", raised},
        {"GCheckBox.isSelected", raised},
        {"GSlider.getValue", raised},
        {"GTextField.getText", raised},
        {"GChooser.getSelectedItem", raised},
        {"GTextArea.getText", raised},
        {"GObject.contains", raised},
        {"GObject.getBounds", raised},
        {"GLabel.getFontAscent", raised},
        {"GLabel.getFontDescent", raised},
        {"GLabel.getGLabelSize", raised},
        {"GWindow.getCanvasWidth", raised},
        {"GWindow.getCanvasHeight", raised},
        {"GWindow.getScreenWidth", raised},
        {"GWindow.getScreenHeight", raised},
        {"GEvent.getNextEvent", raised},
        {"JBEConsole.setLocation", ""},
        {"JBEConsole.print", before + "the program's last console text\n"},
        {"GObject.setFilled", drawing},
        {"GImage.create", raised + drawing},
        {"GBufferedImage.load", raised + drawing},
        {"GBufferedImage.scale", raised + drawing},
        {"GTimer.pause", raised + output},
        {"GOptionPane.showMessageDialog", raised + output},
        {"File.openFileDialog", raised + output},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head);
        FakeBackEnd fake;
        fake.body = "while IFS= read -r line; do case \"$line\" in \"" + std::string(c.head) +
                    "(\"*) kill -KILL $$ ;; esac; done";
        ProcessResult result = run(fake, {"command", c.head});
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.exitCode, c.err.find(before) == std::string::npos ? 0 : 1);
    }
}

}  // namespace
