// The console buffers over the link's test seam: what each write sends, and
// what each typed line delivers.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "console.h"
#include "error.h"
#include "private/consolestreambuf.h"
#include "private/eventqueue.h"
#include "private/link.h"
#include "private/replies.h"
#include "support/linkpipes.h"

using namespace corvanth_detail;

namespace {

using Lines = std::vector<std::string>;

std::string print(const std::string& quoted, bool isStderr = false) {
    return "JBEConsole.print(\"" + quoted + "\"," + (isStderr ? "true" : "false") + ")";
}

const std::string PRINTLN = "JBEConsole.println()";
const std::string GETLINE = "JBEConsole.getLine()";

// The standard streams' arrangement, on streams of the test's own: output
// and input share the console buffer, the error stream forwards to it
// flagged, is unit-buffered, and input and error are tied to output.
class ConsoleBuffers : public ::testing::Test {
protected:
    ConsoleBuffers() : errBuf(buf, true), out(&buf), err(&errBuf), in(&buf) {
        err.setf(std::ios::unitbuf);
        err.tie(&out);
        in.tie(&out);
    }
    void SetUp() override {
        while (!eventQueue().isEmpty()) eventQueue().dequeue();
    }

    LinkPipes link;
    ConsoleStreambuf buf;
    ForwardingStreambuf errBuf;
    std::ostream out;
    std::ostream err;
    std::istream in;
};

}  // namespace

TEST_F(ConsoleBuffers, OutputGoesOutSplitAtLineEnds) {
    struct Case {
        const char* name;
        void (*write)(std::ostream& output, std::ostream& errors);
        Lines sent;
    };
    const Case cases[] = {
        {"a, line end, b",
         [](std::ostream& output, std::ostream&) { output << "a\nb" << std::flush; },
         {print("a"), PRINTLN, print("b")}},
        {"endl alone",
         [](std::ostream& output, std::ostream&) { output << std::endl; },
         {print(""), PRINTLN}},
        {"two line ends",
         [](std::ostream& output, std::ostream&) { output << "\n\n"
                                                          << std::flush; },
         {print(""), PRINTLN, print(""), PRINTLN}},
        {"nothing waiting", [](std::ostream& output, std::ostream&) { output << std::flush; }, {}},
        {"error stream, one character each",
         [](std::ostream&, std::ostream& errors) { errors << "ab"; },
         {print("a", true), print("b", true)}},
        {"error stream line end",
         [](std::ostream&, std::ostream& errors) { errors << "\n"; },
         {print("", true), PRINTLN}},
        {"output waits for the error stream",
         [](std::ostream& output, std::ostream& errors) {
             output << "x";
             errors << "y";
         },
         {print("x"), print("y", true)}},
        {"final backslash",
         [](std::ostream& output, std::ostream&) { output << "a\\" << std::flush; },
         {print("a\\\\ ")}},
        {"escaped bytes",
         [](std::ostream& output, std::ostream&) { output << "\"\t\xE9" << std::flush; },
         {print("\\042\\t\\351")}},
    };
    for (const Case& c : cases) {
        c.write(out, err);
        EXPECT_EQ(link.sent(), c.sent) << c.name;
    }
}

TEST_F(ConsoleBuffers, AFullBufferGoesOutWhenTheNextCharacterArrives) {
    out << std::string(1024, 'x');
    EXPECT_EQ(link.sent(), Lines{});
    out << std::string(476, 'y');
    EXPECT_EQ(link.sent(), Lines{print(std::string(1024, 'x'))});
    out << std::flush;
    EXPECT_EQ(link.sent(), Lines{print(std::string(476, 'y'))});
}

TEST_F(ConsoleBuffers, ReadingFlushesThePromptAndFetchesOneLine) {
    link.reply("result:notes.txt\n");
    out << "Input file: ";
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "notes.txt");
    EXPECT_EQ(link.sent(), (Lines{print("Input file: "), GETLINE}));
    EXPECT_FALSE(buf.isBlocked());
}

TEST_F(ConsoleBuffers, TypedLinesAreDeliveredWithTheirLineEnd) {
    struct Case {
        const char* name;
        std::string typed;
    };
    const Case cases[] = {
        {"empty", ""},
        {"1022 bytes", std::string(1022, 'k')},
        {"first byte 0xFF",
         "\xFF"
         "abc"},
        {"only 0xFF", "\xFF"},
        {"carriage return", "dos\r"},
    };
    for (const Case& c : cases) {
        link.reply("result:" + c.typed + "\n");
        std::string line;
        ASSERT_TRUE(std::getline(in, line)) << c.name;
        EXPECT_EQ(line, c.typed) << c.name;
        EXPECT_EQ(link.sent(), Lines{GETLINE}) << c.name;
    }
    link.reply("result:\xFFz\n");
    EXPECT_EQ(in.get(), 0xFF);
    EXPECT_EQ(in.get(), 'z');
    EXPECT_EQ(in.get(), '\n');
}

TEST_F(ConsoleBuffers, ATooLongLineMarksTheStreamBad) {
    link.reply("result:" + std::string(1023, 'k') + "\n");
    std::string line;
    EXPECT_FALSE(std::getline(in, line));
    EXPECT_TRUE(in.bad());
    EXPECT_FALSE(buf.isBlocked());
    in.clear();
    link.reply("result:next\n");
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "next");
}

TEST_F(ConsoleBuffers, AnErrorDuringTheReadLeavesItUnblocked) {
    link.reply("event:timerTicked(\"0x1\", 5)\nerror:console gone\n");
    std::string line;
    EXPECT_FALSE(std::getline(in, line));
    EXPECT_TRUE(in.bad());
    EXPECT_FALSE(buf.isBlocked());
    EXPECT_FALSE(eventQueue().isEmpty());
    try {
        in.clear();
        in.exceptions(std::ios::badbit);
        link.reply("Error\n");
        std::getline(in, line);
        ADD_FAILURE() << "no error";
    } catch (const ErrorException& ex) {
        EXPECT_EQ(ex.getMessage(), "Java backend: ");
    }
    EXPECT_FALSE(buf.isBlocked());
}

// Our stand-in puts a "+" after the acknowledgement text at the start of a
// typed line, so the line is never taken for an acknowledgement. A back end
// that answers with the typed line unchanged loses no character of it.
TEST_F(ConsoleBuffers, ALineThatLooksLikeAnAcknowledgementComesThrough) {
    struct Case {
        const char* reply;
        const char* typed;
    };
    const Case cases[] = {
        {"result:___jbe___ack___\nresult:___jbe___ack___+\n", "___jbe___ack___"},
        {"result:___jbe___ack___+x\n", "___jbe___ack___x"},
        {"result:___jbe___ack___++\n", "___jbe___ack___+"},
        {"result:___jbe___ack__\n", "___jbe___ack__"},
        {"result:x___jbe___ack___\n", "x___jbe___ack___"},
        {"result:___jbe___ack___x\n", "___jbe___ack___x"},
        {"result:___jbe___ack___ +\n", "___jbe___ack___ +"},
        {"result:___jbe___ack___\xFF\n", "___jbe___ack___\xFF"},
    };
    for (const Case& c : cases) {
        link.reply(c.reply);
        std::string line;
        ASSERT_TRUE(std::getline(in, line)) << c.reply;
        EXPECT_EQ(line, c.typed);
    }
}

TEST_F(ConsoleBuffers, EventsDuringTheReadAreQueued) {
    link.reply("event:mouseWheel()\nresult:___jbe___ack___\nevent:timerTicked(\"0x1\", 2)\nresult:typed\n");
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "typed");
    EXPECT_EQ(eventQueue().dequeue().getEventClass(), 0);
    EXPECT_EQ(eventQueue().dequeue().toString(), "GTimerEvent:TIMER_TICKED()");
    EXPECT_TRUE(eventQueue().isEmpty());
}

// While a typed line is awaited, a closed console ends the program: the
// waiting output still goes out, and the back end gets no exit command (it
// is ended by a signal instead).
TEST_F(ConsoleBuffers, AClosedConsoleDuringAReadEndsTheProgram) {
    EXPECT_EXIT(
        {
            cinout_buf = &buf;
            setConsoleExitProgramOnClose(true);
            link.reply("event:consoleWindowClosed\n");
            out << "Input file: ";
            std::string line;
            std::getline(in, line);
        },
        ::testing::ExitedWithCode(0),
        "\n\\*\\*\\*\n\\*\\*\\* CORVANTH C\\+\\+ LIBRARY \\(DREVANNE VERSION\\)\n"
        "\\*\\*\\* Prematurely exiting program because console window was closed\\.\n\\*\\*\\*\n\n");
    EXPECT_EQ(link.sent(), (Lines{print("Input file: "), GETLINE}));
}

TEST_F(ConsoleBuffers, WaitingOutputGoesOutBeforeTheProgramEnds) {
    EXPECT_EXIT(
        {
            cinout_buf = &buf;
            out << "last words";
            closeConsoleAndExit();
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(link.sent(), (Lines{print("last words"), "GWindow.exitGraphics()"}));
}

// Output that a gone back end never took is lost: the program says so once
// on its own standard error and ends with a failure status, not by a signal.
TEST_F(ConsoleBuffers, AGoneBackEndTurnsTheExitIntoAFailureNotASignal) {
    link.closeCommands();  // here, or the test process would still read the commands
    EXPECT_EXIT(
        {
            cinout_buf = &buf;
            out << "nobody reads this";
            out.flush();
            out << "nor this";
            closeConsoleAndExit();
        },
        ::testing::ExitedWithCode(1), "^The back end has gone: console output was lost\n$");
}

// A send that fails at the end of a write to a unit-buffered stream, the
// standard error stream's way, fails that stream; it must not end the
// program from inside the stream's clean-up.
TEST_F(ConsoleBuffers, AFailedSendMarksAUnitBufferedStreamBad) {
    EXPECT_EXIT(
        {
            connectLink(-1, open("/dev/null", O_RDONLY));
            err << "ab";
            _exit(err.bad() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Once the back end has gone, console output and settings are lost without
// failing the stream, and the error stream writes to the process's own
// standard error again, so that the program can still say why it stops.
TEST_F(ConsoleBuffers, AfterTheBackEndHasGoneErrorTextReachesTheRealErrorStream) {
    link.closeCommands();  // here, or the test process would still read the commands
    EXPECT_EXIT(
        {
            installConsoleStreams();
            setConsoleSize(650, 500);
            std::cout << "lost" << std::endl;
            std::cerr << "seen";
            _exit(std::cout.good() && std::cerr.good() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "^The back end has gone: console output was lost\nseen$");
}
