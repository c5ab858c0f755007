// The stand-in back end's table of the protocol, run as the library runs it:
// every line is checked against its row, a line that breaks its row ends the
// stand-in with status 3 and names the line, and script replies can name the
// ids the program made.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "support/scratch_folder.h"
#include "support/standin_env.h"
#include "support/subprocess.h"

namespace {

struct Outcome {
    int status;
    std::string replies;
    std::string err;
    std::string console;  // what its console window showed
    std::string picture;  // the first window's picture as last written, or ""
};

// The stand-in as a program launches it, for a program named t.
std::vector<std::string> standInCommand() {
    return {std::string(CORVANTH_STANDIN_BIN) + "/java", "-Xdock:name=t", "-jar", "vrk.jar", "t"};
}

// Runs the stand-in on the command lines, with the script, until its input
// ends.
// prepare, when given, sets up the stand-in's folder first; its pictures
// go to the folder "pictures" there.
Outcome runStandIn(const std::vector<std::string>& lines, const std::string& script = "",
                   double timeoutSeconds = 30,
                   const std::function<void(const ScratchFolder&)>& prepare = {}) {
    ScratchFolder folder("standin-protocol");
    if (prepare) prepare(folder);
    StandInFiles files = loneStandInFiles(folder, script);
    ProcessOptions options;
    options.cwd = folder.path();
    options.env = standInEnvironment(files);
    options.timeoutSeconds = timeoutSeconds;
    for (const std::string& line : lines) options.input += line + "\n";
    ProcessResult result = runProcess(standInCommand(), options);
    return {result.exitCode, result.out, result.err, ScratchFolder::read(files.console),
            ScratchFolder::read(folder.file("pictures/t-window-1.svg"))};
}

std::string ending(const std::string& why, const std::string& line) {
    return "java stand-in: " + why + ": " + line + "; ending\n";
}

// A run on large input takes seconds, in step with its size (tens of
// seconds under the sanitizers on a busy machine); one whose every step cost
// as much as all before it would take many minutes.
const double LARGE_RUN_SECONDS = 180;

const std::string RECT = R"(GRect.create("0x1a", 100, 50))";
const std::string WINDOW = R"(GWindow.create("0x2b", 300, 200, "0x1a"))";

}  // namespace

// A program's ordinary traffic passes, and the queries answer from what it
// sent.
TEST(StandInProtocol, WellFormedLinesPassAndQueriesAnswerFromTheScene) {
    Outcome run = runStandIn({
        RECT,
        R"(GObject.setLocation("0x1a", 12.5, -3))",
        R"(GObject.contains("0x1a", 13, -2))",
        R"(GObject.contains("0x1a", 200, -2))",
        R"(GObject.getBounds("0x1a"))",
        R"(GLabel.create("0x3c", "Score: \042ten\042\\\n"))",
        R"(GObject.setColor("0x3c", ""))",
        WINDOW,
        R"(GWindow.draw("0x2b", "0x3c"))",
        R"(GWindow.draw("0x2b", "0x0"))",
        R"(GWindow.addToRegion("0x2b", "0x0", "SOUTH"))",
        R"(GWindow.removeFromRegion("0x2b", "0x0", "SOUTH"))",
        R"(GWindow.setRegionAlignment("0x2b", "SOUTH", "CENTER"))",
        R"(GObject.setFilled("0x1a", true))",
        R"(GObject.setLineWidth("0x1a", 1e-05))",
        R"(GObject.scale("0x1a", nan, -inf))",
        R"(JBEConsole.print("x",false))",
        R"(JBEConsole.setLocation(-20, 0))",
        R"(JBEConsole.setLocation(-2147483648, 2147483647))",
        R"(GObject.delete("0x3c"))",
        R"(GObject.delete("0x3c"))",
        R"(GWindow.close("0x2b"))",
        R"(GWindow.delete("0x2b"))",
        R"(GWindow.delete("0x0"))",
    });
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.replies, "result:true\nresult:false\nresult:GRectangle(12.5, -3, 100, 50)\nresult:ok\n");
}

// A program may still name a window it closed, for a moment: the window
// ignores what it is told and keeps the size it had.
TEST(StandInProtocol, AClosedWindowIsStillNamedAndIgnoresWhatItIsTold) {
    Outcome run = runStandIn({
        RECT,
        WINDOW,
        R"(GWindow.close("0x2b"))",
        R"(GWindow.delete("0x2b"))",
        R"(GWindow.clear("0x2b"))",
        R"(GWindow.draw("0x2b", "0x1a"))",
        R"(GWindow.repaint("0x2b"))",
        R"(GWindow.setVisible("0x2b", true))",
        R"(GWindow.setTitle("0x2b", "late"))",
        R"(GWindow.requestFocus("0x2b"))",
        R"(GWindow.addToRegion("0x2b", "0x0", "SOUTH"))",
        R"(GWindow.getCanvasWidth("0x2b"))",
        R"(GWindow.getCanvasHeight("0x2b"))",
        R"(GOptionPane.showMessageDialog("m","t",1,"0x2b"))",
        R"(GWindow.close("0x2b"))",
    });
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.replies, "result:ok\nresult:300\nresult:200\nresult:\n");
}

TEST(StandInProtocol, ALineThatBreaksItsRowEndsTheStandInAndNamesTheLine) {
    struct Case {
        std::vector<std::string> before;
        std::string line;
        std::string why;
        std::string named = "";  // the line as the message names it, when not as it is
    };
    const Case cases[] = {
        {{}, "GFoo.bar()", "unknown command"},
        {{}, "no parenthesis", "no command"},
        {{}, R"(GRect.create("0x1a", 100))", "2 operands where 3 are wanted"},
        {{},
         R"(GRect.create("0x1a", 100, 50, 1))",
         "more than the 3 operands wanted, or no \")\" at the end"},
        {{}, "JBEConsole.println(1)", "operands where none are wanted"},
        {{}, "JBEConsole.println())", "operands where none are wanted"},
        {{}, R"(JBEConsole.print("x", false))", "operand 2: no bool where one is wanted"},
        {{}, R"(JBEConsole.print("x" ,false))", "operand 1 is not followed by \",\""},
        {{}, R"(GRect.create("0x1a",100,50))", "operand 1 is not followed by \", \""},
        {{RECT}, R"(GObject.setFilled("0x1a", 1))", "operand 2: no bool where one is wanted"},
        {{RECT}, R"(GObject.setLocation("0x1a", 1,5, 2))", "operand 2 is not followed by \", \""},
        {{RECT}, R"(GObject.setLocation("0x1a", 1.5e6, 2))", "operand 2: no real where one is wanted"},
        {{RECT}, R"(GObject.setLocation("0x1a", "1", 2))", "operand 2: no real where one is wanted"},
        {{}, R"(JBEConsole.setLocation(1.5, 2))", "operand 1 is not followed by \", \""},
        {{}, R"(JBEConsole.setLocation(2147483648, 2))", "operand 1: no int where one is wanted"},
        {{}, R"(JBEConsole.setLocation(0, -99999999999999999999))", "operand 2: no int where one is wanted"},
        {{RECT}, R"(GObject.setVisible(0x1a, true))", "operand 1: no id where object is wanted"},
        {{RECT}, R"(GObject.setVisible("0x1A", true))", "operand 1: no id where object is wanted"},
        {{RECT}, R"(GObject.setVisible("0x01a", true))", "operand 1: no id where object is wanted"},
        {{RECT},
         R"(GObject.setVisible("0x99", true))",
         "operand 1: the id 0x99 names no object the program has made"},
        {{RECT},
         R"(GWindow.draw("0x1a", "0x1a"))",
         "operand 1: the id 0x1a names no window the program has made"},
        {{RECT, WINDOW},
         R"(GWindow.draw("0x2b", "0x99"))",
         "operand 2: the id 0x99 names no object the program has made"},
        {{RECT, WINDOW},
         R"(GObject.setVisible("0x2b", true))",
         "operand 1: the id 0x2b names no object the program has made"},
        {{RECT, R"(GObject.delete("0x1a"))"},
         R"(GObject.setVisible("0x1a", true))",
         "operand 1: the id 0x1a names no object the program has made"},
        {{RECT, R"(GWindow.close("0x3c"))", R"(GWindow.delete("0x3c"))"},
         R"(GWindow.repaint("0x3c"))",
         "operand 1: the id 0x3c names no window the program has made"},
        {{RECT, WINDOW, R"(GWindow.close("0x2b"))"},
         R"(GOptionPane.showMessageDialog("m","t",1,"0x3c"))",
         "operand 4: the id 0x3c names no window the program has made"},
        // The line is named escaped, so that it never drives the terminal.
        {{RECT},
         "GLabel.setLabel(\"0x1a\", \"a\tb\")",
         "operand 2: no text where one is wanted",
         "GLabel.setLabel(\"0x1a\", \"a\\tb\")"},
        {{RECT},
         "GLabel.setLabel(\"0x1a\", \"\x1b[2J\xe2\x80\xae\xff\")",
         "operand 2: no text where one is wanted",
         "GLabel.setLabel(\"0x1a\", \"\\033[2J\\342\\200\\256\\377\")"},
        {{RECT}, R"(GLabel.setLabel("0x1a", "open))", "operand 2: no text where one is wanted"},
        {{RECT}, R"(GLabel.setLabel("0x1a", unquoted))", "operand 2: no text where one is wanted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<std::string> lines = c.before;
        lines.push_back(c.line);
        lines.push_back("JBEConsole.println()");
        Outcome run = runStandIn(lines);
        EXPECT_EQ(run.status, 3);
        EXPECT_EQ(run.err, ending(c.why, c.named.empty() ? c.line : c.named));
    }
}

// An event can name a window, timer or object that the program made.
TEST(StandInProtocol, ScriptRepliesNameTheIdsMadeAtRunTime) {
    const std::string script =
        "@prefix GWindow.create(\n"
        "result:ok\n"
        "event:windowResized(\"{window1}\", 5) {not an id}\n"
        "@prefix GTimer.startTimer(\n"
        "event:timerTicked(\"{timer1}\", 7)\n"
        "@prefix GObject.setVisible(\n"
        "event:x(\"{object1}\", \"{object2}\")\n";
    Outcome run = runStandIn({RECT, WINDOW, R"(GTimer.create("0x4d", 1000))", R"(GTimer.startTimer("0x4d"))",
                              R"(GObject.setVisible("0x1a", true))"},
                             script);
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.replies,
              "result:ok\nevent:windowResized(\"0x2b\", 5) {not an id}\nevent:timerTicked(\"0x4d\", 7)\n");
    EXPECT_EQ(run.err,
              "java stand-in: script: {object2} names object 2, which the program has not made; ending\n");
}

// A file name the program chose is named in the error line, its line ends
// written as escapes, so that no part of it reaches the library as a reply
// of its own.
TEST(StandInProtocol, AnErrorLineNamingAFileStaysOneLine) {
    Outcome run = runStandIn({
        R"(GImage.create("0x1a", "a\nresult:42\r"))",
        R"(GBufferedImage.create("0x2b", 0, 0, 2, 2, 0))",
        R"(GBufferedImage.load("0x2b", "b\nresult:7"))",
    });
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.replies,
              "error:GImage.create: can't read the picture a\\nresult:42\\r: No such file or directory\n"
              "error:load: can't read b\\nresult:7\n");
}

// A script that can't play as written is refused before anything is read,
// naming its line.
TEST(StandInProtocol, AScriptThatCantPlayIsRefusedWithItsLine) {
    struct Case {
        std::string script;
        std::string why;
    };
    const Case cases[] = {
        {"@command 0\nresult:1\n", "script line 1: not a number from 1 to 9223372036854775807: 0"},
        {"@command 99999999999999999999\n",
         "script line 1: not a number from 1 to 9223372036854775807: "
         "99999999999999999999"},
        {"@start\n@exit 256\n", "script line 2: not a number from 0 to 255: 256"},
        {"@start\n@exit -1\n", "script line 2: not a number from 0 to 255: -1"},
        {"@start\n@type 0 Ada\n", "script line 2: not a number from 1 to 2147483647: 0"},
        {"@command\nresult:1\n", "script line 1: @command without the rest of its line"},
        {"@start\n@exit\n", "script line 2: @exit without the rest of its line"},
        {"@stop\n", "script line 1: unknown directive: @stop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Outcome run = runStandIn({"GWindow.getScreenWidth()"}, c.script);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.replies, "");
        EXPECT_EQ(run.err, "java stand-in: " + c.why + "\n");
    }
}

// While the stand-in waits for a pause or for a timer, the console shows all
// the text the program sent before: the stand-in, killed as soon as its
// console shows the text, is still in a wait of ten minutes then.
TEST(StandInProtocol, TheConsoleShowsItsTextBeforeAWait) {
    const std::vector<std::string> waits[] = {
        {"GTimer.pause(600000)"},
        {R"(GTimer.create("0x4d", 600000))", R"(GTimer.startTimer("0x4d"))", "GEvent.waitForEvent(64)"},
    };
    for (const std::vector<std::string>& wait : waits) {
        SCOPED_TRACE(wait.back());
        ScratchFolder folder("standin-protocol");
        StandInFiles files = loneStandInFiles(folder, "");
        ProcessOptions options;
        options.cwd = folder.path();
        options.env = standInEnvironment(files);
        options.input = "JBEConsole.print(\"Thinking...\",false)\n";
        for (const std::string& line : wait) options.input += line + "\n";
        options.timeoutSeconds = 60;
        options.killWhen = [&] { return ScratchFolder::read(files.console) == "Thinking..."; };
        ProcessResult run = runProcess(standInCommand(), options);
        EXPECT_FALSE(run.hung) << "the console showed nothing while the stand-in waited";
        EXPECT_EQ(run.signal, SIGKILL) << "the stand-in did not wait";
    }
}

// A file name that would reach the file system as another name (cut at a
// NUL byte), or one that holds a line end where a picture is saved, is
// refused with an error line, and the stand-in reads on.
TEST(StandInProtocol, FileNamesWithANulOrALineEndAreRefused) {
    Outcome run = runStandIn({
        R"(GBufferedImage.create("0x2b", 0, 0, 2, 2, 0))",
        R"(GBufferedImage.save("0x2b", "no/such\nresult:ok"))",
        R"(GBufferedImage.save("0x2b", "cut\000.ppm"))",
        R"(GBufferedImage.load("0x2b", "cut\000.ppm"))",
        R"(GImage.create("0x1a", "cut\000.png"))",
        "GWindow.getScreenWidth()",
    });
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.replies,
              "error:GBufferedImage.save: a file name holding a line end is refused\n"
              "error:GBufferedImage.save: a file name holding a NUL byte is refused\n"
              "error:GBufferedImage.load: a file name holding a NUL byte is refused\n"
              "error:GImage.create: a file name holding a NUL byte is refused\n"
              "result:1440\n");
}

// A text that a result line can't carry is answered with an error line that
// says why, so the program can catch it and the link lives on.
TEST(StandInProtocol, ATextWithALineEndIsAnsweredWithAnError) {
    Outcome run = runStandIn({
        R"(GTextArea.create("0xa2", 10, 10))",
        R"(GTextArea.setText("0xa2", "a\nb"))",
        R"(GTextArea.getText("0xa2"))",
        R"(GTextArea.setText("0xa2", "___jbe___ack___"))",
        R"(GTextArea.getText("0xa2"))",
        R"(GChooser.create("0xa3"))",
        R"(GChooser.addItem("0xa3", "two\nlines"))",
        R"(GChooser.getSelectedItem("0xa3"))",
        "GWindow.getScreenWidth()",
    });
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.replies,
              "error:GTextArea.getText: the answer holds a line end, which a result line can't carry\n"
              "error:GTextArea.getText: the answer is the acknowledgement text, which a result line can't "
              "carry\n"
              "error:GChooser.getSelectedItem: the answer holds a line end, which a result line can't carry\n"
              "result:1440\n");
}

// The library names a window it could not resolve "0x0": as a dialog's
// parent, that is no parent.
TEST(StandInProtocol, ADialogParentOfNullIsNoParent) {
    Outcome run = runStandIn({R"(GOptionPane.showMessageDialog("m","t",1,"0x0"))"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.replies, "result:\n");
}

// A number that is not finite is kept as sent, but a query never answers
// with one, which the library could not read: it answers 0 in its place.
TEST(StandInProtocol, QueriesAnswerZeroForNumbersThatAreNotFinite) {
    Outcome run = runStandIn({
        R"(GCompound.create("0x1a"))",
        R"(GWindow.create("0x2b", nan, inf, "0x1a"))",
        R"(GWindow.getCanvasWidth("0x2b"))",
        R"(GWindow.getCanvasHeight("0x2b"))",
        R"(GRect.create("0x3c", -inf, 5))",
        R"(GObject.setLocation("0x3c", nan, 2))",
        R"(GObject.getBounds("0x3c"))",
        R"(GTextArea.create("0x4d", inf, nan))",
        R"(GInteractor.getSize("0x4d"))",
    });
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.replies,
              "result:ok\nresult:0\nresult:0\nresult:GRectangle(0, 2, 0, 5)\nresult:GDimension(0, 0)\n");
}

// A number is written one way in the replies, which the library reads, and
// in the pictures: six significant digits, with an exponent for the very
// large and the very small.
TEST(StandInProtocol, RepliesAndPicturesWriteANumberTheSameWay) {
    Outcome run = runStandIn({
        R"(GCompound.create("0x1a"))",
        R"(GWindow.create("0x2b", 1234567.5, 0.000125, "0x1a"))",
        R"(GWindow.setVisible("0x2b", true))",
        R"(GRect.create("0x3c", 1e-07, 2.5))",
        R"(GObject.setLocation("0x3c", -0.5, 2e+07))",
        R"(GCompound.add("0x1a", "0x3c"))",
        R"(GWindow.getCanvasWidth("0x2b"))",
        R"(GWindow.getCanvasHeight("0x2b"))",
        R"(GObject.getBounds("0x3c"))",
        R"(GWindow.repaint("0x2b"))",
    });
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.replies,
              "result:ok\nresult:1.23457e+06\nresult:0.000125\nresult:GRectangle(-0.5, 2e+07, 1e-07, 2.5)\n");
    for (const char* shown :
         {"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1.23457e+06\" height=\"0.000125\"",
          "<g transform=\"translate(-0.5 2e+07)\"><rect width=\"1e-07\" height=\"2.5\""}) {
        EXPECT_NE(run.picture.find(shown), std::string::npos) << shown << " in:\n" << run.picture;
    }
}

// A pipe with no writer and a device without end are no images: loading one
// answers at once with the reason.
TEST(StandInProtocol, LoadingAPipeOrADeviceIsRefused) {
    ScratchFolder folder("standin-fifo");
    std::string fifo = folder.file("fifo.ppm");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    Outcome run = runStandIn({
        R"(GBufferedImage.create("0x2b", 0, 0, 2, 2, 0))",
        R"(GBufferedImage.load("0x2b", ")" + fifo + R"("))",
        R"(GBufferedImage.load("0x2b", "/dev/zero"))",
        R"(GImage.create("0x1a", "/dev/zero"))",
    });
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.replies, "error:load: " + fifo +
                               " is not a regular file\n"
                               "error:load: /dev/zero is not a regular file\n"
                               "error:GImage.create: can't read the picture /dev/zero: not a regular file\n");
}

// Work that grows with the input grows in step with it: many shapes removed
// one by one, every pixel of an image painted one by one with the image in
// a window, and deep nests of compounds built from either end and drawn.
// Each run would take minutes if any step cost as much as all before it.
TEST(StandInProtocol, LargeInputsCostWorkInStepWithThem) {
    auto id = [](int n) {
        char text[16];
        std::snprintf(text, sizeof text, "\"0x%x\"", 0x10000 + n);
        return std::string(text);
    };
    const int count = 100000;
    std::vector<std::string> removals = {R"(GCompound.create("0x1"))",
                                         R"(GWindow.create("0x2", 100, 100, "0x1"))"};
    for (int n = 0; n < count; n++) {
        removals.push_back("GRect.create(" + id(n) + ", 1, 1)");
        removals.push_back("GCompound.add(\"0x1\", " + id(n) + ")");
    }
    for (int n = 0; n < count; n++) removals.push_back("GObject.remove(" + id(n) + ")");

    std::vector<std::string> pixels = {
        R"(GCompound.create("0x1"))", R"(GWindow.create("0x2", 100, 100, "0x1"))",
        R"(GBufferedImage.create("0x3", 0, 0, 100, 100, 0))", R"(GCompound.add("0x1", "0x3"))"};
    for (int y = 0; y < 100; y++) {
        for (int x = 0; x < 100; x++) {
            pixels.push_back("GBufferedImage.setRGB(\"0x3\", " + std::to_string(x) + ", " +
                             std::to_string(y) + ", " + std::to_string(x * y) + ")");
        }
    }

    std::vector<std::string> nests[2];
    for (std::vector<std::string>& nest : nests) {
        nest = {R"(GCompound.create("0x1"))", R"(GWindow.create("0x2", 100, 100, "0x1"))"};
        for (int n = 0; n < count; n++) nest.push_back("GCompound.create(" + id(n) + ")");
    }
    // From the outside in, under the window's top compound from the start;
    // from the inside out, put under it last.
    for (int n = 0; n < count; n++) {
        nests[0].push_back("GCompound.add(" + (n == 0 ? std::string("\"0x1\"") : id(n - 1)) + ", " + id(n) +
                           ")");
        if (n > 0) nests[1].push_back("GCompound.add(" + id(n) + ", " + id(n - 1) + ")");
        for (std::vector<std::string>& nest : nests)
            nest.push_back("GObject.setLocation(" + id(n) + ", 1, 0)");
    }
    nests[1].push_back("GCompound.add(\"0x1\", " + id(count - 1) + ")");

    for (std::vector<std::string>* lines : {&removals, &pixels, &nests[0], &nests[1]}) {
        lines->push_back(R"(GWindow.repaint("0x2"))");
        lines->push_back("GWindow.getScreenWidth()");
        Outcome run = runStandIn(*lines, "", LARGE_RUN_SECONDS);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.replies, "result:ok\nresult:1440\n");
    }
}

// The most memory any child of this test has used so far, in bytes.
long childPeakBytes() {
    rusage usage;
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss * 1024L;
}

// Extreme input costs time and memory in step with its size: each case
// would take minutes, or loop 2^31 times per picture, if it didn't.
TEST(StandInProtocol, ExtremeInputsStayBounded) {
    // One command line of 32 MiB, which comes in many reads.
    const std::size_t length = 32u << 20;
    Outcome run =
        runStandIn({"JBEConsole.setFont(\"" + std::string(length, 'a') + "\")", "GWindow.getScreenWidth()"},
                   "", LARGE_RUN_SECONDS);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.replies, "result:1440\n");
    // A few copies of the line are held at once; the sanitizer build's
    // allocator holds freed ones for a while.
    EXPECT_LT(childPeakBytes(), 16 * static_cast<long>(length));

    // 20,000 rules of a script for 20,000 commands, each claimed by the last
    // unused rule among those that could match it.
    std::string script;
    std::vector<std::string> lines;
    for (int n = 0; n < 20000; n++)
        script += "@prefix GWindow.getScreenHeight(" + std::to_string(n) + "\nresult:0\n";
    for (int n = 0; n < 20000; n++) {
        script += "@prefix GWindow.getScreenW\nresult:" + std::to_string(n) + "\n";
        lines.push_back("GWindow.getScreenWidth()");
    }
    run = runStandIn(lines, script, LARGE_RUN_SECONDS);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.replies.substr(0, 18), "result:0\nresult:1\n");
    EXPECT_EQ(run.replies.substr(run.replies.size() - 13), "result:19999\n");

    // An image with no width and the longest side shown and repainted, then
    // one with a side beyond it refused.
    lines = {R"(GCompound.create("0x1"))", R"(GWindow.create("0x2", 100, 100, "0x1"))",
             R"(GWindow.setVisible("0x2", true))", R"(GBufferedImage.create("0x3", 0, 0, 0, 16384, 0))",
             R"(GCompound.add("0x1", "0x3"))"};
    for (int n = 0; n < 5; n++) {
        lines.push_back(R"(GBufferedImage.fill("0x3", )" + std::to_string(n) + ")");
        lines.push_back(R"(GWindow.repaint("0x2"))");
    }
    lines.push_back(R"(GBufferedImage.create("0x4", 0, 0, 0, 2147483647, 0))");
    run = runStandIn(lines, "", LARGE_RUN_SECONDS);
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.replies, "result:ok\n");
    EXPECT_EQ(run.err, ending("an image of 0 by 2147483647 pixels is more than the stand-in holds",
                              R"(GBufferedImage.create("0x4", 0, 0, 0, 2147483647, 0))"));
}

// The labels and controls placed in a window's regions show in its picture
// as they are when it is written, a check box ticked after the last
// repaint included, until they leave their region or are deleted.
TEST(StandInProtocol, ThePictureShowsWhatTheRegionsHold) {
    const std::vector<std::string> placed = {
        R"(GCompound.create("0x1a"))",
        R"(GWindow.create("0x2b", 300, 200, "0x1a"))",
        R"(GWindow.setVisible("0x2b", true))",
        R"(GLabel.create("0x3c", "Score: 0"))",
        R"(GButton.create("0x4d", "Stop"))",
        R"(GCheckBox.create("0x5e", "Fast"))",
        R"(GWindow.addToRegion("0x2b", "0x3c", "NORTH"))",
        R"(GWindow.addToRegion("0x2b", "0x4d", "SOUTH"))",
        R"(GWindow.addToRegion("0x2b", "0x5e", "SOUTH"))",
        R"(GWindow.setRegionAlignment("0x2b", "SOUTH", "RIGHT"))",
        R"(GWindow.repaint("0x2b"))",
        R"(GCheckBox.setSelected("0x5e", true))",
    };
    Outcome run = runStandIn(placed);
    EXPECT_EQ(run.status, 0) << run.err;
    for (const char* shown : {">Score: 0</text>", ">Stop</text>", ">Fast</text>", "<polyline"}) {
        EXPECT_NE(run.picture.find(shown), std::string::npos) << shown << " in:\n" << run.picture;
    }

    std::vector<std::string> taken = placed;
    taken.push_back(R"(GWindow.removeFromRegion("0x2b", "0x4d", "SOUTH"))");
    taken.push_back(R"(GObject.delete("0x3c"))");
    run = runStandIn(taken);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.picture.find(">Stop</text>"), std::string::npos) << run.picture;
    EXPECT_EQ(run.picture.find(">Score: 0</text>"), std::string::npos) << run.picture;
    EXPECT_NE(run.picture.find(">Fast</text>"), std::string::npos) << run.picture;
}

// A slider's knob lies on its track at its value's share of the range,
// whatever the range: the ends of the widest one included. The 200 by 24
// slider sits in the middle of the south band of a 300 by 200 window, so
// its track runs from x = 56 to 244 and its knob is drawn 4 to its left.
TEST(StandInProtocol, ASlidersKnobLiesOnItsTrackForEveryRange) {
    struct Case {
        const char* range;  // minimum, maximum and value
        const char* knob;
    };
    const Case cases[] = {
        {"0, 10, 5", "146"},
        {"7, 7, 7", "52"},
        {"-2147483648, 2147483647, 0", "146"},
        {"-2147483648, 2147483647, -2147483648", "52"},
        {"-2147483648, 2147483647, 2147483647", "240"},
        {"-2147483648, 0, -1", "240"},
        {"-1, 2147483647, 2147483647", "240"},
        {"-1, 2147483647, 1073741823", "146"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range);
        Outcome run = runStandIn(
            {R"(GCompound.create("0x1a"))", R"(GWindow.create("0x2b", 300, 200, "0x1a"))",
             R"(GWindow.setVisible("0x2b", true))", std::string(R"(GSlider.create("0x4d", )") + c.range + ")",
             R"(GWindow.addToRegion("0x2b", "0x4d", "SOUTH"))", R"(GWindow.repaint("0x2b"))"});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.picture.find("<line x1=\"56\" y1=\"217\" x2=\"244\" y2=\"217\""), std::string::npos)
            << run.picture;
        EXPECT_NE(
            run.picture.find(std::string("<rect x=\"") + c.knob + "\" y=\"209\" width=\"8\" height=\"16\""),
            std::string::npos)
            << run.picture;
    }
}

// A picture is written beside its place and renamed over it; a link planted
// at that place beside it is replaced, never written through.
TEST(StandInProtocol, APictureIsNeverWrittenThroughALink) {
    std::string target;
    Outcome run = runStandIn(
        {RECT, WINDOW, R"(GWindow.setVisible("0x2b", true))", R"(GWindow.repaint("0x2b"))"}, "", 30,
        [&](const ScratchFolder& folder) {
            target = folder.file("target");
            ASSERT_EQ(mkdir(folder.file("pictures").c_str(), 0700), 0);
            ASSERT_EQ(symlink(target.c_str(), folder.file("pictures/t-window-1.svg.partial").c_str()), 0);
        });
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.console.find("/pictures/t-window-1.html\n"), std::string::npos) << run.console;
    struct stat info;
    EXPECT_NE(lstat(target.c_str(), &info), 0);
}
