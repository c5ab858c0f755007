// The reply reader, the event requests over the link's test seam, and the
// decoders of rectangle and size replies.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "error.h"
#include "gevents.h"
#include "gtypes.h"
#include "private/eventqueue.h"
#include "private/replies.h"
#include "support/linkpipes.h"

using namespace corvanth_detail;

namespace {

using Lines = std::vector<std::string>;

// Every test starts and ends with the shared event queue empty, because getResult and the event
// requests queue every event line they parse, and a leftover event would change the next test's
// count or the event it gets. The link member is fed reply lines with reply(), and sent() answers
// the request lines written since its previous call.
class Replies : public ::testing::Test {
protected:
    void SetUp() override { clearQueue(); }
    void TearDown() override { clearQueue(); }

    static void clearQueue() {
        while (!eventQueue().isEmpty()) eventQueue().dequeue();
    }
    // Counts the queued events without losing them by moving each into a local Queue and back
    // again, so the shared queue ends with the same events in the same order.
    static int queued() {
        int count = 0;
        Queue<GEvent> copy;
        while (!eventQueue().isEmpty()) {
            copy.enqueue(eventQueue().dequeue());
            count++;
        }
        while (!copy.isEmpty()) eventQueue().enqueue(copy.dequeue());
        return count;
    }

    LinkPipes link;
};

}  // namespace

// A line beginning "result:" gives the rest verbatim, trailing spaces and carriage return
// included. With skipAcks only the exact acknowledgement text is passed over. Each "event:" line
// is parsed and queued, even an unknown event name. "error:" or a leading "Error" raises "Java
// backend: " plus whatever follows the sixth character, so "Errors" gives an empty message.
// Prefixes are case-sensitive, so "Result:y" and "ERROR: z" are ignored as junk. A malformed event
// raises the scanner's message and queues nothing.
TEST_F(Replies, ResultLinesEventsErrorsAndJunk) {
    struct Case {
        const char* name;
        std::string lines;
        bool skipAcks;
        std::string result;  // or the error message when raises
        bool raises;
        int events;
    };
    const Case cases[] = {
        {"empty result", "result:\n", true, "", false, 0},
        {"ack skipped", "result:___jbe___ack___\nresult:42\n", true, "42", false, 0},
        {"ack taken", "result:___jbe___ack___\n", false, "___jbe___ack___", false, 0},
        {"ack with more is a result", "result:___jbe___ack___ \n", true, "___jbe___ack___ ", false, 0},
        {"carriage return stays", "result:x\r\n", true, "x\r", false, 0},
        {"event, blank line, result", "event:timerTicked(\"0x1\", 5)\n\nresult:7\n", true, "7", false, 1},
        {"unknown event queued", "event:mouseWheel(1)\nresult:2\n", true, "2", false, 1},
        {"junk ignored", "junk\nresults:x\nResult:y\nERROR: z\nevent\nresult:ok\n", true, "ok", false, 0},
        {"error line", "error:Bad window\n", true, "Java backend: Bad window", true, 0},
        {"Error line", "Error: bad\n", true, "Java backend:  bad", true, 0},
        {"Error alone", "Error\n", true, "Java backend: ", true, 0},
        {"Error and one more", "Errors\n", false, "Java backend: ", true, 0},
        {"error alone", "error:\n", true, "Java backend: ", true, 0},
        {"events before an error stay", "event:timerTicked(\"0x1\", 5)\nerror:x\n", true, "Java backend: x",
         true, 1},
        {"malformed event", "event:timerTicked(\"0x1\" 5)\n", true,
         "TokenScanner: Found \"5\" when expecting \",\"", true, 0},
    };
    for (const Case& c : cases) {
        clearQueue();
        link.reply(c.lines);
        try {
            std::string result = getResult(c.skipAcks);
            EXPECT_FALSE(c.raises) << c.name;
            EXPECT_EQ(result, c.result) << c.name;
        } catch (const ErrorException& ex) {
            EXPECT_TRUE(c.raises) << c.name;
            EXPECT_EQ(ex.getMessage(), c.result) << c.name;
        }
        // Counted after both the result and the throw paths, so events queued before an error line
        // must still be in the queue.
        EXPECT_EQ(queued(), c.events) << c.name;
    }
}

// Without skipping, the acknowledgement is itself a result, and the line after it stays unread
// until the next call.
TEST_F(Replies, WithoutSkippingTheNextResultStaysUnread) {
    link.reply("result:___jbe___ack___\nresult:42\n");
    EXPECT_EQ(getResult(false), "___jbe___ack___");
    EXPECT_EQ(getResult(false), "42");
}

// getStatus passes over an acknowledgement and then raises unless the result is exactly "ok"; the
// message is the result text itself, and an error line gives the back-end message instead.
TEST_F(Replies, StatusMustBeOk) {
    link.reply("result:___jbe___ack___\nresult:ok\n");
    EXPECT_NO_THROW(getStatus());
    struct Case {
        const char* lines;
        const char* message;
    };
    const Case cases[] = {
        {"result:nope\n", "nope"},
        {"result:\n", ""},
        {"result:ok \n", "ok "},
        {"error:broken\n", "Java backend: broken"},
    };
    for (const Case& c : cases) {
        link.reply(c.lines);
        try {
            getStatus();
            ADD_FAILURE() << c.lines;
        } catch (const ErrorException& ex) {
            EXPECT_EQ(ex.getMessage(), c.message);
        }
    }
}

// The reply has no newline and the pipe is then closed, so getResult must raise rather than block
// or hand back the partial line.
TEST_F(Replies, AGoneBackEndRaisesInsteadOfWaiting) {
    link.reply("partial line without an end");
    link.closeReplies();
    EXPECT_THROW(getResult(true), ErrorException);
}

// The mask is written in decimal, 0x100 as 256, and an acknowledgement with no event gives an
// invalid event. The second reply brings two events: the first is returned and the second stays
// queued, so the third call sends no request and answers from the queue.
TEST_F(Replies, GetNextEventAsksOnlyWhenNothingIsQueued) {
    link.reply("result:___jbe___ack___\n");
    GEvent none = getNextEvent(0x100);
    EXPECT_FALSE(none.isValid());
    EXPECT_EQ(link.sent(), Lines{"GEvent.getNextEvent(256)"});

    link.reply("event:timerTicked(\"0x1\", 1)\nevent:windowResized(\"0x2\", 2)\nresult:___jbe___ack___\n");
    EXPECT_EQ(getNextEvent(0).toString(), "GTimerEvent:TIMER_TICKED()");
    EXPECT_EQ(link.sent(), Lines{"GEvent.getNextEvent(0)"});
    EXPECT_EQ(getNextEvent(0x40).toString(), "GWindowEvent:WINDOW_RESIZED()");
    EXPECT_EQ(link.sent(), Lines{});
}

// The acknowledgement and the empty result each count as a reply with no event, so the request
// goes out three times and the event arrives with the third reply.
TEST_F(Replies, WaitForEventAsksUntilAnEventHasCome) {
    link.reply("result:___jbe___ack___\nresult:\nevent:windowResized(\"0x2\", 2)\nresult:___jbe___ack___\n");
    GEvent event = waitForEvent(0);
    EXPECT_EQ(event.getEventType(), WINDOW_RESIZED);
    EXPECT_EQ(link.sent(), Lines(3, "GEvent.waitForEvent(0)"));

    // After waitForClick, the next waitForEvent answers from the queue without a request and
    // returns the timer event of time 2, so the event of time 1 no longer leads the queue.
    link.reply("event:timerTicked(\"0x1\", 1)\nevent:timerTicked(\"0x1\", 2)\nresult:\n");
    waitForClick();
    EXPECT_EQ(link.sent(), Lines{"GEvent.waitForEvent(512)"});
    EXPECT_EQ(waitForEvent(0).getEventTime(), 2);
    EXPECT_EQ(link.sent(), Lines{});
}

// Spaces and tabs may separate any tokens, a minus may stand apart from its number, exponents in
// either case are read, and anything after the closing parenthesis is ignored. The signbit check
// shows that "-0" keeps its sign.
TEST(ReplyDecoders, RectanglesAndSizesAreReadFromTheirReplies) {
    struct Case {
        const char* reply;
        GRectangle expected;
    };
    const Case rectangles[] = {
        {"GRectangle(10, 20, 30.5, 40)", GRectangle(10, 20, 30.5, 40)},
        {"GRectangle(-1.5, 2, 3, 4) more words", GRectangle(-1.5, 2, 3, 4)},
        {"GRectangle (1,2,3,4)", GRectangle(1, 2, 3, 4)},
        {"  GRectangle( - 1 , -2,\t-3 ,-4 )", GRectangle(-1, -2, -3, -4)},
        {"GRectangle(0.25, 1e3, 2.5E-2, 1.0E10)", GRectangle(0.25, 1000, 0.025, 1e10)},
        {"GRectangle(1, 2, 3, 4))(junk", GRectangle(1, 2, 3, 4)},
    };
    for (const Case& c : rectangles) {
        GRectangle r = scanRectangle(c.reply);
        EXPECT_EQ(r, c.expected) << c.reply << " gave " << r;
    }
    EXPECT_TRUE(std::signbit(scanRectangle("GRectangle(-0, 0, 0, 0)").getX()));

    EXPECT_EQ(scanDimension("GDimension(120, 40)"), GDimension(120, 40));
    EXPECT_EQ(scanDimension("GDimension ( -7.5 , 0.125 ) and more"), GDimension(-7.5, 0.125));
    EXPECT_EQ(scanDimension("\tGDimension(1,2)"), GDimension(1, 2));
}

// A wrong token gives the scanner's message with the token found and the one expected, and the end
// of input is found as an empty token. The type name is matched case-sensitively. A token that
// fails conversion gives the stringToReal message with that token in parentheses, and "+" is
// scanned as a token of its own.
TEST(ReplyDecoders, AnUnexpectedPieceOrNumberRaises) {
    struct Case {
        bool rectangle;  // else a size
        const char* reply;
        const char* message;
    };
    const Case cases[] = {
        {true, "GRectangle(1, 2, 3)", "TokenScanner: Found \")\" when expecting \",\""},
        {true, "GDimension(1, 2)", "TokenScanner: Found \"GDimension\" when expecting \"GRectangle\""},
        {true, "", "TokenScanner: Found \"\" when expecting \"GRectangle\""},
        {true, "GRectangle", "TokenScanner: Found \"\" when expecting \"(\""},
        {true, "GRectangle[1, 2, 3, 4]", "TokenScanner: Found \"[\" when expecting \"(\""},
        {true, "GRectangle(1, 2, 3, 4", "TokenScanner: Found \"\" when expecting \")\""},
        {true, "GRectangle(1; 2, 3, 4)", "TokenScanner: Found \";\" when expecting \",\""},
        {true, "grectangle(1, 2, 3, 4)", "TokenScanner: Found \"grectangle\" when expecting \"GRectangle\""},
        {true, "GRectangle(1, 2, x, 4)", "stringToReal: Illegal floating-point format (x)"},
        {true, "GRectangle(1, 2, 3, )", "stringToReal: Illegal floating-point format ())"},
        {true, "GRectangle(+1, 2, 3, 4)", "stringToReal: Illegal floating-point format (+)"},
        {false, "GDimension(7)", "TokenScanner: Found \")\" when expecting \",\""},
        {false, "GRectangle(1, 2, 3, 4)", "TokenScanner: Found \"GRectangle\" when expecting \"GDimension\""},
        {false, "GDimension(1, 2, 3)", "TokenScanner: Found \",\" when expecting \")\""},
        {false, "GDimension(\"1\", 2)", "stringToReal: Illegal floating-point format (\")"},
    };
    for (const Case& c : cases) {
        try {
            if (c.rectangle) {
                scanRectangle(c.reply);
            } else {
                scanDimension(c.reply);
            }
            ADD_FAILURE() << c.reply;
        } catch (const ErrorException& ex) {
            EXPECT_EQ(ex.getMessage(), c.message) << c.reply;
        }
    }
}
