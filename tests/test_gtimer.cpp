/*
 * Checks how GTimer handles share a GTimerData record and how timers talk to the link that
 * LinkPipes captures. Each handle adds one hold to the record's refCount, and each handle removes
 * that hold when it goes. A record registered in timerTable stays after its last handle is gone,
 * until its id is removed. Creating, starting, stopping and deleting a timer each send one line.
 * The later tests read a timer's id back from its GTimer.create line, so they depend on that line
 * being sent first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gtimer.h"
#include "platform.h"
#include "private/commandline.h"
#include "private/idtables.h"
#include "support/error_message.h"
#include "support/linkpipes.h"

using namespace corvanth_detail;

TEST(GTimer, HandlesCountTheirRecord) {
    LinkPipes link;
    GTimerData* record = new GTimerData;
    record->refCount = 1;  // as the timer's own constructor leaves it
    {
        GTimer timer(record);
        EXPECT_EQ(record->refCount, 2);
        {
            GTimer copy(timer);
            EXPECT_EQ(record->refCount, 3);
            EXPECT_TRUE(copy == timer);
            EXPECT_FALSE(copy != timer);
            // Comparing handles takes and drops no hold, so the count is still 3 after both
            // operators have run.
            EXPECT_EQ(record->refCount, 3);
        }
        EXPECT_EQ(record->refCount, 2);
    }
    // Only the hold set by hand is left, so the handles never brought the count to zero and the
    // test frees the record itself; none of this sent a line.
    EXPECT_EQ(record->refCount, 1);
    EXPECT_EQ(link.sent(), std::vector<std::string>{});
    delete record;
}

TEST(GTimer, AssignmentMovesOneHold) {
    GTimerData* a = new GTimerData;
    GTimerData* b = new GTimerData;
    a->refCount = b->refCount = 1;
    {
        GTimer onA(a);
        GTimer onB(b);
        GTimer& sameTimer = onA;
        // Assigning a handle to itself must leave the count at 2, with neither an extra hold nor a
        // release that could free the record.
        onA = sameTimer;
        EXPECT_EQ(a->refCount, 2);
        // The hold moves from a to b: a falls from 2 to 1, and b rises from 2 to 3 because onA and
        // onB both hold it now.
        onA = onB;
        EXPECT_EQ(a->refCount, 1);
        EXPECT_EQ(b->refCount, 3);
        EXPECT_TRUE(onA == onB);
        // The temporary GTimer(a) holds a only while this expression runs, so after the block both
        // records are back at the count set by hand.
        EXPECT_TRUE(onA != GTimer(a));
    }
    EXPECT_EQ(a->refCount, 1);
    EXPECT_EQ(b->refCount, 1);
    delete a;
    delete b;
}

TEST(GTimer, ARegisteredRecordOutlivesItsLastHandle) {
    GTimerData* record = new GTimerData;
    std::string id = idText(record);
    timerTable().put(id, record);
    { GTimer only(record); }
    EXPECT_EQ(record->refCount, 0);
    // A handle rebuilt from the table takes the count from 0 back to 1, the same way a later tick
    // would.
    GTimer again(timerTable().get(id));
    EXPECT_EQ(record->refCount, 1);
    // Once unregistered, the last handle frees it (the sanitizer build
    // reports a leak otherwise).
    timerTable().remove(id);
}

TEST(GTimer, ANullRecordCountsNothing) {
    GTimer none(nullptr);
    // A null handle carries no count, so copying and assigning it change nothing, and two null
    // handles compare equal.
    GTimer copy = none;
    copy = none;
    EXPECT_TRUE(copy == none);
    EXPECT_TRUE(none == GTimer(nullptr));
}

namespace {

using Lines = std::vector<std::string>;

// The id of the timer that the line "GTimer.create(\"ID\", ...)" names.
std::string createdTimerId(const std::string& line) {
    const std::string head = "GTimer.create(\"";
    // A line without this head gives an empty id. Otherwise the id runs up to the next quote, so
    // GTimer.create("abc", 10) gives abc.
    if (line.compare(0, head.size(), head) != 0) return "";
    return line.substr(head.size(), line.find('"', head.size()) - head.size());
}

}  // namespace

TEST(GTimer, ANewTimerIsRegisteredThenAnnouncedOnce) {
    LinkPipes link;
    struct Case {
        double delay;
        std::string text;
    };
    // The delay is written to six significant digits, so 1234567 is sent as 1.23457e+06, while 0.5
    // and 1000 are sent unchanged.
    for (const Case& c : {Case{1234567, "1.23457e+06"}, Case{0.5, "0.5"}, Case{1000, "1000"}}) {
        GTimer timer(c.delay);
        // link.sent() returns only the lines sent since its last call, so each pass sees just its
        // own lines.
        Lines sent = link.sent();
        ASSERT_EQ(sent.size(), 1u);
        std::string id = createdTimerId(sent[0]);
        EXPECT_EQ(sent[0], "GTimer.create(\"" + id + "\", " + c.text + ")");
        GTimerData* record = timerTable().get(id);
        ASSERT_NE(record, nullptr);
        // The new record holds one count, the one that belongs to timer.
        EXPECT_EQ(record->refCount, 1);
        EXPECT_TRUE(timer == GTimer(record));
        // Deleting sends one line and unregisters the id, which leaves the table empty for the
        // next pass.
        getPlatform()->deleteTimer(timer);
        EXPECT_EQ(link.sent(), Lines{"GTimer.deleteTimer(\"" + id + "\")"});
        EXPECT_EQ(timerTable().get(id), nullptr);
    }
}

TEST(GTimer, StartAndStopSendEveryTimeForEveryCopy) {
    LinkPipes link;
    GTimer timer(10);
    std::string id = createdTimerId(link.sent()[0]);
    GTimer copy = timer;
    timer.start();
    copy.start();
    copy.stop();
    // This temporary timer sends its create line as the fourth line and its stop as the fifth.
    GTimer(10).stop();
    Lines sent = link.sent();
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(Lines(sent.begin(), sent.begin() + 3),
              (Lines{"GTimer.startTimer(\"" + id + "\")", "GTimer.startTimer(\"" + id + "\")",
                     "GTimer.stopTimer(\"" + id + "\")"}));
    EXPECT_EQ(sent[4], "GTimer.stopTimer(\"" + createdTimerId(sent[3]) + "\")");
    getPlatform()->deleteTimer(timer);
    // The temporary's handle is gone but its record is still registered, so it is found by its id
    // so that it can be deleted.
    getPlatform()->deleteTimer(GTimer(timerTable().get(createdTimerId(sent[3]))));
}

// The record stays while its id is registered, so a later tick finds it,
// and goes with the last handle once the id is gone; the sanitizer build
// reports a use after free or a leak otherwise.
TEST(GTimer, ARecordLivesWhileRegisteredAndGoesAfterDeletion) {
    LinkPipes link;
    std::string id;
    {
        GTimer timer(50);
        id = createdTimerId(link.sent()[0]);
    }
    GTimerData* record = timerTable().get(id);
    ASSERT_NE(record, nullptr);
    // After the block the handle is gone and the registered record remains, with no holds on it.
    EXPECT_EQ(record->refCount, 0);
    {
        GTimer fromTick(record);
        EXPECT_EQ(record->refCount, 1);
        // A handle rebuilt from the record sends its lines like any other handle.
        fromTick.start();
        getPlatform()->deleteTimer(fromTick);
    }
    EXPECT_EQ(timerTable().get(id), nullptr);
    EXPECT_EQ(link.sent(),
              (Lines{"GTimer.startTimer(\"" + id + "\")", "GTimer.deleteTimer(\"" + id + "\")"}));
}

TEST(GTimer, AHandleWithoutARecordRaisesAndSendsNothing) {
    LinkPipes link;
    GTimer none(nullptr);
    // Each method checks for a record before it sends anything, and its message begins with the
    // method's name.
    EXPECT_EQ(errorMessageOf([&] { none.start(); }), "GTimer::start: This handle names no timer");
    EXPECT_EQ(errorMessageOf([&] { none.stop(); }), "GTimer::stop: This handle names no timer");
    EXPECT_EQ(link.sent(), Lines{});
}

TEST(GTimer, WithoutABackEndATimerRaisesAndLeavesNothingBehind) {
    // No LinkPipes is open here, so the constructor's first send fails in putPipe.
    EXPECT_EQ(errorMessageOf([] { GTimer timer(100); }), "putPipe: No back end is running");
}
