// Tests of the allocation operators, newStr, the heap check and the
// allocation-failure seam.
#include "base/assert.h"
#include "base/memory.h"
#include "platform/console_out.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string g_out;
void sink(const char* s, size_t n) { g_out.append(s, n); }

class MemoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_out.clear();
        // No growth (and so no allocation of its own) while a test counts
        // the reports that allocations make.
        g_out.reserve(4096);
        m_old = Plat_ConsoleSetSink(sink);
    }
    void TearDown() override {
        P_TestAllocReset();
        P_TestSetHeapCorrupt(0);
        Plat_ConsoleSetSink(m_old);
    }
    PLAT_CONSOLESINK m_old = nullptr;
};

const char kCorrupt[] = "\a\aHEAP CORRUPTED\n";

}  // namespace

TEST_F(MemoryTest, NewStrCopiesIncludingEmptyAndNull) {
    EXPECT_EQ(newStr(nullptr), nullptr);

    char* empty = newStr("");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty[0], '\0');
    ::operator delete(empty);

    const char* text = "CUSTOMER.DBF";
    char* copy = newStr(text);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, text);
    EXPECT_STREQ(copy, text);
    ::operator delete(copy);
    EXPECT_EQ(lowMemory(), 0);
}

TEST_F(MemoryTest, PlannedFailuresHitOnlyTheChosenNothrowAllocations) {
    // Two allocations succeed, the third fails, the fourth succeeds again.
    P_TestFailAllocAfter(2, 1);
    int* a = new (std::nothrow) int(1);
    char* b = new (std::nothrow) char[8];
    int* c = new (std::nothrow) int(3);
    int* d = new (std::nothrow) int(4);
    EXPECT_NE(a, nullptr);
    EXPECT_NE(b, nullptr);
    EXPECT_EQ(c, nullptr);
    EXPECT_NE(d, nullptr);
    delete a;
    delete[] b;
    delete d;

    // A failing newStr gives null.
    P_TestFailAllocAfter(0);
    EXPECT_EQ(newStr("x"), nullptr);
    char* ok = newStr("x");
    EXPECT_NE(ok, nullptr);
    ::operator delete(ok);

    // count < 0: every nothrow allocation fails until reset; the throwing
    // form used by the library's containers is never affected.
    P_TestFailAllocAfter(0, -1);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(new (std::nothrow) int[4], nullptr);
    std::string s(100, 'x');
    EXPECT_EQ(s.size(), 100u);
    P_TestAllocReset();
    int* e = new (std::nothrow) int(5);
    EXPECT_NE(e, nullptr);
    delete e;
}

TEST_F(MemoryTest, AllocationsAreCounted) {
    long before = P_TestAllocCount();
    int* a = new (std::nothrow) int;
    delete a;
    char* s = newStr("abc");
    ::operator delete(s);
    EXPECT_EQ(P_TestAllocCount() - before, 2);
}

TEST_F(MemoryTest, HeapCheckReportsCorruptionOncePerCallAndGoesOn) {
    EXPECT_GT(heapcheck(), 0);
    P_HeapChk();
    EXPECT_EQ(g_out, "");

    P_TestSetHeapCorrupt(1);
    EXPECT_LE(heapcheck(), 0);
    P_HeapChk();
    EXPECT_EQ(g_out, kCorrupt);

    // delete of null runs the check and nothing else.
    g_out.clear();
    ::operator delete(nullptr);
    EXPECT_EQ(g_out, kCorrupt);

    // Every later allocation and release reports again.
    g_out.clear();
    int* p = new (std::nothrow) int(7);
    ASSERT_NE(p, nullptr);
    delete p;
    P_TestSetHeapCorrupt(0);  // building the expected text allocates too
    EXPECT_EQ(g_out, std::string(kCorrupt) + kCorrupt);
}

TEST_F(MemoryTest, CorruptionReportIsHeldWithTheConsole) {
    Plat_ConsoleSetSink(nullptr);
    testing::internal::CaptureStdout();
    P_TestSetHeapCorrupt(1);
    Plat_ConsoleHold(1);
    P_HeapChk();
    P_TestSetHeapCorrupt(0);
    std::string whileHeld = testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    Plat_ConsoleHold(0);
    std::string released = testing::internal::GetCapturedStdout();
    EXPECT_EQ(whileHeld, "");
    EXPECT_EQ(released, kCorrupt);
}
