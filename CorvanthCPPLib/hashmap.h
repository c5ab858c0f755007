// HashMap: the library's hash table from keys to values, with chained
// buckets. It starts with 101 buckets and grows to 2n + 1 buckets before a
// new key would make it more than 70 percent full; it never shrinks. Keys are
// hashed with hashCode (hashcode.h); each cell keeps its key's code, so a
// lookup compares keys only where the codes agree and growth never hashes a
// key again. The map owns its cells; where values are pointers, the objects
// pointed to stay the caller's.
#ifndef CORVANTH_HASHMAP_H
#define CORVANTH_HASHMAP_H

#include <utility>

#include "hashcode.h"
#include "private/capacity.h"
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
    ValueType get(const KeyType& key) const;

    // Reference to the value stored for key; an absent key is first added
    // with the default value. The reference stays valid until the key is
    // removed or the map is destroyed, also when a later key grows the table.
    // A new key that would need more than 2147483647 buckets raises
    // "HashMap: cannot grow past 2147483647 buckets".
    ValueType& operator[](const KeyType& key);

    // Adds key with value, or replaces the value stored for key.
    void put(const KeyType& key, ValueType value) { (*this)[key] = std::move(value); }

    // Removes key and its value; an absent key is ignored.
    void remove(const KeyType& key);

private:
    struct Cell {
        KeyType key;
        ValueType value;
        Cell* next;
        int code;  // the key's code, never negative
    };

    static constexpr int INITIAL_BUCKET_COUNT = 101;
    static constexpr int MAX_LOAD_PERCENT = 70;

    Vector<Cell*> buckets;
    int bucketCount = 0;
    int entryCount = 0;

    // Codes are non-negative for strings, numbers and pointers; the mask
    // brings the negative codes of chars into range as well.
    static int codeOf(const KeyType& key) { return hashCode(key) & HASH_MASK; }
    int bucketOf(int code) const { return code % bucketCount; }
    bool isTooFull() const;
    void createBuckets(int n);
    static void deleteBuckets(Vector<Cell*>& heads);
    Cell* findCell(int bucket, int code, const KeyType& key) const;
    Cell* findCell(int bucket, int code, const KeyType& key, Cell*& parent) const;
    void expandAndRehash();
};

template <typename KeyType, typename ValueType>
ValueType HashMap<KeyType, ValueType>::get(const KeyType& key) const {
    int code = codeOf(key);
    Cell* cell = findCell(bucketOf(code), code, key);
    return cell == nullptr ? ValueType() : cell->value;
}

template <typename KeyType, typename ValueType>
ValueType& HashMap<KeyType, ValueType>::operator[](const KeyType& key) {
    int code = codeOf(key);
    int bucket = bucketOf(code);
    Cell* cell = findCell(bucket, code, key);
    if (cell != nullptr) return cell->value;
    if (isTooFull()) {
        expandAndRehash();
        bucket = bucketOf(code);
    }
    cell = new Cell{key, ValueType(), buckets[bucket], code};
    buckets[bucket] = cell;
    entryCount++;
    return cell->value;
}

template <typename KeyType, typename ValueType>
void HashMap<KeyType, ValueType>::remove(const KeyType& key) {
    int code = codeOf(key);
    int bucket = bucketOf(code);
    Cell* parent;
    Cell* cell = findCell(bucket, code, key, parent);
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
typename HashMap<KeyType, ValueType>::Cell* HashMap<KeyType, ValueType>::findCell(int bucket, int code,
                                                                                  const KeyType& key) const {
    Cell* parent;
    return findCell(bucket, code, key, parent);
}

// Also sets parent to the cell before the one found (null when the found
// cell heads its chain). Keys are compared only where the codes agree.
template <typename KeyType, typename ValueType>
typename HashMap<KeyType, ValueType>::Cell* HashMap<KeyType, ValueType>::findCell(int bucket, int code,
                                                                                  const KeyType& key,
                                                                                  Cell*& parent) const {
    parent = nullptr;
    Cell* cell = buckets.get(bucket);
    while (cell != nullptr && !(cell->code == code && cell->key == key)) {
        parent = cell;
        cell = cell->next;
    }
    return cell;
}

// Moves every cell into a table of 2n + 1 buckets (at most the largest int).
// Old chains are visited in bucket order, head to tail, and each cell goes to
// the head of its new chain. The cells themselves are relinked, not
// re-created, so references that operator[] handed out stay valid, and
// nothing is allocated once the new bucket vector exists: a failed
// allocation leaves the map unchanged.
template <typename KeyType, typename ValueType>
void HashMap<KeyType, ValueType>::expandAndRehash() {
    int newCount = corvanth_detail::grownCapacity(bucketCount, 2LL * bucketCount + 1,
                                                  "HashMap: cannot grow past 2147483647 buckets");
    // The new, empty table is allocated first, then swapped in; the old
    // chains are left in oldBuckets.
    Vector<Cell*> oldBuckets(newCount, nullptr);
    std::swap(buckets, oldBuckets);
    bucketCount = newCount;
    entryCount = 0;
    for (int i = 0; i < oldBuckets.size(); i++) {
        Cell* cell = oldBuckets[i];
        while (cell != nullptr) {
            Cell* next = cell->next;
            int bucket = bucketOf(cell->code);
            cell->next = buckets[bucket];
            buckets[bucket] = cell;
            entryCount++;
            cell = next;
        }
    }
}

#endif
