// Queue: the library's first-in first-out container, kept in a ring buffer
// of 10 slots that doubles before it could fill. Elements are copied in and
// out by value; any copyable, default-constructible type will do. A dequeued
// element's slot goes back to a default value at once, so the queue keeps
// nothing alive that its elements held.
#ifndef CORVANTH_QUEUE_H
#define CORVANTH_QUEUE_H

#include <utility>

#include "error.h"
#include "private/capacity.h"
#include "vector.h"

template <typename ValueType>
class Queue {
public:
    // An empty queue of 10 slots.
    Queue() { clear(); }
    virtual ~Queue() = default;

    // Empties the queue and goes back to 10 default-constructed slots.
    void clear();

    // Appends value at the back, growing the buffer first when it is nearly
    // full. Raises "Queue: cannot grow past 2147483647 slots" when the buffer
    // is nearly full at the largest int size.
    void enqueue(ValueType value);

    // Removes the oldest element and returns it; raises "Queue::dequeue:
    // Attempting to dequeue an empty queue" when there is none.
    ValueType dequeue();

    bool isEmpty() const { return count == 0; }

private:
    static constexpr int INITIAL_CAPACITY = 10;

    Vector<ValueType> ringBuffer;
    int count = 0;
    int capacity = 0;
    int head = 0;
    int tail = 0;

    // The slot after slot, wrapping at capacity.
    int nextSlot(int slot) const { return slot + 1 == capacity ? 0 : slot + 1; }
    void expandRingBufferCapacity();
};

template <typename ValueType>
void Queue<ValueType>::clear() {
    ringBuffer = Vector<ValueType>(INITIAL_CAPACITY, ValueType());
    capacity = INITIAL_CAPACITY;
    head = tail = count = 0;
}

// One slot always stays free, so 9 elements fit in the first 10 slots and
// the 10th grows the buffer to 20 before it is stored.
template <typename ValueType>
void Queue<ValueType>::enqueue(ValueType value) {
    if (count >= capacity - 1) expandRingBufferCapacity();
    // The new positions are worked out before the element is stored: a
    // store into an int slot may alias the int fields, and would otherwise
    // force them to be read again. They take effect only once the element is
    // in place, so a throwing copy leaves the queue as it was.
    int slot = tail;
    int nextTail = nextSlot(slot);
    int nextCount = count + 1;
    ringBuffer[slot] = std::move(value);
    tail = nextTail;
    count = nextCount;
}

// The slot is reset to a default value once its element is out, so that
// whatever the element holds (a timer record, a string's memory) is let go
// now rather than when the slot is next written.
template <typename ValueType>
ValueType Queue<ValueType>::dequeue() {
    if (count == 0) error("Queue::dequeue: Attempting to dequeue an empty queue");
    ValueType& slot = ringBuffer[head];
    ValueType result = std::move(slot);
    head = nextSlot(head);
    count--;
    slot = ValueType();
    return result;
}

// Doubles the slots (up to the largest int) and moves the queued elements to
// the front of the new buffer, oldest first, in one pass over the two runs
// of the ring. Everything that can fail happens before the queue's fields
// change, so a failed allocation leaves the queue as it was; the elements
// are moved only where that cannot throw.
template <typename ValueType>
void Queue<ValueType>::expandRingBufferCapacity() {
    int newCapacity = grownCapacity(capacity, 2LL * capacity, "Queue: cannot grow past 2147483647 slots");
    Vector<ValueType> grown(newCapacity, ValueType());
    ValueType* from = &ringBuffer[0];
    ValueType* to = &grown[0];
    int firstRun = count < capacity - head ? count : capacity - head;
    for (int i = 0; i < firstRun; i++) to[i] = std::move_if_noexcept(from[head + i]);
    for (int i = firstRun; i < count; i++) to[i] = std::move_if_noexcept(from[i - firstRun]);
    ringBuffer = std::move(grown);
    head = 0;
    tail = count;
    capacity = newCapacity;
}

#endif
