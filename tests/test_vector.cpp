/*
 * Tests the Vector container with gtest: index error messages, shifting on insert and remove,
 * adding an element of the Vector itself, copies and moves, capacity growth seen through
 * AllocationLog, behaviour when element copies throw, and the grownCapacity step clamped at
 * INT_MAX. The helpers vectorOf and joined build string Vectors and flatten them, so most checks
 * compare one string. Fragile and Traveller keep static counters shared by all tests, so each test
 * that uses them sets them first. AllocationLog reports the largest allocation since its last
 * takeLargest call, so tests call it to discard earlier allocations.
 */
#include <gtest/gtest.h>

#include <climits>
#include <iterator>
#include <new>
#include <string>

#include "private/capacity.h"
#include "support/allocation_log.h"
#include "support/error_message.h"
#include "vector.h"

namespace {

Vector<std::string> vectorOf(std::initializer_list<const char*> values) {
    Vector<std::string> v;
    for (const char* value : values) v.add(value);
    return v;
}

std::string joined(const Vector<std::string>& v) {
    std::string text;
    // Each element is followed by ';', so {"a", "b"} gives "a;b;", an empty Vector gives "", and
    // an empty element still shows as its own ';'.
    for (const std::string& s : v) text += s + ";";
    return text;
}

// An element that counts the live instances and fails its copy assignment
// when the budget of copies runs out, as a string copy fails when memory does.
struct Fragile {
    static int live;
    static int copiesLeft;
    Fragile() { live++; }
    Fragile(const Fragile&) { live++; }
    ~Fragile() { live--; }
    Fragile& operator=(const Fragile&) {
        // Post-decrement: with copiesLeft at 2, the first two assignments pass (2 to 1, 1 to 0)
        // and the third sees 0 and throws. Only assignment spends the budget; the copy constructor
        // never throws.
        if (copiesLeft-- == 0) throw std::bad_alloc();
        return *this;
    }
};
int Fragile::live = 0;
int Fragile::copiesLeft = 0;

// The number of int slots in the largest array allocated since the last call.
int intSlotsAllocated(AllocationLog& log) {
    // The log reports bytes, so dividing by sizeof(int) gives slots: with 4-byte ints, a 16-byte
    // array gives 4, and no allocation gives 0.
    return static_cast<int>(log.takeLargest() / sizeof(int));
}

}  // namespace

TEST(Vector, IndexErrorsCarryTheExactMessages) {
    struct Case {
        void (*action)();
        const char* message;
    };
    // Ranges are printed as [0..last], so an empty Vector shows [0..-1]. Insert's range ends at
    // size, because inserting at size appends; get, [] and remove end at size - 1.
    const Case cases[] = {
        {[] { Vector<int>().get(0); }, "Vector::get: Index of 0 is outside of valid range of [0..-1]"},
        {[] { Vector<int>(3, 7)[-1]; },
         "Vector::operator []: Selection index of -1 is outside of valid range of [0..2]"},
        {[] {
             const Vector<int> v(3, 7);
             v[3];
         },
         "Vector::operator []: Selection index of 3 is outside of valid range of [0..2]"},
        {[] { Vector<int>(2, 0).insert(3, 1); },
         "Vector::insert: Index of 3 is outside of valid range of [0..2]"},
        {[] { Vector<int>(2, 0).insert(-1, 1); },
         "Vector::insert: Index of -1 is outside of valid range of [0..2]"},
        {[] { Vector<int>(2, 0).remove(2); },
         "Vector::remove: Index of 2 is outside of valid range of [0..1]"},
    };
    // errorMessageOf runs the action and returns the text of the error it raises, which must match
    // exactly.
    for (const Case& c : cases) EXPECT_EQ(errorMessageOf(c.action), c.message);
}

TEST(Vector, FailedOperationsLeaveTheElements) {
    Vector<std::string> v = vectorOf({"a", "b"});
    // Both calls are rejected by the index check, and the elements are still there in order
    // afterwards.
    EXPECT_THROW(v.insert(5, "x"), ErrorException);
    EXPECT_THROW(v.remove(-1), ErrorException);
    EXPECT_EQ(joined(v), "a;b;");
}

TEST(Vector, InsertAndRemoveShiftElements) {
    Vector<std::string> v = vectorOf({"b", "d"});
    v.insert(0, "a");
    v.insert(2, "c");
    v.insert(v.size(), "e");
    EXPECT_EQ(joined(v), "a;b;c;d;e;");
    v.remove(1);
    v.remove(v.size() - 1);
    EXPECT_EQ(joined(v), "a;c;d;");
    EXPECT_EQ(v.get(1), "c");
}

TEST(Vector, AddingOwnElementWhileGrowingAddsTheRightValue) {
    Vector<std::string> v = vectorOf({"first", "second"});
    // vectorOf grew this Vector to 2 slots, so it is full. The value behind v[0] must still be
    // read correctly while growth replaces the array it lives in. The next add fits in 4 slots;
    // the insert at 4 elements grows and shifts while v[3] refers into the array.
    v.add(v[0]);  // full: growth happens while the argument refers into the array
    v.add(v[2]);
    v.insert(0, v[3]);
    EXPECT_EQ(joined(v), "first;first;second;first;first;");
}

TEST(Vector, CopiesAreExactSizeAndIndependent) {
    Vector<std::string> v = vectorOf({"a", "b", "c"});
    Vector<std::string> copy(v);
    copy[0] = "changed";
    EXPECT_EQ(joined(v), "a;b;c;");
    EXPECT_EQ(joined(copy), "changed;b;c;");

    Vector<std::string> assigned = vectorOf({"x"});
    assigned = v;
    EXPECT_EQ(joined(assigned), "a;b;c;");
    const Vector<std::string>& same = assigned;
    // Self-assignment through a reference must leave the three elements intact.
    assigned = same;
    EXPECT_EQ(joined(assigned), "a;b;c;");

    Vector<std::string> empty;
    Vector<std::string> emptyCopy(empty);
    EXPECT_TRUE(emptyCopy.isEmpty());
    EXPECT_TRUE(emptyCopy.begin() == emptyCopy.end());
}

TEST(Vector, RemoveKeepsCapacityAndClearEmpties) {
    Vector<std::string> v = vectorOf({"only"});
    v.remove(0);
    EXPECT_TRUE(v.isEmpty());
    v.add("again");
    EXPECT_EQ(joined(v), "again;");
    v.clear();
    EXPECT_EQ(v.size(), 0);
    v.add("after clear");
    EXPECT_EQ(joined(v), "after clear;");
}

TEST(Vector, PointerElementsAreNeitherCopiedNorDeleted) {
    int target = 5;
    {
        Vector<int*> v;
        for (int i = 0; i < 5; i++) v.add(&target);
        EXPECT_EQ(v.get(4), &target);
        v.clear();
    }
    // The Vector holds only the pointers, so clearing and destroying it leaves the int they point
    // to unchanged.
    EXPECT_EQ(target, 5);
}

TEST(Vector, IteratorsOfDifferentVectorsNeverCompareEqual) {
    Vector<int> a(2, 0);
    Vector<int> b(2, 0);
    // Both begin iterators sit at index 0 over equal values, yet they must compare unequal because
    // they belong to different Vectors.
    EXPECT_FALSE(a.begin() == b.begin());
    EXPECT_TRUE(a.begin() != b.begin());
    Vector<int>::iterator it = a.begin();
    ++it;
    ++it;
    EXPECT_TRUE(it == a.end());
}

// The end is the count when the loop starts, and each step reads the
// Vector's array as it is then: a loop whose body adds elements, and so
// moves them to a larger array, visits the first ones and never reads the
// array it left.
TEST(Vector, ARangeLoopThatAddsVisitsTheElementsCountedAtItsStart) {
    Vector<std::string> v;
    v.add("a");
    v.add("b");
    std::string visited;
    for (const std::string& s : v) {
        std::string element = s;
        visited += element;
        // Trace: the loop starts at 2 elements and each pass adds 8, so it visits "a" and "b" and
        // ends at 2 + 16 = 18 elements. The copy into element is taken before the adds move the
        // array.
        for (int i = 0; i < 8; i++) v.add(element + std::to_string(i));
    }
    EXPECT_EQ(visited, "ab");
    EXPECT_EQ(v.size(), 18);
}

TEST(Vector, FillConstructor) {
    Vector<std::string> v(3, "x");
    EXPECT_EQ(joined(v), "x;x;x;");
    // A count of 0 gives an empty Vector.
    EXPECT_TRUE(Vector<std::string>(0, "x").isEmpty());
}

TEST(Vector, GrowsThroughManyElements) {
    Vector<int> v;
    for (int i = 0; i < 1000; i++) v.add(i);
    long sum = 0;
    for (int value : v) sum += value;
    EXPECT_EQ(v.size(), 1000);
    // 0 + 1 + ... + 999 = 499500.
    EXPECT_EQ(sum, 999 * 1000 / 2);
}

TEST(Vector, GrowsByDoublingFromOneSlot) {
    Vector<int> v;
    AllocationLog log;
    // The largest array each add allocates: capacities go 1, 2, 4, 8, 16, with 0 where the add
    // fits in the current array. The ninth add finds 8 full and grows to 16.
    const int slotsAllocatedByAdd[] = {1, 2, 4, 0, 8, 0, 0, 0, 16};
    for (int i = 0; i < static_cast<int>(std::size(slotsAllocatedByAdd)); i++) {
        v.add(i);
        EXPECT_EQ(intSlotsAllocated(log), slotsAllocatedByAdd[i]) << "adding element " << i + 1;
    }
}

TEST(Vector, CopiesAreExactSizeAndRemoveKeepsTheSlots) {
    Vector<int> v;
    // Adds grow capacity 1, 2, 4, so three elements leave one slot free.
    for (int i = 0; i < 3; i++) v.add(i);  // 3 elements in 4 slots
    AllocationLog log;
    Vector<int> copy(v);
    EXPECT_EQ(intSlotsAllocated(log), 3);
    copy.add(3);
    // The copy has exactly 3 slots, so the next add doubles it to 6.
    EXPECT_EQ(intSlotsAllocated(log), 6) << "a full copy grows on the next add";

    Vector<int> empty;
    Vector<int> assigned(2, 0);
    // Discards the allocation made when assigned was built, so only the empty copy and assignment
    // are measured.
    log.takeLargest();
    Vector<int> emptyCopy(empty);
    assigned = empty;
    EXPECT_EQ(intSlotsAllocated(log), 0) << "an empty copy has no array";

    Vector<int> one(1, 9);
    log.takeLargest();
    one.remove(0);
    one.add(10);
    EXPECT_EQ(intSlotsAllocated(log), 0) << "the slot freed by remove is reused";
    one.clear();
    one.add(11);
    // After clear the next add allocates again, starting from one slot.
    EXPECT_EQ(intSlotsAllocated(log), 1) << "clear gives the slots back";
}

TEST(Vector, FailedFillLeavesNoElementsBehind) {
    Fragile::live = 0;
    Fragile::copiesLeft = 2;
    // Only copy assignment can throw, so the bad_alloc comes from the third assignment. Live back
    // at 0 means every Fragile constructed, the argument included, was destroyed.
    EXPECT_THROW(Vector<Fragile>(4, Fragile()), std::bad_alloc);
    EXPECT_EQ(Fragile::live, 0);
}

// Counts how its values travel: growth must move what moves without
// throwing, and never copy it.
struct Traveller {
    static int copies;
    std::string name;
    Traveller() = default;
    explicit Traveller(std::string text) : name(std::move(text)) {}
    Traveller(const Traveller& other) : name(other.name) { copies++; }
    // The move operations are noexcept, which lets growth move instead of copy; only the copy
    // operations count.
    Traveller(Traveller&&) noexcept = default;
    Traveller& operator=(const Traveller& other) {
        copies++;
        name = other.name;
        return *this;
    }
    Traveller& operator=(Traveller&&) noexcept = default;
};
int Traveller::copies = 0;

TEST(Vector, GrowthMovesElementsAndKeepsThemInOrder) {
    Traveller::copies = 0;
    Vector<Traveller> travellers;
    // Each Traveller is passed as a temporary, and copies must stay 0 through every growth step up
    // to 1000.
    for (int i = 0; i < 1000; i++) travellers.add(Traveller("traveller number " + std::to_string(i)));
    EXPECT_EQ(Traveller::copies, 0) << "growth copied elements that move without throwing";
    for (int i = 0; i < 1000; i++) ASSERT_EQ(travellers[i].name, "traveller number " + std::to_string(i));

    // Trivially copyable elements, moved in one block, the same way.
    struct Point {
        double x;
        double y;
    };
    Vector<Point> points;
    for (int i = 0; i < 1000; i++) points.add(Point{i * 0.5, -i * 2.0});
    for (int i = 0; i < 1000; i++) {
        ASSERT_EQ(points[i].x, i * 0.5);
        ASSERT_EQ(points[i].y, -i * 2.0);
    }
}

TEST(Vector, InsertAndRemoveShiftBlocksOfBothKindsOfElements) {
    Vector<int> numbers;
    Vector<std::string> words;
    for (int i = 0; i < 6; i++) {
        numbers.add(i);
        // Strings this long keep their characters outside the string object, so shifting must
        // carry them across correctly.
        words.add("word " + std::to_string(i) + " long enough not to fit in a string's own buffer");
    }
    numbers.insert(2, 99);
    numbers.insert(0, 98);
    numbers.remove(4);
    words.insert(2, "new");
    words.remove(0);
    std::string shownNumbers;
    for (int n : numbers) shownNumbers += std::to_string(n) + ";";
    // Trace: 0..5, insert(2, 99) gives 0;1;99;2;3;4;5, insert(0, 98) puts 98 first, and remove(4)
    // drops the 2.
    EXPECT_EQ(shownNumbers, "98;0;1;99;3;4;5;");
    ASSERT_EQ(words.size(), 6);
    EXPECT_EQ(words[0], "word 1 long enough not to fit in a string's own buffer");
    EXPECT_EQ(words[1], "new");
    EXPECT_EQ(words[5], "word 5 long enough not to fit in a string's own buffer");
}

TEST(Vector, FailedGrowthLeavesTheElementsAsTheyWere) {
    // Fragile has no move, so growth copies, and the third copy fails.
    Fragile::live = 0;
    {
        Vector<Fragile> v;
        Fragile::copiesLeft = 100;
        // The budget is raised so the four adds, growing to 4 slots, cannot fail.
        for (int i = 0; i < 4; i++) v.add(Fragile());
        Fragile::copiesLeft = 2;
        // The fifth add must grow from 4 slots; the throw must leave the Vector at 4 elements.
        EXPECT_THROW(v.add(Fragile()), std::bad_alloc);
        EXPECT_EQ(v.size(), 4);
        Fragile::copiesLeft = 100;
        // With the budget restored the same growth succeeds.
        v.add(Fragile());
        EXPECT_EQ(v.size(), 5);
    }
    // Checked after the scope closes, so every element the Vector held has been destroyed.
    EXPECT_EQ(Fragile::live, 0) << "an element was leaked or destroyed twice";
}

TEST(Vector, MovingHandsTheArrayOverAndLeavesTheSourceEmpty) {
    Vector<std::string> source = vectorOf({"a", "b", "c"});
    AllocationLog log;
    Vector<std::string> moved(std::move(source));
    // Moving hands over the array, so no allocation happens.
    EXPECT_EQ(log.takeLargest(), 0u) << "nothing is copied";
    EXPECT_EQ(joined(moved), "a;b;c;");
    EXPECT_TRUE(source.isEmpty());
    EXPECT_TRUE(source.begin() == source.end());

    Vector<std::string> assigned = vectorOf({"x", "y"});
    log.takeLargest();
    assigned = std::move(moved);
    EXPECT_EQ(log.takeLargest(), 0u) << "nothing is copied";
    EXPECT_EQ(joined(assigned), "a;b;c;");
    EXPECT_TRUE(moved.isEmpty());

    Vector<std::string>& same = assigned;
    // Self-move-assignment must keep the three elements.
    assigned = std::move(same);
    EXPECT_EQ(joined(assigned), "a;b;c;");

    // A Vector left empty by a move works as a new one.
    source.add("again");
    moved.add("too");
    EXPECT_EQ(joined(source) + joined(moved), "again;too;");
}

// The containers' sizes are int: growth stops at the largest int instead of
// doubling past it, and a container already that large raises its error.
// Checked on the growth step itself, since a real Vector of 2^31 elements
// would take gigabytes.
TEST(ContainerGrowth, StopsAtTheLargestIntAndThenRaises) {
    struct Case {
        int current;
        long long wanted;
        int grown;
    };
    // Each case gives current and wanted capacities and the result expected. Wanted is returned
    // when it fits in an int; otherwise the result is INT_MAX. Example: (1 << 30) - 1 doubled is
    // 2147483646, which fits; 1 << 30 doubled is 2^31, one past INT_MAX, so it becomes INT_MAX.
    const Case cases[] = {
        {0, 1, 1},
        {1 << 29, 1LL << 30, 1 << 30},
        {(1 << 30) - 1, (1LL << 31) - 2, INT_MAX - 1},
        {1 << 30, 1LL << 31, INT_MAX},
        {1711276031, 2LL * 1711276031 + 1, INT_MAX},
        {INT_MAX - 1, 2LL * (INT_MAX - 1), INT_MAX},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(corvanth_detail::grownCapacity(c.current, c.wanted, "full"), c.grown) << c.current;
    }
    EXPECT_EQ(errorMessageOf([] {
                  // At INT_MAX no larger int exists, so the call raises an error whose text is the
                  // message passed in.
                  corvanth_detail::grownCapacity(INT_MAX, 2LL * INT_MAX,
                                                 "Vector: cannot grow past 2147483647 elements");
              }),
              "Vector: cannot grow past 2147483647 elements");
}
