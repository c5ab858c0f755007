// The exercise, run as the real executable: on its plain standard streams,
// and in console mode against the stand-in back end.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/scratch_folder.h"
#include "support/standin.h"
#include "support/subprocess.h"

namespace {

// Runs the built executable with the scratch folder as its working directory and NOCONSOLE=t, so
// it stays on its own standard streams. Extra environment entries are appended after that setting,
// and program lets a test run a copy placed elsewhere.
class ReverseFileTest : public ::testing::Test {
protected:
    std::string write(const std::string& name, const std::string& content) {
        return scratch.write(name, content);
    }

    ProcessResult run(const std::string& input, std::vector<std::string> env = {},
                      const std::string& program = REVERSEFILE_PATH) {
        ProcessOptions options;
        options.input = input;
        options.cwd = dir;
        options.env = {"NOCONSOLE=t"};
        options.env.insert(options.env.end(), env.begin(), env.end());
        return runProcess({program}, options);
    }

    // scratch is declared before dir, and members are initialized in declaration order, so dir is
    // read from a folder that is already constructed.
    ScratchFolder scratch{"reversefile"};
    const std::string dir = scratch.path();
};

// The prompt has no newline, and typed input is not echoed on plain streams, so the expected
// output runs the prompt straight into the next text.
const char* const PROMPT = "Input file: ";
const char* const RETRY = "Unable to open that file.  Try again.\n";

}  // namespace

// The lines come out in reverse. A last line without a newline gets one, an empty file prints
// nothing, and a carriage return stays part of its line. Each run prints "testing" before the
// first prompt.
TEST_F(ReverseFileTest, PrintsTheLinesFromLastToFirst) {
    struct Case {
        const char* content;
        const char* printed;
    };
    const Case cases[] = {
        {"a\nb\nc\n", "c\nb\na\n"},   {"a\nb\nc", "c\nb\na\n"}, {"", ""}, {"\n", "\n"},
        {"x\r\ny\r\n", "y\r\nx\r\n"},
    };
    for (const Case& c : cases) {
        write("F", c.content);
        ProcessResult result = run("F\n");
        EXPECT_EQ(result.out, std::string("testing\n") + PROMPT + c.printed) << c.content;
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.err, "");
    }
}

// A missing name, a directory and an empty line each fail to open, and each failure prints the
// retry message followed by a new prompt.
TEST_F(ReverseFileTest, AsksAgainUntilAFileOpens) {
    write("F", "a\nb\nc\n");
    mkdir((dir + "/folder").c_str(), 0700);
    ProcessResult result = run("missing.txt\nfolder\n\nF\n");
    EXPECT_EQ(result.out, std::string("testing\n") + PROMPT + RETRY + PROMPT + RETRY + PROMPT + RETRY +
                              PROMPT + "c\nb\na\n");
    EXPECT_EQ(result.exitCode, 0);
}

// The system reads a name only up to a NUL byte; a name holding one must not
// open the file named by the part before it.
TEST_F(ReverseFileTest, ANameWithANulByteDoesNotOpen) {
    write("in.txt", "a\nb\n");
    // The length 19 keeps the embedded NUL and everything after it in the std::string; building it
    // from the bare literal would stop at the NUL.
    ProcessResult result = run(std::string("in.txt\0junk\nin.txt\n", 19));
    EXPECT_EQ(result.out, std::string("testing\n") + PROMPT + RETRY + PROMPT + "b\na\n");
    EXPECT_EQ(result.exitCode, 0);
}

// When the input ends before a file opens, whether at once, after a failed name, or after a name
// with no newline, the program reports on stderr and exits with 1. The find check shows that it
// does not loop, retrying without input.
TEST_F(ReverseFileTest, StopsWhenTheInputEnds) {
    for (const char* input : {"", "missing.txt\n", "missing.txt"}) {
        ProcessResult result = run(input);
        EXPECT_EQ(result.err, "ReverseFile: the input ended before a file could be opened\n");
        EXPECT_EQ(result.exitCode, 1) << "signal " << result.signal;
        EXPECT_EQ(result.out.find(std::string(RETRY) + PROMPT + RETRY), std::string::npos);
    }
}

// "~/" is replaced by HOME. "~name" looks up a user, and an unknown user is an error with a
// nonzero exit.
TEST_F(ReverseFileTest, ExpandsTheHomeDirectory) {
    write("F", "1\n2\n");
    ProcessResult result = run("~/F\n", {"HOME=" + dir});
    EXPECT_EQ(result.out, std::string("testing\n") + PROMPT + "2\n1\n");

    result = run("~no-such-user-here/F\n", {"HOME=" + dir});
    EXPECT_NE(result.err.find("expandPathname: No such user"), std::string::npos) << result.err;
    EXPECT_NE(result.exitCode, 0);
}

// A copy inside Apps/Tool.app/Contents/MacOS resolves "beside" against Apps, the folder holding
// the bundle, not against the working directory, so it prints the Apps file reversed. Started by a
// relative path from dir, the bundle sits in dir itself, so it reads dir's file.
TEST_F(ReverseFileTest, RunsBesideItsApplicationBundle) {
    std::string macos = dir + "/Apps/Tool.app/Contents/MacOS";
    ASSERT_EQ(
        std::system(("mkdir -p '" + macos + "' && cp '" REVERSEFILE_PATH "' '" + macos + "/Tool'").c_str()),
        0);
    write("Apps/beside", "bundle\nfolder\n");
    write("beside", "start\nfolder\n");

    ProcessResult result = run("beside\n", {}, macos + "/Tool");
    EXPECT_EQ(result.out, std::string("testing\n") + PROMPT + "folder\nbundle\n");

    ProcessOptions relative;
    relative.cwd = dir;
    relative.env = {"NOCONSOLE=t"};
    relative.input = "beside\n";
    ASSERT_EQ(std::system(("mkdir -p '" + dir + "/Tool.app/Contents/MacOS' && cp '" REVERSEFILE_PATH "' '" +
                           dir + "/Tool.app/Contents/MacOS/Tool'")
                              .c_str()),
              0);
    result = runProcess({"Tool.app/Contents/MacOS/Tool"}, relative);
    EXPECT_EQ(result.out, std::string("testing\n") + PROMPT + "folder\nstart\n");
}

// With emptyArgv the program is started with no arguments at all and must still run the exercise
// normally.
TEST_F(ReverseFileTest, RunsWithoutArguments) {
    write("F", "a\n");
    ProcessOptions options;
    options.cwd = dir;
    options.env = {"NOCONSOLE=t"};
    options.input = "F\n";
    options.emptyArgv = true;
    ProcessResult result = runProcess({REVERSEFILE_PATH}, options);
    EXPECT_EQ(result.out, std::string("testing\n") + PROMPT + "a\n");
    EXPECT_EQ(result.exitCode, 0);
}

// Without HOME set by the test, the unknown-user error is not caught, so it leaves the program
// through the runtime's terminate handler. The result is SIGABRT, with the exception's what() text
// on stderr.
TEST_F(ReverseFileTest, AnEscapedErrorEndsTheProgramThroughTheRuntime) {
    ProcessResult result = run("~no-such-user-here/F\n");
    EXPECT_EQ(result.signal, SIGABRT);
    EXPECT_EQ(result.err,
              "terminate called after throwing an instance of 'ErrorException'\n"
              "  what():  Error: expandPathname: No such user\n");
}

// The exercise in console mode, against the stand-in back end over real
// pipes.
namespace {

// The exact stderr text of a run whose console was closed; the tests compare it in full.
const char* const BANNER =
    "\n***\n*** CORVANTH C++ LIBRARY (DREVANNE VERSION)\n"
    "*** Prematurely exiting program because console window was closed.\n***\n\n";

using Lines = std::vector<std::string>;

// The argument must already be escaped as the back end receives it; nothing is added here but the
// command around it.
std::string print(const std::string& quoted) {
    return "JBEConsole.print(\"" + quoted + "\",false)";
}

// The commands every console run sends first, in this order: the default font, the size, the
// "testing" line, the prompt, and then a request for a line.
const Lines CONSOLE_START = {
    "JBEConsole.setFont(\"Monospaced-12\")",
    "JBEConsole.setSize(650, 500)",
    print("testing"),
    "JBEConsole.println()",
    print("Input file: "),
    "JBEConsole.getLine()",
};

// first is taken by value, so the caller's list is left unchanged.
Lines concat(Lines first, const Lines& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

}  // namespace

// In print commands a tab becomes \t and a backslash is doubled. A double quote becomes the octal
// \042 (34) and byte 0xE9 becomes \351 (233). Nothing reaches stdout. run.console shows the typed
// name echoed after the prompt, and the file's lines appear unescaped.
TEST(ReverseFileConsole, SendsExactlyTheExercisesCommands) {
    StandInSession session;
    session.write("in.txt", "a\nb \"q\"\n\\back\\\n\ttab\xE9\n");
    BackEndRun run = session.run({REVERSEFILE_PATH}, "in.txt\n");
    EXPECT_EQ(run.process.exitCode, 0) << run.process.err;
    EXPECT_EQ(run.process.out, "");
    EXPECT_EQ(run.commands, concat(CONSOLE_START, {
                                                      print("\\ttab\\351"),
                                                      "JBEConsole.println()",
                                                      print("\\\\back\\\\ "),
                                                      "JBEConsole.println()",
                                                      print("b \\042q\\042"),
                                                      "JBEConsole.println()",
                                                      print("a"),
                                                      "JBEConsole.println()",
                                                  }));
    EXPECT_EQ(run.console, "testing\nInput file: in.txt\n\ttab\xE9\n\\back\\ \nb \"q\"\na\n");
    EXPECT_FALSE(run.terminated);
}

// The default font is always set first. CPPFONT then adds a second setFont, taken from the
// environment when set, else from the .vrk option file in the folder. An empty CPPFONT in the
// environment adds no font even when the file names one.
TEST(ReverseFileConsole, ConsoleFontFromTheEnvironmentOrTheOptionFile) {
    const std::string courier = "JBEConsole.setFont(\"Courier-14\")";
    const std::string monaco = "JBEConsole.setFont(\"Monaco-10\")";
    struct Case {
        const char* name;
        const char* optionFile;  // null: none
        std::vector<std::string> env;
        const char* extraFont;  // null: none
    };
    const Case cases[] = {
        {"environment", nullptr, {"CPPFONT=Courier-14"}, "Courier-14"},
        {"option file", "CPPFONT=Monaco-10\n", {}, "Monaco-10"},
        {"empty environment wins", "CPPFONT=Monaco-10\n", {"CPPFONT="}, nullptr},
        {"environment over file", "CPPFONT=Monaco-10\n", {"CPPFONT=Courier-14"}, "Courier-14"},
    };
    // Each case builds the expected list by putting the extra font between the size command and
    // the rest of CONSOLE_START.
    for (const Case& c : cases) {
        StandInSession session;
        session.write("in.txt", "x\n");
        if (c.optionFile) session.write(".vrk", c.optionFile);
        BackEndRun run = session.run({REVERSEFILE_PATH}, "in.txt\n", "", c.env);
        Lines expected = {CONSOLE_START[0], CONSOLE_START[1]};
        if (c.extraFont) expected.push_back(std::string("JBEConsole.setFont(\"") + c.extraFont + "\")");
        expected.insert(expected.end(), CONSOLE_START.begin() + 2, CONSOLE_START.end());
        expected.insert(expected.end(), {print("x"), "JBEConsole.println()"});
        EXPECT_EQ(run.commands, expected) << c.name;
        EXPECT_EQ(run.process.exitCode, 0) << c.name;
    }
}

// In the console the retry message is printed and ended with println, followed by a new prompt and
// a new line request.
TEST(ReverseFileConsole, AsksAgainInTheConsole) {
    StandInSession session;
    session.write("in.txt", "only\n");
    BackEndRun run = session.run({REVERSEFILE_PATH}, "missing\nin.txt\n");
    EXPECT_EQ(run.commands, concat(CONSOLE_START, {
                                                      print("Unable to open that file.  Try again."),
                                                      "JBEConsole.println()",
                                                      print("Input file: "),
                                                      "JBEConsole.getLine()",
                                                      print("only"),
                                                      "JBEConsole.println()",
                                                  }));
    EXPECT_EQ(run.process.exitCode, 0) << "signal " << run.process.signal << "\n" << run.process.err;
}

// A file named like the acknowledgement text must open like any other.
TEST(ReverseFileConsole, ANameLikeTheAcknowledgementIsReadAsTyped) {
    StandInSession session;
    session.write("___jbe___ack___", "ack file\n");
    BackEndRun run = session.run({REVERSEFILE_PATH}, "___jbe___ack___\n");
    EXPECT_EQ(run.commands, concat(CONSOLE_START, {print("ack file"), "JBEConsole.println()"}));
    EXPECT_EQ(run.process.exitCode, 0);
}

// With no input the line request gets no line. The back end ends and the program prints BANNER and
// exits 0. No command follows the first getLine.
TEST(ReverseFileConsole, AClosedConsoleEndsTheBackEndAndTheProgram) {
    StandInSession session;
    BackEndRun run = session.run({REVERSEFILE_PATH}, "");
    EXPECT_EQ(run.process.exitCode, 0) << "signal " << run.process.signal;
    EXPECT_EQ(run.process.err, BANNER);
    EXPECT_TRUE(run.terminated);
    EXPECT_EQ(run.commands, CONSOLE_START);
}

// The script passed as the third argument makes the back end answer the line request with a
// consoleWindowClosed event, so the program ends the same way even though a line was typed.
TEST(ReverseFileConsole, AClosedConsoleFromTheScriptEndsTheProgramToo) {
    StandInSession session;
    BackEndRun run = session.run({REVERSEFILE_PATH}, "in.txt\n",
                                 "@prefix JBEConsole.getLine(\nevent:consoleWindowClosed\n");
    EXPECT_EQ(run.process.exitCode, 0);
    EXPECT_EQ(run.process.err, BANNER);
    EXPECT_TRUE(run.terminated);
}

// The back end is launched under the program's name, the executable's last
// path component without its extension, and runs in the folder that holds
// the application bundle, where its jar is looked up.
TEST(ReverseFileConsole, TheBackEndIsNamedAfterTheExecutableAndRunsBesideItsBundle) {
    struct Case {
        const char* executable;  // inside the session's folder
        const char* name;
        const char* folder;  // the back end's working directory, inside the session's folder
    };
    // The name is the last path component without its extension, and folder is the back end's
    // working directory relative to the session folder: empty for a plain executable, /Apps for
    // the bundle.
    const Case cases[] = {
        {"build/reverse.bin", "reverse", ""},
        {"Apps/Tool.app/Contents/MacOS/Tool", "Tool", "/Apps"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.executable);
        StandInSession session;
        std::string path = session.folder() + "/" + c.executable;
        // The folder holding the executable is created and the built program copied there, so the
        // back end is started from that path.
        std::string folder = path.substr(0, path.rfind('/'));
        ASSERT_EQ(
            std::system(("mkdir -p '" + folder + "' && cp '" REVERSEFILE_PATH "' '" + path + "'").c_str()),
            0);
        session.write("in.txt", "x\n");
        BackEndRun run = session.run({path}, "in.txt\n");
        EXPECT_EQ(run.arguments,
                  (Lines{"java", std::string("-Xdock:name=") + c.name, "-jar", "vrk.jar", c.name}));
        EXPECT_EQ(run.workingDirectory, session.folder() + c.folder);
    }
}

// Only a NOCONSOLE beginning with a lower-case "t" keeps the program on its
// own standard streams; any other value, or none, starts the back end.
TEST(ReverseFileConsole, OnlyNoconsoleBeginningWithTRunsPlain) {
    struct Case {
        const char* setting;  // as runProcess takes it: "NAME=value", or "NAME" to unset
        bool plain;
    };
    // A setting of just "NOCONSOLE" unsets the variable. Only values beginning with a lower-case
    // "t" run plain.
    const Case cases[] = {
        {"NOCONSOLE=t", true},    {"NOCONSOLE=true", true}, {"NOCONSOLE=True", false},
        {"NOCONSOLE=yes", false}, {"NOCONSOLE=", false},    {"NOCONSOLE", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        StandInSession session;
        session.write("in.txt", "x\n");
        BackEndRun run = session.run({REVERSEFILE_PATH}, "in.txt\n", "", {c.setting});
        // A backEnd of 0 means no back end was started. A plain run writes to its own stdout,
        // beginning with "testing".
        EXPECT_EQ(run.backEnd == 0, c.plain);
        if (c.plain) {
            EXPECT_EQ(run.process.out.compare(0, 8, "testing\n"), 0) << run.process.out;
        } else {
            EXPECT_EQ(run.process.exitCode, 0) << run.process.err;
            EXPECT_EQ(run.commands, concat(CONSOLE_START, {print("x"), "JBEConsole.println()"}));
        }
    }
}
