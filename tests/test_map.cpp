#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <new>
#include <numeric>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "map.h"

namespace {

// The tree is private, but its shape shows through the comparisons: looking
// a key up compares it with each node on the path from the root, so the
// comparisons of containsKey(target) name those nodes in order, up to the
// node that holds the target (the search may go on below it).
int probeTarget = INT_MIN;
std::vector<int> probePath;
int comparisons = 0;
bool failKeyCopies = false;

// An int key that records the search path and can refuse to be copied.
struct Probe {
    int n;
    Probe(int value) : n(value) {}
    Probe(const Probe& other) : n(other.n) {
        if (failKeyCopies) throw std::bad_alloc();
    }
};

bool operator<(const Probe& a, const Probe& b) {
    comparisons++;
    if (a.n == probeTarget && (probePath.empty() || probePath.back() != b.n)) probePath.push_back(b.n);
    return a.n < b.n;
}

using ProbeMap = Map<Probe, int>;

// The keys from the root down to key, key itself last when it is present.
std::vector<int> pathTo(const ProbeMap& map, int key) {
    probeTarget = key;
    probePath.clear();
    map.containsKey(key);
    probeTarget = INT_MIN;
    auto found = std::find(probePath.begin(), probePath.end(), key);
    if (found != probePath.end()) probePath.erase(found + 1, probePath.end());
    return probePath;
}

// Height of the subtree at node; fails when any node in it is out of balance.
int checkedHeight(int node, const std::map<int, int>& left, const std::map<int, int>& right,
                  std::string& fault) {
    auto leftChild = left.find(node);
    auto rightChild = right.find(node);
    int leftHeight = leftChild == left.end() ? 0 : checkedHeight(leftChild->second, left, right, fault);
    int rightHeight = rightChild == right.end() ? 0 : checkedHeight(rightChild->second, left, right, fault);
    if (std::abs(rightHeight - leftHeight) > 1 && fault.empty()) {
        fault = "node " + std::to_string(node) + " has subtrees of heights " + std::to_string(leftHeight) +
                " and " + std::to_string(rightHeight);
    }
    return 1 + std::max(leftHeight, rightHeight);
}

// Every key is found, below the one root, as a left or right child of its
// parent on the side its order asks for, no place holds two keys, and no
// node's subtrees differ in height by more than one.
::testing::AssertionResult isBalancedSearchTree(const ProbeMap& map, const std::vector<int>& keys) {
    if (map.size() != static_cast<int>(keys.size())) {
        return ::testing::AssertionFailure() << "size " << map.size() << ", expected " << keys.size();
    }
    if (keys.empty()) return ::testing::AssertionSuccess();
    std::map<int, int> left, right;
    int root = pathTo(map, keys[0]).front();
    for (int key : keys) {
        std::vector<int> path = pathTo(map, key);
        if (path.front() != root || path.back() != key) {
            return ::testing::AssertionFailure() << "key " << key << " not found below root " << root;
        }
        if (path.size() < 2) continue;
        int parent = path[path.size() - 2];
        std::map<int, int>& side = key < parent ? left : right;
        if (!side.emplace(parent, key).second && side[parent] != key) {
            return ::testing::AssertionFailure() << "two children on one side of " << parent;
        }
    }
    std::string fault;
    checkedHeight(root, left, right, fault);
    if (!fault.empty()) return ::testing::AssertionFailure() << fault;
    return ::testing::AssertionSuccess();
}

ProbeMap* mapOf(const std::vector<int>& keys) {
    auto* map = new ProbeMap;
    for (int key : keys) (*map)[key] = key * 10;
    return map;
}

}  // namespace

static_assert(!std::is_copy_constructible<Map<std::string, int>>::value, "maps are not copied");
static_assert(!std::is_copy_assignable<Map<std::string, int>>::value, "maps are not assigned");

TEST(Map, AbsentKeysAreAddedWithTheDefaultValue) {
    Map<std::string, int> map;
    EXPECT_EQ(map.size(), 0);
    EXPECT_FALSE(map.containsKey("red"));

    int& red = map["red"];
    EXPECT_EQ(red, 0);
    EXPECT_EQ(map.size(), 1);
    EXPECT_TRUE(map.containsKey("red"));
    red = 0xFF0000;

    EXPECT_EQ(map["red"], 0xFF0000);
    EXPECT_EQ(&map["red"], &red);
    EXPECT_EQ(map.size(), 1);
    EXPECT_FALSE(map.containsKey("blue"));
    EXPECT_EQ(map.size(), 1);

    Map<int, std::string> names;
    EXPECT_EQ(names[7], "");
    names[7] = "seven";
    EXPECT_EQ(names[7], "seven");
}

TEST(Map, StringKeysAreExactByteStrings) {
    Map<std::string, int> map;
    const std::vector<std::string> keys = {"gray", "Gray", "GRAY", "", " gray", "gray ", "gra", "\xC3\xA9"};
    for (std::size_t i = 0; i < keys.size(); i++) map[keys[i]] = static_cast<int>(i) + 1;

    EXPECT_EQ(map.size(), static_cast<int>(keys.size()));
    for (std::size_t i = 0; i < keys.size(); i++) {
        EXPECT_TRUE(map.containsKey(keys[i])) << keys[i];
        EXPECT_EQ(map[keys[i]], static_cast<int>(i) + 1) << keys[i];
    }
    EXPECT_FALSE(map.containsKey("gRay"));
    EXPECT_FALSE(map.containsKey("grayx"));
}

// Each order ends in a known shape: for each key, the path from the root.
TEST(Map, InsertionOrdersGiveTheBalancedShapes) {
    struct Case {
        const char* what;
        std::vector<int> order;
        std::map<int, std::vector<int>> paths;
    };
    const std::vector<Case> cases = {
        {"single left rotation", {1, 2, 3}, {{2, {2}}, {1, {2, 1}}, {3, {2, 3}}}},
        {"single right rotation", {3, 2, 1}, {{2, {2}}, {1, {2, 1}}, {3, {2, 3}}}},
        {"left-right double rotation", {3, 1, 2}, {{2, {2}}, {1, {2, 1}}, {3, {2, 3}}}},
        {"right-left double rotation", {1, 3, 2}, {{2, {2}}, {1, {2, 1}}, {3, {2, 3}}}},
        {"ascending seven",
         {1, 2, 3, 4, 5, 6, 7},
         {{4, {4}},
          {2, {4, 2}},
          {6, {4, 6}},
          {1, {4, 2, 1}},
          {3, {4, 2, 3}},
          {5, {4, 6, 5}},
          {7, {4, 6, 7}}}},
        {"descending seven",
         {7, 6, 5, 4, 3, 2, 1},
         {{4, {4}},
          {2, {4, 2}},
          {6, {4, 6}},
          {1, {4, 2, 1}},
          {3, {4, 2, 3}},
          {5, {4, 6, 5}},
          {7, {4, 6, 7}}}},
        // The new middle node leaned left, so its left half stays with the
        // left child and the right child is left leaning right.
        {"left-right with the middle leaning left",
         {50, 20, 80, 10, 40, 30},
         {{40, {40}},
          {20, {40, 20}},
          {50, {40, 50}},
          {10, {40, 20, 10}},
          {30, {40, 20, 30}},
          {80, {40, 50, 80}}}},
        {"left-right with the middle leaning right",
         {50, 20, 80, 10, 40, 45},
         {{40, {40}},
          {20, {40, 20}},
          {50, {40, 50}},
          {10, {40, 20, 10}},
          {45, {40, 50, 45}},
          {80, {40, 50, 80}}}},
        {"right-left with the middle leaning left",
         {50, 20, 80, 60, 90, 55},
         {{60, {60}},
          {50, {60, 50}},
          {80, {60, 80}},
          {20, {60, 50, 20}},
          {55, {60, 50, 55}},
          {90, {60, 80, 90}}}},
        {"right-left with the middle leaning right",
         {50, 20, 80, 60, 90, 70},
         {{60, {60}},
          {50, {60, 50}},
          {80, {60, 80}},
          {20, {60, 50, 20}},
          {70, {60, 80, 70}},
          {90, {60, 80, 90}}}},
    };
    for (const Case& c : cases) {
        ProbeMap* map = mapOf(c.order);
        for (const auto& entry : c.paths) EXPECT_EQ(pathTo(*map, entry.first), entry.second) << c.what;
        EXPECT_EQ(map->size(), static_cast<int>(c.paths.size())) << c.what;
        delete map;
    }
}

// The balances left by a double rotation decide the next rotation: after
// each shape above one more key must land where a correctly balanced tree
// puts it.
TEST(Map, BalancesAfterADoubleRotationSteerTheNextInsertions) {
    struct Case {
        const char* what;
        std::vector<int> order;
        int root;
    };
    const std::vector<Case> cases = {
        // Each double rotation leaves one child leaning outwards; the last
        // key goes under that child and must rotate its subtree.
        {"left-right, right child leaning right", {50, 20, 80, 10, 40, 30, 60}, 40},
        {"left-right, left child leaning left", {50, 20, 80, 10, 40, 45, 15}, 40},
        {"right-left, right child leaning right", {50, 20, 80, 60, 90, 55, 85}, 60},
        {"right-left, left child leaning left", {50, 20, 80, 60, 90, 70, 30}, 60},
    };
    for (const Case& c : cases) {
        std::vector<int> keys;
        ProbeMap map;
        for (int key : c.order) {
            map[key] = key;
            keys.push_back(key);
            EXPECT_TRUE(isBalancedSearchTree(map, keys)) << c.what << ", after " << key;
        }
        EXPECT_EQ(pathTo(map, c.root), std::vector<int>{c.root}) << c.what;
    }
}

TEST(Map, StaysBalancedWhateverTheInsertionOrder) {
    std::vector<int> ascending(300);
    std::iota(ascending.begin(), ascending.end(), 0);
    std::vector<int> zigzag;
    for (int i = 0; i < 150; i++) {
        zigzag.push_back(i);
        zigzag.push_back(299 - i);
    }
    std::vector<std::vector<int>> orders = {ascending, {ascending.rbegin(), ascending.rend()}, zigzag};
    std::mt19937 random(12345);
    for (int round = 0; round < 5; round++) {
        std::shuffle(ascending.begin(), ascending.end(), random);
        orders.push_back(ascending);
    }
    for (std::size_t i = 0; i < orders.size(); i++) {
        ProbeMap map;
        std::vector<int> keys;
        for (int key : orders[i]) {
            map[key] = key * 10;
            map[key] += 1;  // a key already present changes nothing in the tree
            keys.push_back(key);
            ASSERT_TRUE(isBalancedSearchTree(map, keys)) << "order " << i << ", after " << key;
        }
        for (int key : keys) EXPECT_EQ(map[key], key * 10 + 1);
        EXPECT_FALSE(map.containsKey(-1));
        EXPECT_FALSE(map.containsKey(300));
        EXPECT_EQ(map.size(), 300);
    }
}

// In a full tree of four levels, any key, new or present, is placed or found
// by one descent: a question at each level and one more to tell a present
// key from its place.
TEST(Map, OperatorBracketDescendsOnce) {
    std::vector<int> keys;
    for (int key = 2; key <= 30; key += 2) keys.push_back(key);
    for (int key = 1; key <= 31; key++) {
        ProbeMap* map = mapOf(keys);
        comparisons = 0;
        (*map)[key] = key;
        EXPECT_LE(comparisons, 5) << (key % 2 == 0 ? "present key " : "new key ") << key;
        delete map;
    }
}

TEST(Map, ValueReferencesSurviveRotations) {
    Map<int, std::string> map;
    std::string& first = map[0];
    first = "zero";
    for (int i = 1; i < 100; i++) map[i] = std::to_string(i);
    EXPECT_EQ(&map[0], &first);
    EXPECT_EQ(first, "zero");
}

TEST(Map, AFailedInsertionLeavesTheMapAsItWas) {
    ProbeMap map;
    std::vector<int> keys = {4, 2, 6, 1, 3};
    for (int key : keys) map[key] = key;

    failKeyCopies = true;
    EXPECT_THROW(map[5], std::bad_alloc);
    failKeyCopies = false;

    EXPECT_FALSE(map.containsKey(5));
    EXPECT_TRUE(isBalancedSearchTree(map, keys));
    map[5] = 5;
    keys.push_back(5);
    EXPECT_TRUE(isBalancedSearchTree(map, keys));
}
