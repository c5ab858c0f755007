#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "error.h"
#include "queue.h"
#include "support/allocation_log.h"
#include "support/error_message.h"

namespace {

// The capacity is not public; growth shows as a new ring buffer of ints,
// the only blocks a Queue<int> allocates. Answers the number of slots of the
// largest buffer allocated since the last call, or 0 when none was.
int slotsAllocated(AllocationLog& log) {
    return static_cast<int>(log.takeLargest() / sizeof(int));
}

// An element type like the event records: a class with several fields.
struct Record {
    std::string text;
    int number = -1;
};

}  // namespace

TEST(Queue, EmptyQueueRefusesToDequeue) {
    Queue<int> queue;
    EXPECT_TRUE(queue.isEmpty());
    EXPECT_EQ(errorMessageOf([&] { queue.dequeue(); }),
              "Queue::dequeue: Attempting to dequeue an empty queue");

    queue.enqueue(7);
    EXPECT_FALSE(queue.isEmpty());
    EXPECT_EQ(queue.dequeue(), 7);
    EXPECT_TRUE(queue.isEmpty());
    EXPECT_EQ(errorMessageOf([&] { queue.dequeue(); }),
              "Queue::dequeue: Attempting to dequeue an empty queue");
}

TEST(Queue, GrowsWhenOneFreeSlotWouldBeLeft) {
    struct Growth {
        int element;
        int slots;
    };
    const Growth growths[] = {{10, 20}, {20, 40}, {40, 80}, {80, 160}};
    const int elementCount = 100;

    Queue<int> queue;
    AllocationLog log;
    int nextGrowth = 0;
    for (int i = 1; i <= elementCount; i++) {
        log.takeLargest();
        queue.enqueue(i);
        int expected = 0;
        if (nextGrowth < static_cast<int>(std::size(growths)) && growths[nextGrowth].element == i)
            expected = growths[nextGrowth++].slots;
        ASSERT_EQ(slotsAllocated(log), expected) << "enqueuing element " << i;
    }
    for (int i = 1; i <= elementCount; i++) ASSERT_EQ(queue.dequeue(), i);
    EXPECT_TRUE(queue.isEmpty());
}

TEST(Queue, GrowthKeepsTheOrderOfAWrappedBuffer) {
    Queue<std::string> queue;
    int in = 0;
    int out = 0;
    for (int i = 0; i < 5; i++) queue.enqueue(std::to_string(in++));
    for (int i = 0; i < 3; i++) EXPECT_EQ(queue.dequeue(), std::to_string(out++));
    // Slots 3 to 9 and then 0 and 1 fill: 9 elements with the tail at slot 2.
    for (int i = 0; i < 7; i++) queue.enqueue(std::to_string(in++));
    queue.enqueue(std::to_string(in++));
    while (!queue.isEmpty()) EXPECT_EQ(queue.dequeue(), std::to_string(out++));
    EXPECT_EQ(out, in);
    EXPECT_EQ(in, 13);
}

TEST(Queue, WrapsWithoutGrowingWhileItNeverHoldsTen) {
    Queue<int> queue;
    AllocationLog log;
    int in = 0;
    int out = 0;
    for (int round = 0; round < 50; round++) {
        while (in - out < 9) queue.enqueue(in++);
        for (int i = 0; i < 4; i++) ASSERT_EQ(queue.dequeue(), out++);
    }
    EXPECT_EQ(slotsAllocated(log), 0);
    while (!queue.isEmpty()) ASSERT_EQ(queue.dequeue(), out++);
    EXPECT_EQ(out, in);
}

TEST(Queue, DrainingKeepsTheCapacityAndClearResetsIt) {
    Queue<int> queue;
    for (int i = 0; i < 10; i++) queue.enqueue(i);
    while (!queue.isEmpty()) queue.dequeue();

    AllocationLog log;
    for (int i = 0; i < 19; i++) queue.enqueue(i);
    EXPECT_EQ(slotsAllocated(log), 0) << "19 elements fit the 20 slots kept";

    queue.clear();
    EXPECT_TRUE(queue.isEmpty());
    EXPECT_EQ(slotsAllocated(log), 10);
    for (int i = 0; i < 9; i++) queue.enqueue(i);
    EXPECT_EQ(slotsAllocated(log), 0);
    queue.enqueue(9);
    EXPECT_EQ(slotsAllocated(log), 20);
    for (int i = 0; i < 10; i++) EXPECT_EQ(queue.dequeue(), i);
}

TEST(Queue, HoldsClassValuesByCopy) {
    Queue<Record> queue;
    Record record{"first", 1};
    queue.enqueue(record);
    record.text = "changed";
    for (int i = 2; i <= 12; i++) queue.enqueue(Record{"r" + std::to_string(i), i});

    Record first = queue.dequeue();
    EXPECT_EQ(first.text, "first");
    EXPECT_EQ(first.number, 1);
    for (int i = 2; i <= 12; i++) {
        Record next = queue.dequeue();
        EXPECT_EQ(next.text, "r" + std::to_string(i));
        EXPECT_EQ(next.number, i);
    }
    EXPECT_TRUE(queue.isEmpty());
}

// A shared_ptr shows how many copies of an element are alive: the queue
// must hold exactly one per queued element, none after it is dequeued, and
// none left behind in the old buffer when it grows.
TEST(Queue, KeepsNothingAliveOnceDequeued) {
    const int elementCount = 25;  // grows twice: at the 10th and the 20th
    std::vector<std::shared_ptr<int>> held;
    for (int i = 0; i < elementCount; i++) held.push_back(std::make_shared<int>(i));

    Queue<std::shared_ptr<int>> queue;
    for (int i = 0; i < 5; i++) queue.enqueue(held[i]);
    for (int i = 0; i < 3; i++) queue.dequeue();  // the ring now wraps when it grows
    for (int i = 0; i < 3; i++) EXPECT_EQ(held[i].use_count(), 1) << "dequeued element " << i;

    for (int i = 5; i < elementCount; i++) queue.enqueue(held[i]);
    for (int i = 3; i < elementCount; i++) EXPECT_EQ(held[i].use_count(), 2) << "queued element " << i;

    for (int i = 3; i < elementCount; i++) {
        std::shared_ptr<int> out = queue.dequeue();
        EXPECT_EQ(out, held[i]);
        out.reset();
        EXPECT_EQ(held[i].use_count(), 1) << "dequeued element " << i;
    }
    EXPECT_TRUE(queue.isEmpty());
}

// The copy operations rebuild the ring: a copy of a wrapped queue holds the
// same elements in the same order and as many slots, and neither queue sees
// what is done to the other afterwards.
TEST(Queue, CopiesAreWholeAndApart) {
    Queue<int> queue;
    for (int i = 0; i < 15; i++) queue.enqueue(i);  // 20 slots
    for (int i = 0; i < 8; i++) queue.dequeue();
    for (int i = 15; i < 25; i++) queue.enqueue(i);  // 17 elements, wrapped past the last slot

    AllocationLog log;
    Queue<int> copy(queue);
    EXPECT_EQ(slotsAllocated(log), 20);
    copy.enqueue(25);
    copy.enqueue(26);
    EXPECT_EQ(slotsAllocated(log), 0) << "19 elements fit the copy's 20 slots";
    copy.enqueue(27);
    EXPECT_EQ(slotsAllocated(log), 40);

    for (int i = 8; i < 25; i++) ASSERT_EQ(queue.dequeue(), i);
    EXPECT_TRUE(queue.isEmpty());
    for (int i = 8; i < 28; i++) ASSERT_EQ(copy.dequeue(), i);
    EXPECT_TRUE(copy.isEmpty());
}

TEST(Queue, AssignmentReplacesTheElements) {
    Queue<std::string> source;
    for (int i = 0; i < 6; i++) source.enqueue("s" + std::to_string(i));
    source.dequeue();
    Queue<std::string> target;
    for (int i = 0; i < 12; i++) target.enqueue("t" + std::to_string(i));

    target = source;
    const Queue<std::string>& same = target;
    target = same;
    source.enqueue("later");
    for (int i = 1; i < 6; i++) ASSERT_EQ(target.dequeue(), "s" + std::to_string(i));
    EXPECT_TRUE(target.isEmpty());
    for (int i = 1; i < 6; i++) ASSERT_EQ(source.dequeue(), "s" + std::to_string(i));
    EXPECT_EQ(source.dequeue(), "later");
}
