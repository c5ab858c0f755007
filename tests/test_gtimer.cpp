#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gtimer.h"
#include "private/commandline.h"
#include "private/idtables.h"
#include "support/linkpipes.h"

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
            EXPECT_EQ(record->refCount, 3);
        }
        EXPECT_EQ(record->refCount, 2);
    }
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
        onA = sameTimer;
        EXPECT_EQ(a->refCount, 2);
        onA = onB;
        EXPECT_EQ(a->refCount, 1);
        EXPECT_EQ(b->refCount, 3);
        EXPECT_TRUE(onA == onB);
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
    timerTable.put(id, record);
    { GTimer only(record); }
    EXPECT_EQ(record->refCount, 0);
    GTimer again(timerTable.get(id));
    EXPECT_EQ(record->refCount, 1);
    // Once unregistered, the last handle frees it (the sanitizer build
    // reports a leak otherwise).
    timerTable.remove(id);
}

TEST(GTimer, ANullRecordCountsNothing) {
    GTimer none(nullptr);
    GTimer copy = none;
    copy = none;
    EXPECT_TRUE(copy == none);
    EXPECT_TRUE(none == GTimer(nullptr));
}
