// The stand-in back end as its two users meet it: the program, which may
// write a flood of commands before it reads a reply, and the person at the
// terminal, who closes and clicks windows by typing there while the program
// runs.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/scratch_folder.h"
#include "support/standin.h"
#include "support/standin_env.h"
#include "support/subprocess.h"
#include "support/terminal.h"
#include "support/text_count.h"
#include "support/text_lines.h"

namespace {

void writeAll(int fd, const std::string& bytes) {
    for (std::string::size_type at = 0; at < bytes.size();) {
        ssize_t count = write(fd, bytes.data() + at, bytes.size() - at);
        if (count <= 0) _exit(3);
        at += static_cast<std::string::size_type>(count);
    }
}

struct Talk {
    bool deadlocked = false;
    std::string replies;
};

// Talks to the stand-in as a program that writes every command before it
// reads a single reply, in a child that an alarm ends when the two block
// each other.
Talk writeEverythingFirst(const std::vector<std::string>& commands, const std::string& script = "") {
    ScratchFolder folder("standin-link");
    StandInFiles files = loneStandInFiles(folder, script);
    std::vector<std::string> env = standInEnvironment(files);
    std::string input;
    for (const std::string& command : commands) input += command + "\n";
    std::string repliesFile = folder.file("replies");

    ChildOutcome outcome = runInChild([&](std::string&) {
        alarm(60);
        int toStandIn[2];
        int fromStandIn[2];
        if (pipe(toStandIn) != 0 || pipe(fromStandIn) != 0) _exit(2);
        pid_t standIn = fork();
        if (standIn == 0) {
            dup2(toStandIn[0], STDIN_FILENO);
            dup2(fromStandIn[1], STDOUT_FILENO);
            for (int fd : {toStandIn[0], toStandIn[1], fromStandIn[0], fromStandIn[1]}) close(fd);
            execStandIn(folder.path(), env);
        }
        close(toStandIn[0]);
        close(fromStandIn[1]);
        writeAll(toStandIn[1], input);
        close(toStandIn[1]);
        std::string replies;
        char buffer[1 << 16];
        for (ssize_t count; (count = read(fromStandIn[0], buffer, sizeof buffer)) > 0;) {
            replies.append(buffer, static_cast<std::size_t>(count));
        }
        waitpid(standIn, nullptr, 0);
        folder.write("replies", replies);
    });
    Talk talk;
    talk.deadlocked = WIFSIGNALED(outcome.status) && WTERMSIG(outcome.status) == SIGALRM;
    talk.replies = ScratchFolder::read(repliesFile);
    return talk;
}

}  // namespace

// A program may send many queries before it reads their answers: the
// stand-in keeps reading them while the answers wait for the program.
TEST(StandInLink, KeepsReadingCommandsWhileItsRepliesWait) {
    const int QUERIES = 200000;
    Talk talk = writeEverythingFirst(std::vector<std::string>(QUERIES, "GWindow.getScreenWidth()"));
    ASSERT_FALSE(talk.deadlocked);
    EXPECT_EQ(countOf(talk.replies, "result:1440\n"), QUERIES);
    EXPECT_EQ(talk.replies.size(), std::string("result:1440\n").size() * QUERIES);
}

// A burst of windowClosed events makes the library send two close commands
// for each one while the burst is still being written.
TEST(StandInLink, ABurstOfEventsNeverBlocksTheCommandsItCauses) {
    const int EVENTS = 50000;
    std::string script = "@command 2\n";
    for (int i = 0; i < EVENTS; i++)
        script += "event:windowClosed(\"{window1}\", " + std::to_string(i) + ")\n";
    script += "result:ok\n";
    std::vector<std::string> commands = {R"(GCompound.create("0x1a"))",
                                         R"(GWindow.create("0x2b", 300, 200, "0x1a"))"};
    for (int i = 0; i < EVENTS; i++) {
        commands.push_back(R"(GWindow.close("0x2b"))");
        commands.push_back(R"(GWindow.delete("0x2b"))");
    }
    Talk talk = writeEverythingFirst(commands, script);
    ASSERT_FALSE(talk.deadlocked);
    EXPECT_EQ(countOf(talk.replies, "event:windowClosed(\"0x2b\", "), EVENTS);
    ASSERT_GE(talk.replies.size(), 10u);
    EXPECT_EQ(talk.replies.substr(talk.replies.size() - 10), "result:ok\n");
}

namespace {

// A person at the terminal: the program runs on a pseudo-terminal with the
// stand-in's console on it, and types as the steps say.
class PersonAtTheTerminal : public ::testing::Test {
protected:
    ScratchFolder folder{"standin-terminal"};

    std::vector<std::string> environment() const {
        StandInFiles files;
        files.home = folder.path();
        files.pictures = folder.file("pictures");
        return standInEnvironment(files);
    }

    TerminalRun run(const std::string& mode, const std::vector<TypingStep>& typing) {
        return runOnTerminal({TERMINAL_PROBE_PATH, mode}, environment(), folder.path(),
                             SessionLeader::PROGRAM, 30, typing);
    }
};

const char* const WINDOWS_HINT =
    "[Typing now goes to the windows: Enter closes the newest window, \"x y\" clicks it";

}  // namespace

// A program that never looks for its window closing ends when the person
// closes the window, whether it waits for a timer or pauses, and so it does
// when the typing ends.
TEST_F(PersonAtTheTerminal, EnterOrTheEndOfTypingEndsAProgramThatRunsForEver) {
    for (const char* mode : {"timer", "pause"}) {
        for (const char* typed : {"\n", "\x04"}) {
            SCOPED_TRACE(std::string(mode) + (typed[0] == '\n' ? ", Enter" : ", Ctrl-D"));
            TerminalRun result =
                run(mode,
                    {{WINDOWS_HINT, ""}, {std::string(mode) == "timer" ? "ticking\n" : "pausing\n", typed}});
            ASSERT_FALSE(result.hung) << result.screen;
            EXPECT_EQ(result.exitCode, 0) << result.screen;
            EXPECT_NE(result.screen.find("[Window 1 is closed.]"), std::string::npos) << result.screen;
        }
    }
}

// Ctrl-C ends the program and the stand-in alike, and the window's page
// then says that the program has ended instead of reloading for ever.
TEST_F(PersonAtTheTerminal, CtrlCLeavesAPageThatSaysTheProgramHasEnded) {
    TerminalRun result = run("timer", {{"ticking\n", "\x03"}});
    ASSERT_FALSE(result.hung) << result.screen;
    EXPECT_EQ(result.signal, SIGINT) << result.screen;
    // The terminal closes as its session ends, which may be before the
    // stand-in has rewritten the page.
    std::string path = folder.file("pictures/terminal_probe-window-1.html");
    std::string page = ScratchFolder::read(path);
    for (int tries = 0; tries < 100 && page.find("<p>The program has ended.") == std::string::npos; tries++) {
        usleep(100000);
        page = ScratchFolder::read(path);
    }
    EXPECT_NE(page.find("<p>The program has ended."), std::string::npos) << page;
    EXPECT_EQ(page.find("http-equiv=\"refresh\""), std::string::npos) << page;
}

// While the program reads a console line, a typed line is the program's,
// even one that reads like a click; once it waits for the window, the next
// ones are clicks and closes. The terminal says so at each change.
TEST_F(PersonAtTheTerminal, ALineIsTheProgramsWhileItReadsOneAndTheWindowsOtherwise) {
    TerminalRun result = run(
        "ask", {{"[Typing now goes to the program.]\n", "3 4\n"}, {"y.]\n", "5 6\n"}, {"click 5 6\n", "\n"}});
    ASSERT_FALSE(result.hung) << result.screen;
    EXPECT_EQ(result.exitCode, 0) << result.screen;
    std::string::size_type at = 0;
    std::string screen = joinedNotices(result.screen);
    for (const char* shown :
         {WINDOWS_HINT, "Your line? ", "[Typing now goes to the program.]\n", "[3 4]\n",
          "[The program waits for a click or a window event: Enter closes window 1, \"x y\" "
          "clicks it at x, y.]\n",
          "[Click at 5, 6 in window 1.]\n", "click 5 6\n", "[Window 1 is closed.]\n", "closed\n"}) {
        at = screen.find(shown, at);
        ASSERT_NE(at, std::string::npos) << shown << " in:\n" << result.screen;
    }
    EXPECT_EQ(screen.find("click 3 4"), std::string::npos);
}

// With nothing to act on, a typed line is refused with its reason, and the
// end of the typing closes the console, which ends the program.
TEST_F(PersonAtTheTerminal, WithNothingToActOnALineIsRefusedAndTheEndOfTypingEndsTheWait) {
    // Each line is typed once the notice before it has ended: the wait's
    // notice spans two lines, and an echo inside it would split it.
    TerminalRun result = run("nothing", {{"typing.]\n", "\n"},
                                         {"[No window is open to close.]\n", "7\n"},
                                         {"[There is no control to use.]\n", "\x04"}});
    ASSERT_FALSE(result.hung) << result.screen;
    EXPECT_EQ(result.exitCode, 0) << result.screen;
    EXPECT_NE(joinedNotices(result.screen)
                  .find("[The program waits for any event: nothing here can give it; Ctrl-D ends the "
                        "typing.]\n"),
              std::string::npos)
        << result.screen;
    EXPECT_NE(result.screen.find("Prematurely exiting program because console window was closed."),
              std::string::npos)
        << result.screen;
}

// While a timer runs, typing goes to the windows: the controls are listed
// once then, and once more when a control comes, never on every tick; a
// typed number presses the control it names.
TEST_F(PersonAtTheTerminal, ControlsAreListedWhileATimerRunsAndANumberPressesOne) {
    const std::string stop = "  1. button \"Stop\"\n";
    const std::string faster = "  2. button \"Faster\"\n";
    TerminalRun result = run("stop", {{faster, "2\n"}, {"faster\n", "1\n"}});
    ASSERT_FALSE(result.hung) << result.screen;
    EXPECT_EQ(result.exitCode, 0) << result.screen;
    const std::string listed = "[The controls, each used by typing its number:]\n";
    std::string::size_type at = 0;
    for (const std::string& shown :
         {std::string(WINDOWS_HINT), listed + stop, listed + stop + faster, std::string("2\n"),
          std::string("[Used the button \"Faster\".]\n"), std::string("faster\n"), std::string("1\n"),
          std::string("[Used the button \"Stop\".]\n"), std::string("stopped\n")}) {
        at = result.screen.find(shown, at);
        ASSERT_NE(at, std::string::npos) << shown << " in:\n" << result.screen;
    }
    EXPECT_EQ(countOf(result.screen, listed), 2) << result.screen;
}

namespace {

// The columns a line takes on a terminal: one for each UTF-8 character.
std::size_t columnsOf(const std::string& line) {
    return static_cast<std::size_t>(std::count_if(line.begin(), line.end(), [](char ch) {
        auto byte = static_cast<unsigned char>(ch);
        return byte < 0x80 || byte > 0xBF;
    }));
}

// One run of a program that gives its buttons captions beyond ASCII and
// places them in a region that does not exist; its window's page is in a
// folder whose path, blanks and all, is longer than a line. The person
// presses the button "Café" by its number once the program waits.
class NoticesOnTheTerminal : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new ScratchFolder("standin-notices");
        StandInFiles files;
        files.home = folder->path();
        files.pictures =
            folder->file("pictures of the windows, in a folder whose name runs past a line's end");
        page = new std::string(files.pictures + "/terminal_probe-window-1.html");
        result = new TerminalRun(runOnTerminal({TERMINAL_PROBE_PATH, "captions"}, standInEnvironment(files),
                                               folder->path(), SessionLeader::PROGRAM, 30,
                                               {{"control.]\n", "1\n"}}));
    }

    static void TearDownTestSuite() {
        delete result;
        delete page;
        delete folder;
    }

    void SetUp() override {
        ASSERT_FALSE(result->hung) << result->screen;
        ASSERT_EQ(result->exitCode, 0) << result->screen;
    }

    static ScratchFolder* folder;
    static std::string* page;
    static TerminalRun* result;
};

ScratchFolder* NoticesOnTheTerminal::folder = nullptr;
std::string* NoticesOnTheTerminal::page = nullptr;
TerminalRun* NoticesOnTheTerminal::result = nullptr;

const char* const CAFE = "  1. button \"Caf\u00e9\"\n";
const char* const ODD = "  2. button \"Tab\\there \\033[2J \\377\"\n";

}  // namespace

// A caption in UTF-8 shows as its text; a control character or a byte that
// is not UTF-8 stays escaped, so that no caption clears the terminal.
TEST_F(NoticesOnTheTerminal, CaptionsShowAsTextButNeverDriveTheTerminal) {
    const std::string& screen = result->screen;
    EXPECT_NE(screen.find(CAFE), std::string::npos) << screen;
    EXPECT_NE(screen.find(ODD), std::string::npos) << screen;
    EXPECT_NE(screen.find("[Used the button \"Caf\u00e9\".]\n"), std::string::npos) << screen;
    EXPECT_EQ(screen.find('\x1b'), std::string::npos) << screen;
    EXPECT_EQ(screen.find('\xff'), std::string::npos) << screen;
}

// A region that does not exist is named once, with the five that do,
// however the program spells its case, and the controls placed there are
// still used by their numbers.
TEST_F(NoticesOnTheTerminal, AnUnknownRegionIsToldOnceAndItsControlsStayUsable) {
    std::string screen = joinedNotices(result->screen);
    EXPECT_EQ(countOf(screen,
                      "[\"MIDDLE\" is not a region the stand-in knows, which are NORTH, SOUTH, WEST, "
                      "EAST and CENTER: nothing placed there is shown, but a control placed there is "
                      "still used by its number.]\n"),
              1)
        << result->screen;
    EXPECT_EQ(countOf(screen, "is not a region the stand-in knows"), 1) << result->screen;
    EXPECT_NE(screen.find("pressed Caf\u00e9\n"), std::string::npos) << result->screen;
}

// When the controls have just been listed, the note of what the program
// waits for does not list them again.
TEST_F(NoticesOnTheTerminal, TheControlsAreListedOnceAtTheFirstWait) {
    std::string screen = joinedNotices(result->screen);
    std::string list = std::string("[The controls, each used by typing its number:]\n") + CAFE + ODD;
    std::string::size_type listed = screen.find(list);
    ASSERT_NE(listed, std::string::npos) << result->screen;
    EXPECT_EQ(
        screen.find("[The program waits for a control, a click, a window event or a key, which can't be "
                    "typed here: Enter closes window 1, \"x y\" clicks it at x, y, a number uses a "
                    "control.]\n",
                    listed + list.size()),
        listed + list.size())
        << result->screen;
    EXPECT_EQ(countOf(screen, CAFE), 1) << result->screen;
}

// Every line the stand-in shows fits an 80-column terminal, but for the
// path of the window's page, which stands whole on a line of its own.
TEST_F(NoticesOnTheTerminal, EveryNoticeFitsEightyColumnsAndAPathStaysWhole) {
    const std::string& screen = result->screen;
    const std::string pageLine = "  " + *page;
    EXPECT_NE(screen.find("[Window 1: to watch it, open this page in a browser:]\n" + pageLine + "\n"),
              std::string::npos)
        << screen;
    for (const std::string& line : linesOf(screen)) {
        if (line == pageLine) continue;
        EXPECT_LE(columnsOf(line), 80u) << line;
    }
}

namespace {

// A run of the terminal probe in the mode and with the arguments given,
// whose typed lines come from a file.
BackEndRun typedFromAFile(const std::vector<std::string>& modeAndArguments, const std::string& typed) {
    StandInSession session;
    session.setTimeout(30);
    std::vector<std::string> argv = {TERMINAL_PROBE_PATH};
    argv.insert(argv.end(), modeAndArguments.begin(), modeAndArguments.end());
    return session.run(argv, typed);
}

}  // namespace

// Typed lines from a file stand for the person too: each control is used by
// its number, a check box flips, a slider and a chooser first ask for their
// value and item, and an answer that does not fit is asked again.
TEST(PersonTypingFromAFile, UsesEachKindOfControl) {
    BackEndRun run = typedFromAFile({"controls"}, "4\n1\n2\n11\n7\n3\nBlue\n");
    EXPECT_EQ(run.process.exitCode, 0) << run.process.err;
    std::vector<std::string> lines = linesOf(run.console);
    std::vector<std::string> expected = {
        "[The program waits for a control: a number uses a control.]",
        "  1. check box \"Bold\", off",
        "  2. slider from 0 to 10, at 5",
        "  3. chooser of \"Red\", \"Blue\", at \"Red\"",
        "4",
        "[There is no control 4; the controls are 1 to 3.]",
        "1",
        "[Used the check box \"Bold\", on.]",
        "box 1",
        "[The program waits for a control: a number uses a control.]",
        "  1. check box \"Bold\", on",
        "  2. slider from 0 to 10, at 5",
        "  3. chooser of \"Red\", \"Blue\", at \"Red\"",
        "2",
        "[New value, from 0 to 10 for the slider from 0 to 10, at 5:]",
        "11",
        "[That is not a whole number from 0 to 10. New value, from 0 to 10:]",
        "7",
        "[Used the slider from 0 to 10, at 7.]",
        "slider 7",
        "[The program waits for a control: a number uses a control.]",
        "  1. check box \"Bold\", on",
        "  2. slider from 0 to 10, at 7",
        "  3. chooser of \"Red\", \"Blue\", at \"Red\"",
        "3",
        "[Item (1 \"Red\", 2 \"Blue\") for the chooser of \"Red\", \"Blue\", at \"Red\":]",
        "Blue",
        "[Used the chooser of \"Red\", \"Blue\", at \"Blue\".]",
        "chooser Blue",
    };
    EXPECT_EQ(lines, expected) << run.console;
}

// A click must land on the newest window's canvas, 200 by 100 here: a point
// on or past its far edges, or before its origin, is refused and nothing is
// sent, while the last point inside is clicked.
TEST(PersonTypingFromAFile, AClickOffTheCanvasIsRefusedWithItsSize) {
    BackEndRun run = typedFromAFile({"ask"}, "line\n200 50\n-10 -10\n5 100\n199.5 99.5\n\n");
    EXPECT_EQ(run.process.exitCode, 0) << run.process.err;
    std::vector<std::string> lines = linesOf(run.console);
    std::vector<std::string> expected = {
        "200 50",
        "[No click: 200, 50 is outside window 1, whose canvas is 200 by 100.]",
        "-10 -10",
        "[No click: -10, -10 is outside window 1, whose canvas is 200 by 100.]",
        "5 100",
        "[No click: 5, 100 is outside window 1, whose canvas is 200 by 100.]",
        "199.5 99.5",
        "[Click at 199.5, 99.5 in window 1.]",
        "click 199.5 99.5",
    };
    auto first = std::find(lines.begin(), lines.end(), expected.front());
    ASSERT_NE(first, lines.end()) << run.console;
    EXPECT_EQ(std::vector<std::string>(
                  first, first + std::min<std::ptrdiff_t>(lines.end() - first, expected.size())),
              expected)
        << run.console;
    EXPECT_EQ(countOf(run.console, "\nclick "), 1) << run.console;
}

// A slider takes every whole number within its bounds, however many digits
// it has, and refuses one outside them, naming the bounds, however long; a
// refused value is asked for again.
TEST(PersonTypingFromAFile, ASliderTakesEveryWholeNumberWithinItsBounds) {
    struct SliderCase {
        std::string min, max;
        std::string typed;               // "1" uses the slider, then its values
        int events;                      // the values it takes
        std::vector<std::string> shown;  // refusals and the values the program saw
    };
    const std::string refusedHigh =
        "[That is not a whole number from 1000000000 to 2000000000. New value, from "
        "1000000000 to 2000000000:]";
    const std::string refusedWide =
        "[That is not a whole number from -2147483648 to 2147483647. New value, "
        "from -2147483648 to 2147483647:]";
    const SliderCase cases[] = {
        {"1000000000",
         "2000000000",
         "1\n1500000001\n1\n2000000000\n1\n00001000000000\n",
         3,
         {"slider 1500000001", "slider 2000000000", "slider 1000000000"}},
        {"1000000000",
         "2000000000",
         "1\n2000000001\n999999999\n99999999999999999999999999\n-0\n1000000000\n",
         1,
         {refusedHigh, refusedHigh, refusedHigh, refusedHigh, "slider 1000000000"}},
        {"-2147483648",
         "2147483647",
         "1\n2147483647\n1\n-2147483648\n1\n-000000000000000000000000000007\n",
         3,
         {"slider 2147483647", "slider -2147483648", "slider -7"}},
        {"-2147483648",
         "2147483647",
         "1\n2147483648\n-2147483649\n9223372036854775808\n0\n",
         1,
         {refusedWide, refusedWide, refusedWide, "slider 0"}},
    };
    for (const SliderCase& c : cases) {
        SCOPED_TRACE(c.min + " to " + c.max + ": " + c.typed);
        BackEndRun run = typedFromAFile({"slider", c.min, c.max, std::to_string(c.events)}, c.typed);
        EXPECT_EQ(run.process.exitCode, 0) << run.process.err << run.console;
        std::vector<std::string> seen;
        for (const std::string& line : linesOf(joinedNotices(run.console))) {
            if (line.rfind("slider ", 0) == 0 || line.rfind("[That is", 0) == 0) seen.push_back(line);
        }
        EXPECT_EQ(seen, c.shown) << run.console;
    }
}

// A typed number, a control's, a slider's value or a chooser's item, may
// have blanks around it and a plus sign; any other sign or character makes
// no number, and the value is asked for again.
TEST(PersonTypingFromAFile, ANumberMayHaveBlanksAroundItAndAPlusSign) {
    BackEndRun run = typedFromAFile({"controls"}, " +2 \n--5\n+-5\n5x\n+ 5\n +7\t\n\t3\n2 \n+1\n");
    EXPECT_EQ(run.process.exitCode, 0) << run.process.err;
    std::vector<std::string> seen;
    for (const std::string& line : linesOf(run.console)) {
        if (line.rfind("[Used", 0) == 0 || line.rfind("[That is", 0) == 0) seen.push_back(line);
    }
    const std::string refused = "[That is not a whole number from 0 to 10. New value, from 0 to 10:]";
    EXPECT_EQ(seen, (std::vector<std::string>{refused, refused, refused, refused,
                                              "[Used the slider from 0 to 10, at 7.]",
                                              "[Used the chooser of \"Red\", \"Blue\", at \"Blue\".]",
                                              "[Used the check box \"Bold\", on.]"}))
        << run.console;
}

namespace {

// ESC, CSI (the C1 control U+009B) and the right-to-left override U+202E,
// as the probe's dialogs hold them.
bool drivesTheTerminal(const std::string& screen) {
    return screen.find('\x1b') != std::string::npos || screen.find("\xc2\x9b") != std::string::npos ||
           screen.find("\xe2\x80\xae") != std::string::npos;
}

}  // namespace

// A dialog's title, message, options and initial option, and a file
// dialog's path and filter, show escaped as captions do, a message with its
// line ends, each further line of it indented so that it can't pass for a
// notice; so does the program's name in the path of a window's page, which
// stays on one line.
TEST_F(PersonAtTheTerminal, TheProgramsTextsInDialogsAndPathsNeverDriveTheTerminal) {
    std::string program = folder.file("odd\nname\x1b[2J");
    ASSERT_EQ(symlink(TERMINAL_PROBE_PATH, program.c_str()), 0);
    TerminalRun result =
        runOnTerminal({program, "dialogs"}, environment(), folder.path(), SessionLeader::PROGRAM, 30,
                      {{"on. ", "\n"}, {"no? ", "y\n"}, {"2J): ", "\n"}, {"Path: ", "/tmp/x\n"}});
    ASSERT_FALSE(result.hung) << result.screen;
    EXPECT_EQ(result.exitCode, 0) << result.screen;
    std::string::size_type at = 0;
    for (const std::string& shown :
         {"[Window 1: to watch it, open this page in a browser:]\n  " + folder.file("pictures") +
              "/odd\\nname\\033[2J-window-1.html\n",
          std::string("[Dialog \"Title\\302\\2332J\"] First line\\342\\200\\256\n"
                      "    [Typing now goes to the windows.]\\033[2J\n"),
          std::string("message done\n"), std::string("[Dialog \"Ask\\n\\302\\2332J\"] Go on?\\033[2J\n"),
          std::string("confirm 0\n"),
          std::string(
              "  1. Red\\033[2J\n  2. Blue\\302\\2332J\nChoose 1 to 2 (Enter for Blue\\302\\2332J): "),
          std::string("option 1\n"),
          std::string("[Dialog \"Open\"] File to open, from /tmp/\\033[2J  (*.txt\\302\\2332J)\nPath: "),
          std::string("file [/tmp/x]\n")}) {
        at = result.screen.find(shown, at);
        ASSERT_NE(at, std::string::npos) << shown << " in:\n" << result.screen;
    }
    EXPECT_FALSE(drivesTheTerminal(result.screen)) << result.screen;
}

// Once the typing has ended at a dialog, the stand-in offers nothing more to
// type: the windows close with the typing, as anywhere, and the program that
// waits for one of them hears of it; a program with a control and no window
// finds its console closed.
TEST_F(PersonAtTheTerminal, AfterTheTypingEndsAtADialogNothingIsOfferedToType) {
    struct Case {
        std::string window;
        std::vector<std::string> shown;  // in this order after the dialog's request
    };
    const Case cases[] = {
        {"window",
         {"[The typing has ended, and with it every window.]\n", "[Window 1 is closed.]\n", "confirm -1\n",
          "event GWindowEvent:WINDOW_CLOSED()\n"}},
        {"nowindow", {"confirm -1\n", "Prematurely exiting program because console window was closed."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        TerminalRun result = runOnTerminal({TERMINAL_PROBE_PATH, "dialogend", c.window}, environment(),
                                           folder.path(), SessionLeader::PROGRAM, 30, {{"no? ", "\x04"}});
        ASSERT_FALSE(result.hung) << result.screen;
        EXPECT_EQ(result.exitCode, 0) << result.screen;
        std::string::size_type asked = result.screen.find("yes or no? ");
        ASSERT_NE(asked, std::string::npos) << result.screen;
        std::string after = joinedNotices(result.screen.substr(asked));
        std::string::size_type at = 0;
        for (const std::string& shown : c.shown) {
            at = after.find(shown, at);
            ASSERT_NE(at, std::string::npos) << shown << " in:\n" << result.screen;
        }
        for (const char* offer :
             {"[Typing now goes", "[The program waits for", "[The controls, each", "  1. button"}) {
            EXPECT_EQ(after.find(offer), std::string::npos) << offer << " in:\n" << result.screen;
        }
    }
}

// The runner names what it finds where a program should be, whether it was
// named with a slash or without: a folder, a file that can't run, nothing.
TEST(RunConsole, SaysWhatItFoundInsteadOfAProgram) {
    ScratchFolder folder("run-console");
    ASSERT_EQ(mkdir(folder.file("build-run").c_str(), 0777), 0);
    folder.write("notes.txt", "not a program\n");
    struct Case {
        std::string named;
        std::string said;
    };
    const Case cases[] = {
        {"build-run", "'./build-run' is a folder, not a program"},
        {"./build-run", "'./build-run' is a folder, not a program"},
        {"notes.txt", "'./notes.txt' is not executable"},
        {"missing", "no program named 'missing' on PATH or in the current folder"},
        {"./missing", "no program at './missing'"},
    };
    for (const Case& c : cases) {
        ProcessOptions options;
        options.cwd = folder.path();
        options.timeoutSeconds = 30;
        ProcessResult result =
            runProcess({std::string(CORVANTH_STANDIN_BIN) + "/corvanth-run-console", c.named}, options);
        EXPECT_EQ(result.exitCode, 2) << c.named;
        EXPECT_EQ(result.err, "corvanth-run-console: " + c.said + "\n") << c.named;
    }
}

// A program named without a slash that is both on PATH and in the current
// folder: the one on PATH runs, with a note that says so and how to run the
// other. A program in one place only, or named with a slash, runs with no
// note.
TEST(RunConsole, SaysWhichOfTwoProgramsOfOneNameRuns) {
    ScratchFolder folder("run-console");
    ASSERT_EQ(mkdir(folder.file("bin").c_str(), 0777), 0);
    for (const char* name : {"bin/both", "bin/onpath", "both", "here"}) {
        std::string path = folder.write(name, "#!/bin/sh\necho \"ran $0\"\n");
        ASSERT_EQ(chmod(path.c_str(), 0755), 0) << path;
    }
    const std::string onPath = folder.file("bin");
    struct Case {
        std::string named;
        std::string ran;
        std::string said;
    };
    const Case cases[] = {
        {"both", onPath + "/both",
         "corvanth-run-console: running " + onPath +
             "/both, found on PATH first; to run ./both from this folder: corvanth-run-console ./both\n"},
        {"onpath", onPath + "/onpath", ""},
        {"here", "./here", ""},
        {"./both", "./both", ""},
    };
    for (const Case& c : cases) {
        ProcessOptions options;
        options.cwd = folder.path();
        options.env = {"PATH=" + onPath + ":/usr/bin:/bin"};
        options.timeoutSeconds = 30;
        ProcessResult result =
            runProcess({std::string(CORVANTH_STANDIN_BIN) + "/corvanth-run-console", c.named}, options);
        EXPECT_EQ(result.exitCode, 0) << c.named << ": " << result.err;
        EXPECT_EQ(result.out, "ran " + c.ran + "\n") << c.named;
        EXPECT_EQ(result.err, c.said) << c.named;
    }
}
