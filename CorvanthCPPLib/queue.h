// Queue: the library's first-in first-out container, kept in a ring buffer
// of 10 slots that doubles before it could fill. Elements are copied in and
// out by value; any copyable, default-constructible type will do. The slot
// of a dequeued element that could hold anything goes back to a default
// value at once, so the queue keeps nothing alive that its elements held.
#ifndef CORVANTH_QUEUE_H
#define CORVANTH_QUEUE_H

#include <algorithm>
#include <type_traits>
#include <utility>

#include "error.h"
#include "private/capacity.h"
#include "vector.h"

template <typename ValueType>
class Queue {
public:
    // An empty queue of 10 slots.
    Queue() { clear(); }

    // A queue of as many slots holding copies of the source's elements.
    Queue(const Queue& source) { copyElementsOf(source); }
    Queue& operator=(const Queue& source);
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

    // One slot always stays free, so the ring is empty exactly when its two
    // ends meet.
    bool isEmpty() const { return head == tail; }

private:
    static constexpr int INITIAL_CAPACITY = 10;

    // The slots and the ring's positions in them. The positions are pointers
    // rather than int indices (with a count) because a store of an element,
    // an int or a record with int fields, may change any int as far as the
    // compiler knows: it would read them all from memory again after every
    // element stored.
    Vector<ValueType> ringBuffer;
    ValueType* firstSlot = nullptr;
    ValueType* endSlot = nullptr;  // one past the last slot
    ValueType* head = nullptr;     // the oldest element
    ValueType* tail = nullptr;     // the slot that receives the next element

    // The slot after slot, wrapping at the end of the buffer.
    ValueType* nextSlot(ValueType* slot) const { return slot + 1 == endSlot ? firstSlot : slot + 1; }
    int capacity() const { return static_cast<int>(endSlot - firstSlot); }
    void expandRingBufferCapacity();
    void copyElementsOf(const Queue& source);
    template <typename Transfer>
    ValueType* transferElements(ValueType* to, Transfer transfer) const;
    void useRingBuffer(Vector<ValueType>&& slots, ValueType* nextFree);
};

template <typename ValueType>
Queue<ValueType>& Queue<ValueType>::operator=(const Queue& source) {
    if (this != &source) copyElementsOf(source);
    return *this;
}

template <typename ValueType>
void Queue<ValueType>::clear() {
    Vector<ValueType> slots(INITIAL_CAPACITY, ValueType());
    ValueType* first = &slots[0];
    useRingBuffer(std::move(slots), first);
}

// One slot always stays free, so 9 elements fit in the first 10 slots and
// the 10th grows the buffer to 20 before it is stored. The tail moves only
// once the element is in place, so a throwing copy leaves the queue as it
// was.
template <typename ValueType>
void Queue<ValueType>::enqueue(ValueType value) {
    if (nextSlot(tail) == head) expandRingBufferCapacity();
    ValueType* slot = tail;
    ValueType* next = nextSlot(slot);
    *slot = std::move(value);
    tail = next;
}

// The slot is reset to a default value once its element is out, so that
// whatever the element holds (a timer record, a string's memory) is let go
// now rather than when the slot is next written. A trivially destructible
// element holds nothing, and its slot is left as it is.
template <typename ValueType>
ValueType Queue<ValueType>::dequeue() {
    if (head == tail) error("Queue::dequeue: Attempting to dequeue an empty queue");
    ValueType* slot = head;
    ValueType result = std::move(*slot);
    head = nextSlot(slot);
    if constexpr (!std::is_trivially_destructible_v<ValueType>) *slot = ValueType();
    return result;
}

// Doubles the slots (up to the largest int) and moves the queued elements to
// the front of the new buffer, oldest first. The slots past them are left as
// a new array holds them: the ring never reads a slot before writing it.
// Everything that can fail happens before the queue changes, so a failed
// allocation leaves the queue as it was; the elements are moved only where
// that cannot throw.
template <typename ValueType>
void Queue<ValueType>::expandRingBufferCapacity() {
    int newCapacity = corvanth_detail::grownCapacity(capacity(), 2LL * capacity(),
                                                     "Queue: cannot grow past 2147483647 slots");
    Vector<ValueType> grown(newCapacity);
    ValueType* nextFree = transferElements(&grown[0], [](ValueType* first, ValueType* last, ValueType* to) {
        if constexpr (std::is_nothrow_move_assignable_v<ValueType>) {
            return std::move(first, last, to);
        } else {
            return std::copy(first, last, to);
        }
    });
    useRingBuffer(std::move(grown), nextFree);
}

// Copies source's elements to the front of new slots of the same number;
// the queue changes only once every copy is made.
template <typename ValueType>
void Queue<ValueType>::copyElementsOf(const Queue& source) {
    Vector<ValueType> slots(source.capacity());
    ValueType* nextFree = source.transferElements(
        &slots[0],
        [](ValueType* first, ValueType* last, ValueType* to) { return std::copy(first, last, to); });
    useRingBuffer(std::move(slots), nextFree);
}

// Hands the queued elements, oldest first, to transfer(first, last, to) in
// the one or two runs that the ring holds them in; answers the slot after
// the last one written.
template <typename ValueType>
template <typename Transfer>
ValueType* Queue<ValueType>::transferElements(ValueType* to, Transfer transfer) const {
    if (head <= tail) return transfer(head, tail, to);
    return transfer(firstSlot, tail, transfer(head, endSlot, to));
}

// Takes slots over as the ring buffer, with the queued elements at its
// front up to nextFree, a slot of slots (a Vector's move keeps its array
// where it is).
template <typename ValueType>
void Queue<ValueType>::useRingBuffer(Vector<ValueType>&& slots, ValueType* nextFree) {
    ringBuffer = std::move(slots);
    firstSlot = &ringBuffer[0];
    endSlot = firstSlot + ringBuffer.size();
    head = firstSlot;
    tail = nextFree;
}

#endif
