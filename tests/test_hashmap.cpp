#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

#include "hashcode.h"
#include "hashmap.h"
#include "support/allocation_log.h"

namespace {

constexpr int INITIAL_BUCKETS = 101;

std::string keyNumber(int i) {
    return "key" + std::to_string(i);
}

std::string valueNumber(int i) {
    return "value" + std::to_string(i);
}

// The bucket count is not public; growth shows as a new bucket vector, the
// largest block the map allocates. Answers the size of the bucket vector
// allocated since the last call, or 0 when none was.
int bucketVectorAllocated(AllocationLog& log) {
    std::size_t largest = log.takeLargest();
    return largest >= INITIAL_BUCKETS * sizeof(void*) ? static_cast<int>(largest / sizeof(void*)) : 0;
}

// Keys that share one bucket of a new map, in the order they were found.
std::vector<std::string> keysInOneBucket(int wanted) {
    std::vector<std::string> keys;
    int bucket = hashCode(keyNumber(0)) % INITIAL_BUCKETS;
    for (int i = 0; static_cast<int>(keys.size()) < wanted; i++) {
        if (hashCode(keyNumber(i)) % INITIAL_BUCKETS == bucket) keys.push_back(keyNumber(i));
    }
    return keys;
}

}  // namespace

TEST(HashMap, AbsentKeysGiveTheDefaultValue) {
    HashMap<std::string, std::string> options;
    HashMap<std::string, int*> ids;
    EXPECT_EQ(options.get("CPPFONT"), "");
    EXPECT_EQ(ids.get("0x1234"), nullptr);
    options.remove("CPPFONT");
    ids.remove("0x1234");
    EXPECT_EQ(options.get("CPPFONT"), "");

    EXPECT_EQ(options["CPPFONT"], "");
    EXPECT_EQ(ids["0x1234"], nullptr);
    ids["0x1234"] = nullptr;
    EXPECT_EQ(ids.get("0x1234"), nullptr);
}

TEST(HashMap, PutAddsOrReplaces) {
    HashMap<std::string, std::string> options;
    options.put("CPPFONT", "Monospaced-12");
    options.put("", "empty key");
    EXPECT_EQ(options.get("CPPFONT"), "Monospaced-12");
    options.put("CPPFONT", "Serif-14");
    EXPECT_EQ(options.get("CPPFONT"), "Serif-14");
    EXPECT_EQ(options.get("cppfont"), "");
    EXPECT_EQ(options.get(""), "empty key");

    options["CPPFONT"] += "-bold";
    EXPECT_EQ(options.get("CPPFONT"), "Serif-14-bold");
}

TEST(HashMap, PointerValuesAreNotOwned) {
    int window = 1;
    int timer = 2;
    {
        HashMap<std::string, int*> ids;
        ids.put("0xa", &window);
        ids["0xb"] = &timer;
        EXPECT_EQ(ids.get("0xa"), &window);
        EXPECT_EQ(ids.get("0xb"), &timer);
        ids.remove("0xa");
        EXPECT_EQ(ids.get("0xa"), nullptr);
    }
    EXPECT_EQ(window, 1);
    EXPECT_EQ(timer, 2);
}

TEST(HashMap, RemoveFromEveryPlaceInAChain) {
    // Cells go in at the head of their chain, so the chain of the three keys
    // reads third, second, first.
    const std::vector<std::string> keys = keysInOneBucket(4);
    for (int removed = 0; removed < 3; removed++) {
        HashMap<std::string, std::string> map;
        for (int i = 0; i < 3; i++) map.put(keys[i], valueNumber(i));
        map.remove(keys[3]);
        map.remove(keys[removed]);
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(map.get(keys[i]), i == removed ? "" : valueNumber(i))
                << "removed " << removed << ", key " << i;
        }
        map.put(keys[removed], "back");
        EXPECT_EQ(map.get(keys[removed]), "back");
    }
}

TEST(HashMap, GrowsBeforeTheKeyThatWouldOverfillIt) {
    struct Growth {
        int key;
        int buckets;
    };
    // Limits: 70.7 entries of 101 buckets, 142.1 of 203, 284.9 of 407.
    const Growth growths[] = {{72, 203}, {144, 407}, {286, 815}};
    const int keyCount = 300;

    std::vector<std::string> keys;
    for (int i = 1; i <= keyCount; i++) keys.push_back(keyNumber(i));
    HashMap<std::string, std::string> map;
    AllocationLog log;
    int nextGrowth = 0;
    for (int i = 1; i <= keyCount; i++) {
        log.takeLargest();
        map[keys[i - 1]] = valueNumber(i);
        int expected = 0;
        if (nextGrowth < static_cast<int>(std::size(growths)) && growths[nextGrowth].key == i)
            expected = growths[nextGrowth++].buckets;
        ASSERT_EQ(bucketVectorAllocated(log), expected) << "adding key " << i;
        if (expected != 0) {
            for (int k = 1; k <= i; k++)
                ASSERT_EQ(map.get(keys[k - 1]), valueNumber(k)) << "after growth at " << i;
        }
    }
}

TEST(HashMap, OnlyNewKeysCount) {
    struct Case {
        const char* name;
        void (*touch)(HashMap<std::string, std::string>& map);
    };
    // Each case starts from 71 keys, the most that 101 buckets hold, does
    // something that adds no key, and the next new key must still grow.
    const Case cases[] = {
        {"replacing values",
         [](HashMap<std::string, std::string>& map) {
             for (int i = 0; i < 200; i++) map.put(keyNumber(i % 71), "again");
         }},
        {"reading values",
         [](HashMap<std::string, std::string>& map) {
             for (int i = 0; i < 71; i++) map[keyNumber(i)];
         }},
        {"getting absent keys",
         [](HashMap<std::string, std::string>& map) {
             for (int i = 100; i < 200; i++) map.get(keyNumber(i));
         }},
        {"removing absent keys",
         [](HashMap<std::string, std::string>& map) {
             for (int i = 100; i < 200; i++) map.remove(keyNumber(i));
         }},
    };
    for (const Case& c : cases) {
        HashMap<std::string, std::string> map;
        for (int i = 0; i < 71; i++) map.put(keyNumber(i), valueNumber(i));
        AllocationLog log;
        c.touch(map);
        EXPECT_EQ(bucketVectorAllocated(log), 0) << c.name;
        map.put("one more", "x");
        EXPECT_EQ(bucketVectorAllocated(log), 203) << c.name;
    }
}

TEST(HashMap, RemovedKeysFreeTheirPlace) {
    HashMap<std::string, std::string> map;
    for (int i = 0; i < 71; i++) map.put(keyNumber(i), valueNumber(i));
    AllocationLog log;
    map.remove(keyNumber(10));
    map.put("replacement", "x");
    EXPECT_EQ(bucketVectorAllocated(log), 0);
    map.put("one more", "y");
    EXPECT_EQ(bucketVectorAllocated(log), 203);
    EXPECT_EQ(map.get(keyNumber(10)), "");
    EXPECT_EQ(map.get("replacement"), "x");
}

TEST(HashMap, ReferencesSurviveGrowth) {
    HashMap<std::string, std::string> map;
    for (int i = 0; i < 71; i++) map.put(keyNumber(i), valueNumber(i));
    std::string& kept = map["key5"];

    // The right side is evaluated first; the new key on the left then grows
    // the table, and the value read on the right must still be alive.
    AllocationLog log;
    map["new key"] = map["key7"];
    ASSERT_EQ(bucketVectorAllocated(log), 203);
    EXPECT_EQ(map.get("new key"), "value7");

    kept = "changed";
    EXPECT_EQ(map.get("key5"), "changed");
    for (int i = 0; i < 71; i++) {
        if (i != 5) {
            EXPECT_EQ(map.get(keyNumber(i)), valueNumber(i));
        }
    }
}

TEST(HashMap, CharKeysWithNegativeCodesFindABucket) {
    HashMap<char, int> map;
    for (int byte = 0; byte < 256; byte++) map.put(static_cast<char>(byte), byte);
    for (int byte = 0; byte < 256; byte++) EXPECT_EQ(map.get(static_cast<char>(byte)), byte) << byte;
    map.remove('\xFF');
    EXPECT_EQ(map.get('\xFF'), 0);
    EXPECT_EQ(map.get('\x80'), 0x80);
}

TEST(HashMap, CannotBeCopied) {
    using Table = HashMap<std::string, std::string>;
    EXPECT_FALSE(std::is_copy_constructible<Table>::value);
    EXPECT_FALSE(std::is_copy_assignable<Table>::value);
}

TEST(HashMap, KeysWithTheSameCodeStayApart) {
    // "0x" and "1W" hash alike: 48 x 33 + 120 = 49 x 33 + 87.
    ASSERT_EQ(hashCode(std::string("0x")), hashCode(std::string("1W")));
    HashMap<std::string, std::string> map;
    map.put("0x", "first");
    map.put("1W", "second");
    EXPECT_EQ(map.get("0x"), "first");
    EXPECT_EQ(map.get("1W"), "second");
    map.remove("0x");
    EXPECT_EQ(map.get("0x"), "");
    EXPECT_EQ(map.get("1W"), "second");

    // Both keys keep their place through growth, which reuses each cell's code.
    map.put("0x", "back");
    for (int i = 0; i < 300; i++) map.put(keyNumber(i), valueNumber(i));
    EXPECT_EQ(map.get("0x"), "back");
    EXPECT_EQ(map.get("1W"), "second");
    for (int i = 0; i < 300; i++) ASSERT_EQ(map.get(keyNumber(i)), valueNumber(i));
}

TEST(HashMap, LookingUpALongKeyCopiesNothing) {
    // Both too long to be kept inside a string without an allocation.
    const std::string key = "0x55d1c3a4b2c0-and-more";
    const std::string absent = "0x55d1c3a4b2c0-not-there";
    HashMap<std::string, int> map;
    map.put(key, 7);
    AllocationLog log;
    EXPECT_EQ(map.get(key), 7);
    map[key] = 8;
    map.put(key, 9);
    EXPECT_EQ(map.get(absent), 0);
    map.remove(absent);
    EXPECT_EQ(log.takeLargest(), 0u);
    EXPECT_EQ(map.get(key), 9);
}
