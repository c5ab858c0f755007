// HashMap: the library's hash table from keys to values, with chained
// buckets. It starts with 101 buckets and grows to 2n + 1 buckets before a
// new key would make it more than 70 percent full; it never shrinks. Keys are
// hashed with hashCode (hashcode.h). The map owns its cells; where values are
// pointers, the objects pointed to stay the caller's.
#ifndef CORVANTH_HASHMAP_H
#define CORVANTH_HASHMAP_H

#include <utility>

#include "hashcode.h"
#include "vector.h"

template <typename KeyType, typename ValueType>
class HashMap {
public:
    // An empty map of 101 buckets.
    HashMap() { createBuckets(INITIAL_BUCKET_COUNT); }

    // Tables hold cells that references point into: copying one by accident
    // would be costly and surprising, so copies are not offered.
    HashMap(const HashMap&) = delete;
    HashMap& operator=(const HashMap&) = delete;

    virtual ~HashMap() { deleteBuckets(buckets); }

    // A copy of the value stored for key, or the value type's default (null
    // pointer, empty string, 0) when key is absent. Never adds the key.
    ValueType get(KeyType key) const;

    // Reference to the value stored for key; an absent key is first added
    // with the default value. The reference stays valid until the key is
    // removed or the map is destroyed, also when a later key grows the table.
    ValueType& operator[](KeyType key);

    // Adds key with value, or replaces the value stored for key.
    void put(KeyType key, ValueType value) { (*this)[std::move(key)] = std::move(value); }

    // Removes key and its value; an absent key is ignored.
    void remove(KeyType key);

private:
    struct Cell {
        KeyType key;
        ValueType value;
        Cell* next;
    };

    static constexpr int INITIAL_BUCKET_COUNT = 101;
    static constexpr int MAX_LOAD_PERCENT = 70;

    Vector<Cell*> buckets;
    int bucketCount = 0;
    int entryCount = 0;

    // Codes are non-negative for strings, numbers and pointers; the mask
    // brings the negative codes of chars into range as well.
    int bucketOf(const KeyType& key) const { return (hashCode(key) & HASH_MASK) % bucketCount; }
    bool isTooFull() const;
    void createBuckets(int n);
    static void deleteBuckets(Vector<Cell*>& heads);
    Cell* findCell(int bucket, const KeyType& key) const;
    Cell* findCell(int bucket, const KeyType& key, Cell*& parent) const;
    void expandAndRehash();
};

template <typename KeyType, typename ValueType>
ValueType HashMap<KeyType, ValueType>::get(KeyType key) const {
    Cell* cell = findCell(bucketOf(key), key);
    return cell == nullptr ? ValueType() : cell->value;
}

template <typename KeyType, typename ValueType>
ValueType& HashMap<KeyType, ValueType>::operator[](KeyType key) {
    int bucket = bucketOf(key);
    Cell* cell = findCell(bucket, key);
    if (cell != nullptr) return cell->value;
    if (isTooFull()) {
        expandAndRehash();
        bucket = bucketOf(key);
    }
    cell = new Cell{std::move(key), ValueType(), buckets[bucket]};
    buckets[bucket] = cell;
    entryCount++;
    return cell->value;
}

template <typename KeyType, typename ValueType>
void HashMap<KeyType, ValueType>::remove(KeyType key) {
    int bucket = bucketOf(key);
    Cell* parent;
    Cell* cell = findCell(bucket, key, parent);
    if (cell == nullptr) return;
    if (parent == nullptr) {
        buckets[bucket] = cell->next;
    } else {
        parent->next = cell->next;
    }
    delete cell;
    entryCount--;
}

// With 101 buckets the limit is 70.7 entries, so the 72nd key grows the
// table. The product is taken in long long so that huge tables cannot
// overflow it.
template <typename KeyType, typename ValueType>
bool HashMap<KeyType, ValueType>::isTooFull() const {
    long long limit = static_cast<long long>(bucketCount) * MAX_LOAD_PERCENT;
    return static_cast<double>(entryCount) > static_cast<double>(limit) / 100.0;
}

// Replaces the bucket vector by n empty buckets (n = 0 is taken as 1). The
// cells of the old buckets are left to the caller.
template <typename KeyType, typename ValueType>
void HashMap<KeyType, ValueType>::createBuckets(int n) {
    if (n == 0) n = 1;
    buckets = Vector<Cell*>(n, nullptr);
    bucketCount = n;
    entryCount = 0;
}

template <typename KeyType, typename ValueType>
void HashMap<KeyType, ValueType>::deleteBuckets(Vector<Cell*>& heads) {
    for (int i = 0; i < heads.size(); i++) {
        Cell* cell = heads[i];
        while (cell != nullptr) {
            Cell* next = cell->next;
            delete cell;
            cell = next;
        }
        heads[i] = nullptr;
    }
}

template <typename KeyType, typename ValueType>
typename HashMap<KeyType, ValueType>::Cell* HashMap<KeyType, ValueType>::findCell(
    int bucket, const KeyType& key) const {
    Cell* parent;
    return findCell(bucket, key, parent);
}

// Also sets parent to the cell before the one found (null when the found
// cell heads its chain).
template <typename KeyType, typename ValueType>
typename HashMap<KeyType, ValueType>::Cell* HashMap<KeyType, ValueType>::findCell(
    int bucket, const KeyType& key, Cell*& parent) const {
    parent = nullptr;
    Cell* cell = buckets.get(bucket);
    while (cell != nullptr && !(cell->key == key)) {
        parent = cell;
        cell = cell->next;
    }
    return cell;
}

// Moves every cell into a table of 2n + 1 buckets. Old chains are visited in
// bucket order, head to tail, and each cell goes to the head of its new
// chain. The cells themselves are relinked, not re-created, so references
// that operator[] handed out stay valid, and nothing is allocated once the
// new bucket vector exists: a failed allocation leaves the map unchanged.
template <typename KeyType, typename ValueType>
void HashMap<KeyType, ValueType>::expandAndRehash() {
    Vector<Cell*> oldBuckets = buckets;
    createBuckets(2 * bucketCount + 1);
    for (int i = 0; i < oldBuckets.size(); i++) {
        Cell* cell = oldBuckets[i];
        while (cell != nullptr) {
            Cell* next = cell->next;
            int bucket = bucketOf(cell->key);
            cell->next = buckets[bucket];
            buckets[bucket] = cell;
            entryCount++;
            cell = next;
        }
    }
}

#endif
