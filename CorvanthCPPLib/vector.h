// Vector: the library's growable array. Every indexing operation checks the
// index and reports a bad one through error(). Sizes and indices are int.
// The Vector owns its element values; where they are pointers, the objects
// pointed to stay the caller's.
#ifndef CORVANTH_VECTOR_H
#define CORVANTH_VECTOR_H

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <locale>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>

#include "error.h"
#include "private/capacity.h"

template <typename ValueType>
class Vector {
public:
    class iterator {
    public:
        iterator(const Vector* vector, int position) : owner(vector), index(position) {}
        // No range check: a range loop never steps outside 0 .. size() - 1.
        ValueType& operator*() const { return owner->elements[index]; }
        iterator& operator++() {
            ++index;
            return *this;
        }
        bool operator==(const iterator& other) const { return owner == other.owner && index == other.index; }
        bool operator!=(const iterator& other) const { return !(*this == other); }

    private:
        const Vector* owner;
        int index;
    };

    Vector() = default;

    // n copies of value; n must not be negative.
    Vector(int n, ValueType value);

    Vector(const Vector& source) { deepCopy(source); }
    Vector& operator=(const Vector& source);

    // Takes over the source's array; the source is left empty, as after clear.
    Vector(Vector&& source) noexcept;
    Vector& operator=(Vector&& source) noexcept;
    virtual ~Vector() { delete[] elements; }

    int size() const { return count; }
    bool isEmpty() const { return count == 0; }

    // Appends value; the same as insert(size(), value). Kept this small so
    // that it inlines: only growth leaves it. The value is a copy of its own
    // by now, so adding an element of this very Vector is safe.
    void add(ValueType value) {
        if (count == capacity) expandCapacity();
        elements[count] = std::move(value);
        count++;
    }

    // Inserts value before position index (0 .. size() is valid); raises
    // "Vector::insert: Index of ..." otherwise, and "Vector: cannot grow past
    // 2147483647 elements" when the Vector is full at the largest int size.
    void insert(int index, ValueType value);

    // Removes the element at index; raises "Vector::remove: Index of ..."
    // for an index outside 0 .. size() - 1. The capacity is kept.
    void remove(int index);

    // The element at index; raises "Vector::get: Index of ..." when out of range.
    const ValueType& get(int index) const;

    // The element at index; raises "Vector::operator []: Selection index of ..."
    // when out of range.
    ValueType& operator[](int index);
    const ValueType& operator[](int index) const;

    // Frees the array: size and capacity become 0.
    void clear();

    iterator begin() const { return iterator(this, 0); }
    iterator end() const { return iterator(this, count); }

private:
    // A Queue builds its ring buffers with the constructor below, which the
    // public interface does not offer.
    template <typename>
    friend class Queue;

    ValueType* elements = nullptr;
    int capacity = 0;
    int count = 0;

    // n slots as a new array holds them (default-constructed where the
    // element type is a class, unset otherwise), for a caller that fills
    // them before it reads them; n must be positive. Spares writing every
    // slot twice when most are about to be overwritten.
    explicit Vector(int n) : elements(new ValueType[static_cast<std::size_t>(n)]), capacity(n), count(n) {}

    [[gnu::noinline]] void expandCapacity();
    static void moveElements(ValueType* from, int n, ValueType* to);
    void deepCopy(const Vector& source);
    void takeArrayOf(Vector& source);
    [[noreturn]] static void indexError(const char* prefix, int index, int bound);
    void checkIndex(const char* prefix, int index) const {
        if (index < 0 || index >= count) indexError(prefix, index, count - 1);
    }
};

template <typename ValueType>
Vector<ValueType>::Vector(int n, ValueType value) {
    if (n <= 0) return;
    ValueType* array = new ValueType[static_cast<std::size_t>(n)];
    try {
        for (int i = 0; i < n; i++) array[i] = value;
    } catch (...) {
        delete[] array;
        throw;
    }
    elements = array;
    capacity = count = n;
}

template <typename ValueType>
Vector<ValueType>& Vector<ValueType>::operator=(const Vector& source) {
    if (this != &source) {
        ValueType* old = elements;
        deepCopy(source);
        delete[] old;
    }
    return *this;
}

template <typename ValueType>
Vector<ValueType>::Vector(Vector&& source) noexcept {
    takeArrayOf(source);
}

template <typename ValueType>
Vector<ValueType>& Vector<ValueType>::operator=(Vector&& source) noexcept {
    if (this != &source) {
        delete[] elements;
        takeArrayOf(source);
    }
    return *this;
}

template <typename ValueType>
void Vector<ValueType>::insert(int index, ValueType value) {
    if (count == capacity) expandCapacity();
    if (index < 0 || index > count) indexError("Vector::insert: Index of ", index, count);
    std::move_backward(elements + index, elements + count, elements + count + 1);
    elements[index] = std::move(value);
    count++;
}

template <typename ValueType>
void Vector<ValueType>::remove(int index) {
    checkIndex("Vector::remove: Index of ", index);
    std::move(elements + index + 1, elements + count, elements + index);
    count--;
}

template <typename ValueType>
const ValueType& Vector<ValueType>::get(int index) const {
    checkIndex("Vector::get: Index of ", index);
    return elements[index];
}

template <typename ValueType>
ValueType& Vector<ValueType>::operator[](int index) {
    checkIndex("Vector::operator []: Selection index of ", index);
    return elements[index];
}

template <typename ValueType>
const ValueType& Vector<ValueType>::operator[](int index) const {
    checkIndex("Vector::operator []: Selection index of ", index);
    return elements[index];
}

template <typename ValueType>
void Vector<ValueType>::clear() {
    delete[] elements;
    elements = nullptr;
    capacity = count = 0;
}

// Doubles the capacity (at least one slot, at most the largest int). Kept
// out of line, so that add stays small where it is inlined. A failed
// allocation, or a copy that throws, leaves the Vector as it was.
template <typename ValueType>
void Vector<ValueType>::expandCapacity() {
    int newCapacity = corvanth_detail::grownCapacity(capacity, capacity == 0 ? 1 : 2LL * capacity,
                                                     "Vector: cannot grow past 2147483647 elements");
    ValueType* array = new ValueType[static_cast<std::size_t>(newCapacity)];
    try {
        moveElements(elements, count, array);
    } catch (...) {
        delete[] array;
        throw;
    }
    delete[] elements;
    elements = array;
    capacity = newCapacity;
}

// Moves n elements into the slots at to, in one block where the type is
// trivially copyable; otherwise one by one, and copied when a move could
// throw, so that the source stays whole if a copy fails.
template <typename ValueType>
void Vector<ValueType>::moveElements(ValueType* from, int n, ValueType* to) {
    if (n == 0) return;
    if constexpr (std::is_trivially_copyable_v<ValueType>) {
        std::memcpy(static_cast<void*>(to), static_cast<const void*>(from),
                    sizeof(ValueType) * static_cast<std::size_t>(n));
    } else {
        for (int i = 0; i < n; i++) to[i] = std::move_if_noexcept(from[i]);
    }
}

// Exact-size copy of source; the caller releases any array it replaces.
template <typename ValueType>
void Vector<ValueType>::deepCopy(const Vector& source) {
    std::size_t n = static_cast<std::size_t>(source.count);
    ValueType* array = n == 0 ? nullptr : new ValueType[n];
    try {
        for (int i = 0; i < source.count; i++) array[i] = source.elements[i];
    } catch (...) {
        delete[] array;
        throw;
    }
    elements = array;
    capacity = count = source.count;
}

// Takes the source's array and fields and leaves the source empty; whatever
// array this Vector had is the caller's to release.
template <typename ValueType>
void Vector<ValueType>::takeArrayOf(Vector& source) {
    elements = std::exchange(source.elements, nullptr);
    capacity = std::exchange(source.capacity, 0);
    count = std::exchange(source.count, 0);
}

template <typename ValueType>
void Vector<ValueType>::indexError(const char* prefix, int index, int bound) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << prefix << index << " is outside of valid range of [0.." << bound << "]";
    error(out.str());
}

#endif
