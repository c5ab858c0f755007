// The console settings over the link's test seam, and console programs
// end to end.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "console.h"
#include "exceptions.h"
#include "private/consoledefaults.h"
#include "private/link.h"
#include "support/linkpipes.h"
#include "support/standin.h"
#include "support/standin_env.h"
#include "support/terminal.h"
#include "support/text_count.h"

using namespace corvanth_detail;

namespace {

using Lines = std::vector<std::string>;

}  // namespace

TEST(Console, DefaultsSendTheFontAndTheSizeAndSetExitOnClose) {
    LinkPipes link;
    setConsoleExitProgramOnClose(false);
    setConsoleProperties();
    EXPECT_EQ(link.sent(), (Lines{"JBEConsole.setFont(\"Monospaced-12\")", "JBEConsole.setSize(650, 500)"}));
    EXPECT_TRUE(getConsoleExitProgramOnClose());
    setConsoleExitProgramOnClose(false);
    EXPECT_FALSE(getConsoleExitProgramOnClose());
    EXPECT_EQ(link.sent(), Lines{});
}

TEST(Console, EachSettingIsOneCommand) {
    LinkPipes link;
    clearConsole();
    setConsoleFont("Courier-14");
    setConsoleFont("Odd \"font\"\n");
    setConsoleFont("");
    setConsoleLocation(-5, 20);
    setConsoleSize(640.5, 480);
    setConsoleSize(1234567, 0.25);
    EXPECT_EQ(link.sent(), (Lines{
                               "JBEConsole.clear()",
                               "JBEConsole.setFont(\"Courier-14\")",
                               "JBEConsole.setFont(\"Odd \\042font\\042\\n\")",
                               "JBEConsole.setFont(\"\")",
                               "JBEConsole.setLocation(-5, 20)",
                               "JBEConsole.setSize(640.5, 480)",
                               "JBEConsole.setSize(1.23457e+06, 0.25)",
                           }));
}

// In a child: switching the reporter on installs signal handlers that must
// not stay in the test runner.
TEST(Console, PrintExceptionsSwitchesTheCrashReporter) {
    EXPECT_EXIT(
        {
            setConsolePrintExceptions(true);
            bool on = exceptions::getTopLevelExceptionHandlerEnabled();
            setConsolePrintExceptions(false);
            std::exit(on && !exceptions::getTopLevelExceptionHandlerEnabled() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Without a back end (plain mode) there is no console window to change, and
// the settings do nothing.
TEST(Console, SettingsWithoutABackEndDoNothing) {
    disconnectLink();
    EXPECT_NO_THROW({
        clearConsole();
        setConsoleFont("Courier-14");
        setConsoleLocation(1, 2);
        setConsoleSize(3, 4);
        setConsoleProperties();
    });
    setConsoleExitProgramOnClose(false);
}

TEST(Console, CloseConsoleAndExitEndsWithStatusZero) {
    LinkPipes link;
    EXPECT_EXIT(closeConsoleAndExit(), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(link.sent(), Lines{"GWindow.exitGraphics()"});
}

// End to end: a console program against the stand-in back end over real
// pipes.
namespace {

const char* const BANNER =
    "\n***\n*** CORVANTH C++ LIBRARY (DREVANNE VERSION)\n"
    "*** Prematurely exiting program because console window was closed.\n***\n\n";

const Lines START = {"JBEConsole.setFont(\"Monospaced-12\")", "JBEConsole.setSize(650, 500)"};

std::string print(const std::string& quoted, bool isStderr = false) {
    return "JBEConsole.print(\"" + quoted + "\"," + (isStderr ? "true" : "false") + ")";
}

}  // namespace

TEST(ConsoleEndToEnd, BuffersSendTheirCommands) {
    StandInSession session;
    BackEndRun run = session.run({CONSOLE_PROBE_PATH, "buffers"}, "");
    EXPECT_EQ(run.process.exitCode, 0) << run.process.err;
    Lines expected = START;
    expected.insert(expected.end(), {
                                        print("a"),
                                        "JBEConsole.println()",
                                        print("b"),
                                        print(""),
                                        "JBEConsole.println()",
                                        print("a", true),
                                        print("b", true),
                                        print(std::string(1024, 'x')),
                                        print(std::string(476, 'x')),
                                        print("ends in \\\\ "),
                                        print("\\042quoted\\042\\ttab \\303\\251"),
                                        "JBEConsole.println()",
                                    });
    EXPECT_EQ(run.commands, expected);
    EXPECT_EQ(run.console, "a\nb\nab" + std::string(1500, 'x') + "ends in \\ \"quoted\"\ttab \xC3\xA9\n");
}

TEST(ConsoleEndToEnd, TypedLinesReachTheProgram) {
    StandInSession session;
    std::string typed = std::string(1022, 'k') + "\n" + std::string(1023, 'l') + "\n" +
                        "\xFF"
                        "abc\n" +
                        "___jbe___ack___\n" + "___jbe___ack___+\n" + "\n";
    BackEndRun run = session.run({CONSOLE_PROBE_PATH, "echo"}, typed);
    EXPECT_EQ(run.process.exitCode, 0);
    EXPECT_EQ(run.process.err, BANNER);
    EXPECT_TRUE(run.terminated);
    std::string shown = run.console;
    std::string::size_type at = 0;
    for (const std::string& expected :
         {"[" + std::string(1022, 'k') + "] 1022\n", std::string("error ConsoleStreamBuf: String too long\n"),
          std::string("[\xFF"
                      "abc] 4\n"),
          std::string("[___jbe___ack___] 15\n"), std::string("[___jbe___ack___+] 16\n"),
          std::string("[] 0\n")}) {
        at = shown.find(expected, at);
        ASSERT_NE(at, std::string::npos) << expected;
    }
}

TEST(ConsoleEndToEnd, RepliesEventsErrorsAndJunk) {
    StandInSession session;
    const char* script =
        "@prefix JBEConsole.getLine(\n"
        "junk\n"
        "event:timerTicked(\"0x1\", 5)\n"
        "\n"
        "result:___jbe___ack___\n"
        "Result:no\n"
        "result:first\n"
        "@prefix JBEConsole.getLine(\n"
        "error:Bad window\n"
        "@prefix JBEConsole.getLine(\n"
        "Error\n"
        "@prefix JBEConsole.getLine(\n"
        "event:mouseClicked(\"0x0\", 1, 2, -3.5, 4)\n"
        "event:keyTyped(\"0x0\", 1, 0, 200, 0)\n"
        "event:windowClosed(\"0x0\", 3)\n"
        "result:second\r\n"
        "@prefix JBEConsole.getLine(\n"
        "event:timerTicked(\"0x1\" 5)\n"
        "@prefix JBEConsole.getLine(\n"
        "event:consoleWindowClosed\n";
    BackEndRun run = session.run({CONSOLE_PROBE_PATH, "echo"}, "", script);
    EXPECT_EQ(run.process.exitCode, 0);
    EXPECT_EQ(run.process.err, BANNER);
    EXPECT_TRUE(run.terminated);
    EXPECT_EQ(run.console,
              "[first] 5\n"
              "event GTimerEvent:TIMER_TICKED()\n"
              "error Java backend: Bad window\n"
              "error Java backend: \n"
              "[second\r] 7\n"
              "event GMouseEvent:MOUSE_CLICKED(-3.5, 4)\n"
              "event GKeyEvent:KEY_TYPED('\\37777777710')\n"
              "event GWindowEvent:WINDOW_CLOSED()\n"
              "error TokenScanner: Found \"5\" when expecting \",\"\n");
    Lines fourthRead = {"JBEConsole.getLine()", "GWindow.close(\"0x0\")", "GWindow.delete(\"0x0\")"};
    EXPECT_NE(std::search(run.commands.begin(), run.commands.end(), fourthRead.begin(), fourthRead.end()),
              run.commands.end());
}

TEST(ConsoleEndToEnd, WaitingForEventsAndTheLastWindowClosed) {
    StandInSession session;
    const char* script =
        "@prefix GEvent.waitForEvent(\n"
        "result:\n"
        "@prefix GEvent.waitForEvent(\n"
        "event:mouseWheel(1)\n"
        "event:actionPerformed(\"0x0\", \"OK\", 2)\n"
        "result:___jbe___ack___\n"
        "@prefix GEvent.waitForEvent(\n"
        "event:lastWindowClosed\n";
    BackEndRun run = session.run({CONSOLE_PROBE_PATH, "wait", "3"}, "", script);
    EXPECT_EQ(run.process.exitCode, 0);
    EXPECT_EQ(run.process.err, "");
    EXPECT_FALSE(run.terminated);
    EXPECT_EQ(run.console, "event GEvent(NULL)\nevent GActionEvent:ACTION_PERFORMED(OK)\n");
    Lines expected = START;
    expected.insert(expected.end(), {
                                        "GEvent.waitForEvent(0)",
                                        "GEvent.waitForEvent(0)",
                                        print("event GEvent(NULL)"),
                                        "JBEConsole.println()",
                                        print("event GActionEvent:ACTION_PERFORMED(OK)"),
                                        "JBEConsole.println()",
                                        "GEvent.waitForEvent(0)",
                                    });
    EXPECT_EQ(run.commands, expected);
}

TEST(ConsoleEndToEnd, SettingsInPlainModeDoNothing) {
    StandInSession session;
    BackEndRun run = session.run({CONSOLE_PROBE_PATH, "settings"}, "", "", {"NOCONSOLE=t"});
    EXPECT_EQ(run.backEnd, 0);
    EXPECT_EQ(run.process.exitCode, 0) << run.process.err;
    EXPECT_EQ(run.process.out, "settings done\n");
    EXPECT_EQ(run.process.err, "");
}

// A program started with its standard input and output closed still keeps
// its own plain writes out of the command stream.
TEST(ConsoleEndToEnd, PlainWritesNeverReachTheBackEnd) {
    StandInSession session;
    BackEndRun run = session.run({"/bin/sh", "-c", "exec \"$0\" printf <&- >&-", CONSOLE_PROBE_PATH}, "");
    EXPECT_EQ(run.process.exitCode, 0) << run.process.err;
    Lines expected = START;
    expected.insert(expected.end(), {print("from the stream"), "JBEConsole.println()"});
    EXPECT_EQ(run.commands, expected);
    EXPECT_EQ(run.console, "from the stream\n");
}

// A copy of the program that ends leaves the link to the program: it neither
// waits for the back end nor takes its replies.
TEST(ConsoleEndToEnd, AForkedCopyThatEndsLeavesTheLinkAlone) {
    StandInSession session;
    session.setTimeout(60);
    BackEndRun run = session.run({CONSOLE_PROBE_PATH, "fork"}, "typed\n");
    EXPECT_FALSE(run.process.hung);
    EXPECT_EQ(run.process.exitCode, 0) << run.process.err;
    EXPECT_EQ(run.console, "typed\n[typed]\n");
}

// Console programs on a terminal, the stand-in showing their console there.
namespace {

// The environment of a console run on a terminal: the stand-in first on
// the search path, and its console on the terminal itself.
std::vector<std::string> terminalEnvironment(const std::string& folder) {
    StandInFiles files;
    files.home = folder;
    return standInEnvironment(files);
}

const char* const ERROR_COLOUR = "\033[31m";
const char* const NO_COLOUR = "\033[0m";

}  // namespace

// Everything a program sent to the console is on the terminal before the
// program has ended, whichever way it ends: under an interactive shell,
// which shows its prompt right after, and as the leader of the terminal
// session, which ends with it. A loss here is intermittent, so each ending
// runs several times.
TEST(ConsoleOnATerminal, EverythingIsShownBeforeTheProgramEnds) {
    const int LINE_COUNT = 2000;
    const int RUNS = 5;
    std::string printed;
    for (int i = 0; i < LINE_COUNT; i++) printed += "line " + std::to_string(i) + "\n";
    printed += std::string(ERROR_COLOUR) + "warning: nearly done" + NO_COLOUR + "\n";
    printed += "last words without a line end";
    // The crash report ends with a line of error text and its line end.
    const std::string reportEnd = std::string(" ***") + NO_COLOUR + "\n";
    struct Ending {
        const char* how;
        int exitCode;
        int signal;
    };
    const Ending endings[] = {{"return", 0, 0}, {"exit", 0, 0}, {"crash", -1, SIGABRT}};
    StandInSession session;
    std::vector<std::string> env = terminalEnvironment(session.folder());
    for (const Ending& ending : endings) {
        for (SessionLeader leader : {SessionLeader::SHELL, SessionLeader::PROGRAM}) {
            for (int run = 0; run < RUNS; run++) {
                SCOPED_TRACE(std::string(ending.how) +
                             (leader == SessionLeader::SHELL ? " under a shell" : " leading") + ", run " +
                             std::to_string(run));
                TerminalRun result =
                    runOnTerminal({CONSOLE_PROBE_PATH, "lines", std::to_string(LINE_COUNT), ending.how}, env,
                                  session.folder(), leader);
                ASSERT_FALSE(result.hung);
                EXPECT_EQ(result.exitCode, ending.exitCode);
                EXPECT_EQ(result.signal, ending.signal);
                std::string screen = result.screen;
                if (leader == SessionLeader::SHELL) {
                    ASSERT_GE(screen.size(), std::string(SHELL_PROMPT).size());
                    ASSERT_EQ(screen.substr(screen.size() - std::string(SHELL_PROMPT).size()), SHELL_PROMPT)
                        << "the prompt came before the end of the console text";
                    screen.resize(screen.size() - std::string(SHELL_PROMPT).size());
                }
                ASSERT_EQ(screen.compare(0, printed.size(), printed), 0) << "console text missing";
                if (std::string(ending.how) == "crash") {
                    EXPECT_NE(screen.find("An ErrorException occurred during program execution"),
                              std::string::npos);
                    ASSERT_GE(screen.size(), reportEnd.size());
                    EXPECT_EQ(screen.substr(screen.size() - reportEnd.size()), reportEnd);
                } else {
                    EXPECT_EQ(screen, printed);
                }
            }
        }
    }
}

// Error text arrives one character per command, and is coloured once for
// each run of it.
TEST(ConsoleOnATerminal, EachRunOfErrorTextIsColouredOnce) {
    StandInSession session;
    TerminalRun result =
        runOnTerminal({CONSOLE_PROBE_PATH, "lines", "3", "return"}, terminalEnvironment(session.folder()),
                      session.folder(), SessionLeader::PROGRAM);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(countOf(result.screen, ERROR_COLOUR), 1) << result.screen;
    EXPECT_EQ(countOf(result.screen, NO_COLOUR), 1) << result.screen;
    EXPECT_NE(result.screen.find(std::string(ERROR_COLOUR) + "warning: nearly done" + NO_COLOUR + "\n"),
              std::string::npos);
}

// The trace log on the terminal shows each command line on its own, in
// order, however many of them went out together.
TEST(ConsoleOnATerminal, TheTraceLogShowsEachCommandLine) {
    StandInSession session;
    std::vector<std::string> env = terminalEnvironment(session.folder());
    env.push_back("JBETRACE=true");
    TerminalRun result = runOnTerminal({CONSOLE_PROBE_PATH, "lines", "3", "return"}, env, session.folder(),
                                       SessionLeader::PROGRAM);
    EXPECT_EQ(result.exitCode, 0);
    std::string::size_type at = 0;
    for (const char* line :
         {"JBEConsole.setFont(\"Monospaced-12\")", "JBEConsole.setSize(650, 500)",
          "JBEConsole.print(\"line 0\",false)", "JBEConsole.println()", "JBEConsole.print(\"line 1\",false)",
          "JBEConsole.println()", "JBEConsole.print(\"line 2\",false)", "JBEConsole.println()",
          "JBEConsole.print(\"w\",true)", "JBEConsole.print(\"last words without a line end\",false)"}) {
        at = result.screen.find(std::string("-> ") + line + "\n", at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << result.screen;
    }
}

// A back end that keeps running once its input has ended, as a real one
// keeps its window open, or that reads nothing at all, holds the program's
// end back by about a second at most. One that has not read the program's
// last console text by then is still running, and may yet show it: the
// program ends as it would have, with no message.
TEST(ConsoleOnATerminal, ABackEndThatKeepsRunningDelaysTheEndBriefly) {
    struct Case {
        const char* name;
        const char* reads;  // what the stand-in for a back end does with its input first
        int exitCode;
        std::string err;
    };
    const Case cases[] = {
        {"reads all, then keeps running", "cat > /dev/null", 0, ""},
        {"never reads", ":", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandInSession session;
        std::string bin = session.folder() + "/bin";
        ASSERT_EQ(std::system(("mkdir '" + bin + "'").c_str()), 0);
        std::string pidFile = session.folder() + "/backend.pid";
        {
            std::ofstream launcher(bin + "/java");
            launcher << "#!/bin/sh\nexec 2>/dev/null\necho $$ > '" << pidFile << "'\n"
                     << c.reads << "\nexec sleep 600\n";
        }
        ASSERT_EQ(std::system(("chmod +x '" + bin + "/java'").c_str()), 0);
        ProcessOptions options;
        options.cwd = session.folder();
        options.env = backEndEnvironment(bin, session.folder());
        // Far below the back end's ten minutes: a program that waited for it
        // to end hangs.
        options.timeoutSeconds = 30;
        ProcessResult result = runProcess({CONSOLE_PROBE_PATH, "settings"}, options);
        std::ifstream pidText(pidFile);
        int backEnd = 0;
        if (pidText >> backEnd && backEnd > 0) kill(backEnd, SIGKILL);
        EXPECT_FALSE(result.hung) << "the end waited for the back end to end";
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_EQ(result.err, c.err);
    }
}
