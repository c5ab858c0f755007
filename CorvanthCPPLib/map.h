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

    // No tree of at most INT_MAX nodes is this tall: a balanced tree of h
    // levels holds at least Fibonacci(h + 2) - 1 nodes.
    static constexpr int MAX_HEIGHT = 48;

    BSTNode* root = nullptr;
    int nodeCount = 0;
    Comparator* comparator;

    const ValueType* findNode(const BSTNode* t, const KeyType& key) const;
    ValueType* addNode(BSTNode*& t, const KeyType& key, bool& heightFlag);
    ValueType* attachNode(BSTNode*& t, const KeyType& key, const BSTNode* candidate,
                          BSTNode* const* rightTurns, BSTNode* const* rightTurnsEnd, bool& heightFlag);
    static int retrace(BSTNode* t, BSTNode* const* rightTurns, BSTNode* const* rightTurnsEnd, BSTNode** path);
    static BSTNode*& childLink(BSTNode* parent, const BSTNode* child);
    void updateBF(BSTNode*& t, int delta);
    void fixLeftImbalance(BSTNode*& t);
    void fixRightImbalance(BSTNode*& t);
    static void rotateLeft(BSTNode*& t);
    static void rotateRight(BSTNode*& t);
    static void deleteTree(BSTNode* t);
};

// The value stored for key in the subtree t, or null when key is not there.
// Asks one question per level, where telling "equal" from "after" at each
// node would ask two: it descends to the last node whose key does not order
// after key, and that node holds key exactly when its key does not order
// before key either.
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

// Finds or adds key in the subtree t and answers its value, in one descent
// whether key is there or not. heightFlag tells the caller whether the
// subtree grew one level taller. The descent asks findNode's one question
// per level and notes only the nodes where it turned right, of which
// findNode keeps the last, so that a present key costs what findNode costs.
template <typename KeyType, typename ValueType>
ValueType* Map<KeyType, ValueType>::addNode(BSTNode*& t, const KeyType& key, bool& heightFlag) {
    BSTNode* rightTurns[MAX_HEIGHT];
    BSTNode** rightTurnsEnd = rightTurns;
    BSTNode* candidate = nullptr;
    const Comparator& order = *comparator;
    for (BSTNode* node = t; node != nullptr;) {
        if (order.lessThan(key, node->key)) {
            node = node->left;
        } else {
            candidate = node;
            *rightTurnsEnd++ = node;
            node = node->right;
        }
    }
    heightFlag = false;
    if (candidate != nullptr && !order.lessThan(candidate->key, key)) return &candidate->value;
    return attachNode(t, key, candidate, rightTurns, rightTurnsEnd, heightFlag);
}

// Adds key at the empty link where addNode's descent ended, candidate being
// the last node where it turned right (or null), and answers its value. It
// stands apart from addNode so that a present key's lookup carries none of
// its weight. The new node's ancestors are retraced from the right turns,
// without asking the comparator again, and have their balances mended on
// the way back up, as far as the subtree below them grew. The new node is
// made before anything changes, so a failed allocation or key copy leaves
// the map as it was.
template <typename KeyType, typename ValueType>
ValueType* Map<KeyType, ValueType>::attachNode(BSTNode*& t, const KeyType& key, const BSTNode* candidate,
                                               BSTNode* const* rightTurns, BSTNode* const* rightTurnsEnd,
                                               bool& heightFlag) {
    BSTNode* added = new BSTNode{key, ValueType(), nullptr, nullptr, 0};
    nodeCount++;
    heightFlag = true;
    BSTNode* path[MAX_HEIGHT];
    int depth = retrace(t, rightTurns, rightTurnsEnd, path);
    if (depth == 0) {
        t = added;
        return &added->value;
    }
    BSTNode* parent = path[depth - 1];
    (parent == candidate ? parent->right : parent->left) = added;
    for (BSTNode* child = added; heightFlag && depth > 0; child = path[--depth]) {
        BSTNode*& grown = depth == 1 ? t : childLink(path[depth - 2], path[depth - 1]);
        updateBF(grown, grown->left == child ? -1 : +1);
        // A subtree that grew is taller only if it did not end up level.
        heightFlag = grown->balance != 0;
    }
    return &added->value;
}

// Fills path with the nodes a descent from t passed, given the ones where it
// turned right (between two of those it turned only left), and answers how
// many there are.
template <typename KeyType, typename ValueType>
int Map<KeyType, ValueType>::retrace(BSTNode* t, BSTNode* const* rightTurns, BSTNode* const* rightTurnsEnd,
                                     BSTNode** path) {
    int depth = 0;
    for (BSTNode* node = t; node != nullptr; depth++) {
        path[depth] = node;
        if (rightTurns != rightTurnsEnd && node == *rightTurns) {
            rightTurns++;
            node = node->right;
        } else {
            node = node->left;
        }
    }
    return depth;
}

// The link by which parent holds child.
template <typename KeyType, typename ValueType>
typename Map<KeyType, ValueType>::BSTNode*& Map<KeyType, ValueType>::childLink(BSTNode* parent,
                                                                               const BSTNode* child) {
    return parent->left == child ? parent->left : parent->right;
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
