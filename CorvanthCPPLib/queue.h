// Queue: the library's first-in first-out container, kept in a ring buffer
// of 10 slots that doubles before it could fill. Elements are copied in and
// out by value; any copyable, default-constructible type will do.
#ifndef CORVANTH_QUEUE_H
#define CORVANTH_QUEUE_H

#include <utility>

#include "error.h"
#include "vector.h"

template <typename ValueType>
class Queue {
public:
    // An empty queue of 10 slots.
    Queue() { clear(); }
    virtual ~Queue() = default;

    // Empties the queue and goes back to 10 default-constructed slots.
    void clear();

    // Appends value at the back, growing the buffer first when it is nearly full.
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

template <typename ValueType>
ValueType Queue<ValueType>::dequeue() {
    if (count == 0) error("Queue::dequeue: Attempting to dequeue an empty queue");
    ValueType result = ringBuffer[head];
    head = nextSlot(head);
    count--;
    return result;
}

// Doubles the slots and copies the queued elements to the front of the new
// buffer, oldest first. Everything that can fail happens before the queue's
// fields change, so a failed allocation leaves the queue as it was.
template <typename ValueType>
void Queue<ValueType>::expandRingBufferCapacity() {
    Vector<ValueType> grown(2 * capacity, ValueType());
    for (int i = 0; i < count; i++) grown[i] = ringBuffer[(head + i) % capacity];
    ringBuffer = grown;
    head = 0;
    tail = count;
    capacity *= 2;
}

#endif
