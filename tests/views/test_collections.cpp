// Tests of the collections: growth and capacity, insertion and removal,
// searches, sorted insertion with and without duplicates, the string
// collection, ownership at shut-down, and the exit status of index errors.
#include "base/memory.h"
#include "views/collections.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A plain collection whose freeItem only records what it was given.
class Recording : public TNSCollection {
public:
    Recording(short limit, short delta) : TNSCollection(limit, delta) {}
    void freeItem(void* item) override { freed.push_back(item); }
    std::vector<void*> freed;
};

// Keys are the integers the pointers point to.
class IntSorted : public TSortedCollection {
public:
    IntSorted(short limit, short delta) : TNSCollection(limit, delta), TSortedCollection(limit, delta) {}
    int compare(void* a, void* b) override { return *static_cast<int*>(a) - *static_cast<int*>(b); }
    void freeItem(void*) override {}
};

int g_vals[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
void* P(int i) { return &g_vals[i]; }

std::vector<std::string> strings(TNSCollection& c) {
    std::vector<std::string> v;
    for (short i = 0; i < c.m_Count; ++i) v.push_back(static_cast<const char*>(c.at(i)));
    return v;
}

}  // namespace

TEST(CollectionTest, GrowsByItsDeltaAndKeepsTheCapacityBounds) {
    Recording c(10, 5);
    EXPECT_EQ(c.m_Limit, 10);
    EXPECT_EQ(c.m_fShouldDelete, 1);
    std::vector<short> limits;
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(c.insert(P(i)), i);  // the old count is the new position
        limits.push_back(c.m_Limit);
    }
    EXPECT_EQ(limits[9], 10);
    EXPECT_EQ(limits[10], 15);  // the eleventh insertion
    EXPECT_EQ(limits[15], 20);  // the sixteenth
    for (int i = 0; i < 16; ++i) EXPECT_EQ(c.at(static_cast<short>(i)), P(i));

    c.setLimit(5);  // never below the count
    EXPECT_EQ(c.m_Limit, 16);
    c.setLimit(20000);
    EXPECT_EQ(c.m_Limit, TNSC_MAXLIMIT);
    c.m_fShouldDelete = 0;
    c.vShutDown();
    EXPECT_TRUE(c.freed.empty());
    EXPECT_EQ(c.m_Limit, 16);  // shrunk to the items, not released

    TNSCollection empty;
    EXPECT_EQ(empty.m_pItems, nullptr);
    EXPECT_EQ(empty.m_Limit, 0);
    EXPECT_EQ(empty.insert(P(1)), -1);  // growth step 0: cannot hold it
    EXPECT_EQ(empty.m_Count, 0);
    c.removeAll();
    c.vShutDown();
    EXPECT_EQ(c.m_pItems, nullptr);
}

TEST(CollectionTest, InsertRemovePutPackAndSearches) {
    Recording c(4, 4);
    c.atInsert(0, P(2));
    c.atInsert(0, P(1));
    c.atInsert(2, P(4));  // at the count: appends
    c.atInsert(2, P(3));
    ASSERT_EQ(c.m_Count, 4);
    for (short i = 0; i < 4; ++i) EXPECT_EQ(c.at(i), P(i + 1));
    EXPECT_EQ(c.indexOf(P(3)), 2);

    c.atPut(1, nullptr);
    c.atPut(3, nullptr);
    c.pack();  // (1, null, 3, null) -> (1, 3)
    ASSERT_EQ(c.m_Count, 2);
    EXPECT_EQ(c.at(0), P(1));
    EXPECT_EQ(c.at(1), P(3));

    c.insert(P(5));
    c.remove(P(1));  // not released
    EXPECT_TRUE(c.freed.empty());
    c.free(P(3));
    c.atFree(0);
    EXPECT_EQ(c.freed, (std::vector<void*>{P(3), P(5)}));
    EXPECT_EQ(c.m_Count, 0);

    for (int i = 0; i < 6; ++i) c.insert(P(i));
    auto isOdd = [](void* p, void*) { return *static_cast<int*>(p) % 2; };
    EXPECT_EQ(c.firstThat(isOdd, nullptr), P(1));
    EXPECT_EQ(c.lastThat(isOdd, nullptr), P(5));
    auto two = [](void*, void*) { return 2; };  // only exactly 1 counts
    EXPECT_EQ(c.firstThat(two, nullptr), nullptr);
    EXPECT_EQ(c.lastThat(two, nullptr), nullptr);
    int sum = 0;
    c.forEach([](void* p, void* arg) { *static_cast<int*>(arg) += *static_cast<int*>(p); }, &sum);
    EXPECT_EQ(sum, 15);

    c.freed.clear();
    c.vShutDown();  // owns its items: all released, then the array
    EXPECT_EQ(c.freed.size(), 6u);
    EXPECT_EQ(c.m_pItems, nullptr);
}

TEST(CollectionTest, ArrayThatCannotGrowKeepsItsItems) {
    Recording c(2, 2);
    c.insert(P(1));
    c.insert(P(2));
    P_TestFailAllocAfter(0);
    EXPECT_EQ(c.insert(P(3)), -1);
    P_TestAllocReset();
    EXPECT_EQ(c.m_Count, 2);
    EXPECT_EQ(c.m_Limit, 2);
    EXPECT_EQ(c.insert(P(3)), 2);
    c.vShutDown();
}

TEST(CollectionTest, IndexErrorsEndWithStatus211) {
    auto run = [](void (*f)(Recording&)) {
        Recording c(4, 4);
        c.insert(P(1));
        f(c);
    };
    EXPECT_EXIT(run([](Recording& c) { c.atInsert(2, P(2)); }), ::testing::ExitedWithCode(211), "");
    EXPECT_EXIT(run([](Recording& c) { c.atInsert(-1, P(2)); }), ::testing::ExitedWithCode(211), "");
    EXPECT_EXIT(run([](Recording& c) { c.atRemove(1); }), ::testing::ExitedWithCode(211), "");
    EXPECT_EXIT(run([](Recording& c) { c.atPut(1, P(2)); }), ::testing::ExitedWithCode(211), "");
    EXPECT_EXIT(run([](Recording& c) { c.indexOf(P(2)); }), ::testing::ExitedWithCode(211), "");
    EXPECT_EXIT(run([](Recording& c) { c.remove(P(2)); }), ::testing::ExitedWithCode(211), "");
}

TEST(SortedCollectionTest, SearchFindsPositionsWithAndWithoutDuplicates) {
    IntSorted c(8, 8);
    short i = -5;
    EXPECT_EQ(c.search(P(3), i), 0);  // empty
    EXPECT_EQ(i, 0);
    for (int v : {5, 1, 9, 3, 7}) c.insert(P(v));
    for (short k = 0; k < 5; ++k) EXPECT_EQ(*static_cast<int*>(c.at(k)), 1 + 2 * k);

    struct Case {
        int key;
        int found;
        short index;
    } cases[] = {{0, 0, 0}, {1, 1, 0}, {4, 0, 2}, {9, 1, 4}, {10, 0, 5}};
    for (const Case& k : cases) {
        EXPECT_EQ(c.search(P(k.key), i), k.found) << k.key;
        EXPECT_EQ(i, k.index) << k.key;
    }

    // Without duplicates an equal key is refused and its position answered.
    int otherThree = 3;
    EXPECT_EQ(c.insert(&otherThree), 1);
    EXPECT_EQ(c.m_Count, 5);
    EXPECT_EQ(c.indexOf(P(7)), 3);
    EXPECT_EQ(c.indexOf(P(4)), -1);  // sorted indexOf: no index error

    // With duplicates the new item goes before the present equal ones, and
    // indexOf finds the very pointer.
    c.m_fDuplicates = 1;
    int dupA = 3, dupB = 3;
    EXPECT_EQ(c.insert(&dupA), 1);
    EXPECT_EQ(c.insert(&dupB), 1);
    EXPECT_EQ(c.m_Count, 7);
    EXPECT_EQ(c.search(P(3), i), 1);
    EXPECT_EQ(i, 1);
    EXPECT_EQ(c.indexOf(&dupA), 2);
    EXPECT_EQ(c.indexOf(P(3)), 3);
    EXPECT_EQ(c.indexOf(&otherThree), -1);
    c.vShutDown();
}

TEST(StringCollectionTest, OrdersBytewiseAndOwnsItsStrings) {
    auto* c = new (std::nothrow) TStringCollection(2, 2);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->m_fDuplicates, 0);
    for (const char* s : {"a", "C", "B", "A", "b"}) c->insert(newStr(s));
    EXPECT_EQ(strings(*c), (std::vector<std::string>{"A", "B", "C", "a", "b"}));

    char* again = newStr("B");
    EXPECT_EQ(c->insert(again), 1);  // refused: the caller keeps it
    EXPECT_EQ(c->m_Count, 5);
    ::operator delete(again);

    c->m_fDuplicates = 1;
    char* dup = newStr("B");
    EXPECT_EQ(c->insert(dup), 1);
    EXPECT_EQ(c->at(1), dup);  // before the present "B"
    EXPECT_EQ(c->m_Count, 6);

    c->atFree(0);
    EXPECT_EQ(strings(*c), (std::vector<std::string>{"B", "B", "C", "a", "b"}));
    // Shut-down frees the strings and the array; the sanitizer's leak check
    // fails the test otherwise.
    TObject::sDestroy(c);
    TObject::sDestroy(nullptr);
}
