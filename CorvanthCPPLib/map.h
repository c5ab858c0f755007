// Map: the library's ordered map, kept in a height-balanced (AVL) search
// tree ordered by a comparator that the map owns; the default order is
// std::less of the key type. Keys are only ever added: looking a key up with
// operator[] adds it with the value type's default value. Lookups and
// insertions take time logarithmic in the number of keys.
#ifndef CORVANTH_MAP_H
#define CORVANTH_MAP_H

#include <functional>

template <typename KeyType, typename ValueType>
class Map {
public:
    // An empty map ordered by std::less of the key type.
    Map() : comparator(new TemplateComparator<std::less<KeyType>>(std::less<KeyType>())) {}

    // The map owns its nodes and hands out references into them; copies
    // are not offered.
    Map(const Map&) = delete;
    Map& operator=(const Map&) = delete;

    virtual ~Map() {
        delete comparator;
        deleteTree(root);
    }

    int size() const { return nodeCount; }

    // True when key has been added to the map.
    bool containsKey(const KeyType& key) const { return findNode(root, key) != nullptr; }

    // Reference to the value stored for key; an absent key is first added
    // with the default value (0 for numbers). The reference stays valid for
    // the life of the map.
    ValueType& operator[](const KeyType& key) {
        // A key that is present is found by a plain descent; only an absent
        // one goes through the insertion, which changes nothing for a
        // present key but walks back up the whole path.
        if (const ValueType* found = findNode(root, key)) return const_cast<ValueType&>(*found);
        bool heightChanged;
        return *addNode(root, key, heightChanged);
    }

private:
    // One key of the tree. balance is the height of the right subtree minus
    // that of the left one: -1, 0 or +1 whenever no operation is running.
    struct BSTNode {
        KeyType key;
        ValueType value;
        BSTNode* left;
        BSTNode* right;
        int balance;
    };

    // The key order.
    class Comparator {
    public:
        virtual ~Comparator() = default;
        // True when a orders before b.
        virtual bool lessThan(const KeyType& a, const KeyType& b) const = 0;
        // A new, equivalent comparator, owned by the caller.
        virtual Comparator* clone() const = 0;
    };

    // A comparator over a function object, of which it keeps its own copy.
    template <typename CompareFn>
    class TemplateComparator : public Comparator {
    public:
        explicit TemplateComparator(const CompareFn& fn) : compareFn(new CompareFn(fn)) {}
        TemplateComparator(const TemplateComparator&) = delete;
        TemplateComparator& operator=(const TemplateComparator&) = delete;
        ~TemplateComparator() override { delete compareFn; }

        bool lessThan(const KeyType& a, const KeyType& b) const override { return (*compareFn)(a, b); }
        Comparator* clone() const override { return new TemplateComparator(*compareFn); }

    private:
        CompareFn* compareFn;
    };

    BSTNode* root = nullptr;
    int nodeCount = 0;
    Comparator* comparator;

    int compareKeys(const KeyType& a, const KeyType& b) const;
    const ValueType* findNode(const BSTNode* t, const KeyType& key) const;
    ValueType* addNode(BSTNode*& t, const KeyType& key, bool& heightFlag);
    void updateBF(BSTNode*& t, int delta);
    void fixLeftImbalance(BSTNode*& t);
    void fixRightImbalance(BSTNode*& t);
    static void rotateLeft(BSTNode*& t);
    static void rotateRight(BSTNode*& t);
    static void deleteTree(BSTNode* t);
};

// -1, 0 or +1 as a orders before, with or after b.
template <typename KeyType, typename ValueType>
int Map<KeyType, ValueType>::compareKeys(const KeyType& a, const KeyType& b) const {
    if (comparator->lessThan(a, b)) return -1;
    if (comparator->lessThan(b, a)) return +1;
    return 0;
}

// The value stored for key in the subtree t, or null when key is not there.
// Asks one question per level where compareKeys would ask two whenever key
// does not order before the node's: it descends to the last node whose key
// does not order after key, and that node holds key exactly when its key
// does not order before key either.
template <typename KeyType, typename ValueType>
const ValueType* Map<KeyType, ValueType>::findNode(const BSTNode* t, const KeyType& key) const {
    const BSTNode* candidate = nullptr;
    while (t != nullptr) {
        if (comparator->lessThan(key, t->key)) {
            t = t->left;
        } else {
            candidate = t;
            t = t->right;
        }
    }
    if (candidate == nullptr || comparator->lessThan(candidate->key, key)) return nullptr;
    return &candidate->value;
}

// Finds or adds key in the subtree t and answers its value. heightFlag
// tells the caller whether the subtree grew one level taller. The new node is
// made before anything changes, so a failed allocation or key copy leaves
// the map as it was.
template <typename KeyType, typename ValueType>
ValueType* Map<KeyType, ValueType>::addNode(BSTNode*& t, const KeyType& key, bool& heightFlag) {
    heightFlag = false;
    if (t == nullptr) {
        t = new BSTNode{key, ValueType(), nullptr, nullptr, 0};
        heightFlag = true;
        nodeCount++;
        return &t->value;
    }
    int sign = compareKeys(key, t->key);
    if (sign == 0) return &t->value;
    ValueType* result;
    int delta;
    if (sign < 0) {
        result = addNode(t->left, key, heightFlag);
        delta = heightFlag ? -1 : 0;
    } else {
        result = addNode(t->right, key, heightFlag);
        delta = heightFlag ? +1 : 0;
    }
    updateBF(t, delta);
    // A subtree that grew is taller only if it did not end up level.
    heightFlag = delta != 0 && t->balance != 0;
    return result;
}

template <typename KeyType, typename ValueType>
void Map<KeyType, ValueType>::updateBF(BSTNode*& t, int delta) {
    t->balance += delta;
    if (t->balance < -1) {
        fixLeftImbalance(t);
    } else if (t->balance > +1) {
        fixRightImbalance(t);
    }
}

// t leans two levels to the left. A child leaning the other way needs a
// double rotation, whose new root's old balance tells where its two halves
// went.
template <typename KeyType, typename ValueType>
void Map<KeyType, ValueType>::fixLeftImbalance(BSTNode*& t) {
    BSTNode* child = t->left;
    if (child->balance == +1) {
        int oldBalance = child->right->balance;
        rotateLeft(t->left);
        rotateRight(t);
        t->balance = 0;
        t->left->balance = oldBalance == +1 ? -1 : 0;
        t->right->balance = oldBalance == -1 ? +1 : 0;
    } else if (child->balance == 0) {
        rotateRight(t);
        t->balance = +1;
        t->right->balance = -1;
    } else {
        rotateRight(t);
        t->balance = 0;
        t->right->balance = 0;
    }
}

// The mirror of fixLeftImbalance.
template <typename KeyType, typename ValueType>
void Map<KeyType, ValueType>::fixRightImbalance(BSTNode*& t) {
    BSTNode* child = t->right;
    if (child->balance == -1) {
        int oldBalance = child->left->balance;
        rotateRight(t->right);
        rotateLeft(t);
        t->balance = 0;
        t->left->balance = oldBalance == +1 ? -1 : 0;
        t->right->balance = oldBalance == -1 ? +1 : 0;
    } else if (child->balance == 0) {
        rotateLeft(t);
        t->balance = -1;
        t->left->balance = +1;
    } else {
        rotateLeft(t);
        t->balance = 0;
        t->left->balance = 0;
    }
}

// Rotations move nodes only; the fix routines set the balances.
template <typename KeyType, typename ValueType>
void Map<KeyType, ValueType>::rotateLeft(BSTNode*& t) {
    BSTNode* child = t->right;
    t->right = child->left;
    child->left = t;
    t = child;
}

template <typename KeyType, typename ValueType>
void Map<KeyType, ValueType>::rotateRight(BSTNode*& t) {
    BSTNode* child = t->left;
    t->left = child->right;
    child->right = t;
    t = child;
}

// The tree is balanced, so the recursion goes only about 1.44 log2(n) deep.
template <typename KeyType, typename ValueType>
void Map<KeyType, ValueType>::deleteTree(BSTNode* t) {
    if (t == nullptr) return;
    deleteTree(t->left);
    deleteTree(t->right);
    delete t;
}

#endif
