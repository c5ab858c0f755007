// The console settings over the link's test seam, and console programs
// end to end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "console.h"
#include "exceptions.h"
#include "private/consoledefaults.h"
#include "support/linkpipes.h"
#include "support/standin.h"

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
                        "\xFF" "abc\n" + "___jbe___ack___\n" + "___jbe___ack___+\n" + "\n";
    BackEndRun run = session.run({CONSOLE_PROBE_PATH, "echo"}, typed);
    EXPECT_EQ(run.process.exitCode, 0);
    EXPECT_EQ(run.process.err, BANNER);
    EXPECT_TRUE(run.terminated);
    std::string shown = run.console;
    std::string::size_type at = 0;
    for (const std::string& expected :
         {"[" + std::string(1022, 'k') + "] 1022\n", std::string("error ConsoleStreamBuf: String too long\n"),
          std::string("[\xFF" "abc] 4\n"), std::string("[___jbe___ack___] 15\n"),
          std::string("[___jbe___ack___+] 16\n"), std::string("[] 0\n")}) {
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
