// The reply reader and the event requests over the link's test seam.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "error.h"
#include "gevents.h"
#include "private/replies.h"
#include "support/linkpipes.h"

namespace {

using Lines = std::vector<std::string>;

class Replies : public ::testing::Test {
protected:
    void SetUp() override { clearQueue(); }
    void TearDown() override { clearQueue(); }

    static void clearQueue() {
        while (!eventQueue.isEmpty()) eventQueue.dequeue();
    }
    static int queued() {
        int count = 0;
        Queue<GEvent> copy;
        while (!eventQueue.isEmpty()) {
            copy.enqueue(eventQueue.dequeue());
            count++;
        }
        while (!copy.isEmpty()) eventQueue.enqueue(copy.dequeue());
        return count;
    }

    LinkPipes link;
};

}  // namespace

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
        {"events before an error stay", "event:timerTicked(\"0x1\", 5)\nerror:x\n", true,
         "Java backend: x", true, 1},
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
        EXPECT_EQ(queued(), c.events) << c.name;
    }
}

TEST_F(Replies, WithoutSkippingTheNextResultStaysUnread) {
    link.reply("result:___jbe___ack___\nresult:42\n");
    EXPECT_EQ(getResult(false), "___jbe___ack___");
    EXPECT_EQ(getResult(false), "42");
}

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

TEST_F(Replies, AGoneBackEndRaisesInsteadOfWaiting) {
    link.reply("partial line without an end");
    link.closeReplies();
    EXPECT_THROW(getResult(true), ErrorException);
}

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

TEST_F(Replies, WaitForEventAsksUntilAnEventHasCome) {
    link.reply("result:___jbe___ack___\nresult:\nevent:windowResized(\"0x2\", 2)\nresult:___jbe___ack___\n");
    GEvent event = waitForEvent(0);
    EXPECT_EQ(event.getEventType(), WINDOW_RESIZED);
    EXPECT_EQ(link.sent(), Lines(3, "GEvent.waitForEvent(0)"));

    link.reply("event:timerTicked(\"0x1\", 1)\nevent:timerTicked(\"0x1\", 2)\nresult:\n");
    waitForClick();
    EXPECT_EQ(link.sent(), Lines{"GEvent.waitForEvent(512)"});
    EXPECT_EQ(waitForEvent(0).getEventTime(), 2);
    EXPECT_EQ(link.sent(), Lines{});
}
