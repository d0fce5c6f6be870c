// Table windows while their tables are counted behind the screen, in a
// running application on a headless screen. The count is played by the
// test (a document that shows only the lines it says were found and
// signals the wake-up as a count does), so that every step is certain:
// keys and redraws on the records known, the wake-up growing the window,
// the wait box of the commands that need the whole count and its Esc,
// redraws held back under a dialog, windows closed mid-count and several
// windows counting at once.
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/tavo.h"
#include "app/tblcount.h"
#include "app/viewwin.h"
#include "base/errbox.h"
#include "docs/dbfrdrdoc.h"
#include "platform/host_wake.h"
#include "screen/keys.h"
#include "screen/uiinp.h"
#include "screen/uiscrn.h"
#include "shell/desktop.h"
#include "shell/uiapp.h"
#include "support/dbf_writer.h"
#include "support/screen_probe.h"
#include "views/scrollbar.h"
#include "views/uiwin.h"

namespace {

// The steps are run whenever the input runs dry, each until one gives
// input: a key, a wake-up, or mouse reports (which set g_gave).
std::deque<std::function<void()>> g_steps;
bool g_gave = false;
void Idle() {
    g_gave = false;
    while (!g_steps.empty()) {
        auto s = g_steps.front();
        g_steps.pop_front();
        s();
        if (g_gave || UIINP::sKeyWaiting() || Plat_WakeWait(0)) return;
    }
}

// A table document whose count the test plays. The table is read whole
// when it opens; the count then "knows" only its first lines and finds
// more when the test says so, signalling the wake-up as a real count does.
class PlayedCount : public DBFRDRDOC {
public:
    explicit PlayedCount(int32_t known) : m_Known(known) {}
    void vCountStart() override {
        // The reader's own count runs to its end first: the test's is
        // played over the whole selection.
        mBuildWait();
        m_Whole = static_cast<int32_t>(mCnt());
        m_Found = m_Known < m_Whole ? m_Known : m_Whole;
        m_Lines = m_Found;
        m_fCounting = m_Found < m_Whole;
        m_Percent = 0;
    }
    bool vCounting() const override { return m_fCounting; }
    int vCountPercent() const override { return m_fCounting ? m_Percent : 100; }
    bool vCountTakeIn(uint32_t) override {
        ++s_TakeIns;
        // As the reader's: the end is known once it is taken in.
        const bool changed = m_Lines != m_Found || m_fEnded;
        m_Lines = m_Found;
        if (m_fEnded) m_fCounting = false;
        m_fEnded = false;
        return changed;
    }
    // The wait of the wait box: between two looks at the box the test's
    // next steps run, as time passes while a count goes on.
    bool vCountWait(const std::function<bool(int)>& poll) override {
        for (;;) {
            vCountTakeIn(DBFDOC_TAKEIN_ALL);
            if (!vCounting()) return true;
            if (!poll(vCountPercent()) || g_steps.empty()) return false;
            Idle();
        }
    }
    void vCountStop() override {
        if (m_fCounting) ++s_Stopped;
        m_fCounting = false;
    }
    // The count finds n more lines and has read pct of the table, ms after
    // it last found some; it ends once every line is found.
    void Find(int32_t n, int pct, unsigned ms = 1000) {
        UIINP::sScriptMillis(UIINP::sQryMillis() + ms);
        m_Found = m_Found + n < m_Whole ? m_Found + n : m_Whole;
        m_Percent = pct;
        if (m_Found == m_Whole && m_fCounting) m_fEnded = true;
        Plat_WakeSignal();
    }
    int32_t m_Whole = 0;
    static int s_Stopped, s_TakeIns;

private:
    int32_t m_Known, m_Found = 0;
    int m_Percent = 0;
    bool m_fCounting = false, m_fEnded = false;
};
int PlayedCount::s_Stopped = 0;
int PlayedCount::s_TakeIns = 0;

std::function<void()> Key(unsigned short k) {
    return [k] { UIINP::sScriptKey(k); };
}
// Text typed into a dialog, one key a character.
std::function<void()> Type(const std::string& text) {
    return [text] {
        for (char c : text) UIINP::sScriptKey(Key_Char(c));
    };
}

// The program's commands, but none at start-up: the test opens its windows.
void Commands(UIEVENT& ev) {
    if (ev.m_What == UIEV_KEY && ev.m_Code == UIAPP_CMD_STARTUP) return;
    HandleKeyEvent(ev);
}

int Quiet(int code, const char* msg, const char*, const char*) {
    if (code == P_ERR_ASSERT) std::fprintf(stderr, "assertion: %s\n", msg ? msg : "");
    return 0;
}

std::string Row(int y, int x = 0, int n = -1) { return tavo_test::ScreenBytes(y, x, n); }

// The row of the screen that shows `text`, or -1.
int RowOf(const std::string& text) {
    for (int y = 0; y < UISCRN::s_Hgt; ++y)
        if (tavo_test::ScreenRow(y).find(text) != std::string::npos) return y;
    return -1;
}

class Counting : public ::testing::Test {
protected:
    tavo_test::TempDir tmp{"tavo-count"};
    std::string table;
    P_ERRBOXFN old = nullptr;

    void SetUp() override {
        setenv("TAVO_CFG", TAVO_TEST_TMP "/test_tblcount_none.cfg", 1);
        UISCRN::sHeadless(80, 25);
        UIINP::sTestReset(2);
        UIINP::s_pfScriptIdle = &Idle;
        g_steps.clear();
        PlayedCount::s_Stopped = 0;
        ASSERT_EQ(TAVO_Setup(), 0);
        UIAPPF::s_pfHandleKeyEvent = Commands;
        UIAPP::s_pSelf = new UIAPP;
        UIAPP::sInit();
        // After the application, which installs its own error box.
        old = P_SetErrBoxHook(Quiet);
        // 200 records "R001" ... "R200", none deleted.
        tavo_test::DbfWriter w;
        w.field("ITEM", 'C', 6);
        for (int i = 1; i <= 200; ++i) {
            char v[8];
            std::snprintf(v, sizeof v, "R%03d", i);
            w.record({v});
        }
        table = tmp.file("two.dbf");
        ASSERT_TRUE(w.write(table));
    }
    void TearDown() override {
        UIVU::sDestroy(UIAPP::s_pSelf);
        UIINP::s_pfScriptIdle = nullptr;
        UIAPPF::s_pfWoken = nullptr;
        DBFRDRDOC::s_pfWaitForCount = nullptr;
        _DTOP::s_fZoom = 0;
        P_SetErrBoxHook(old);
    }
    // A window on the table whose count knows its first `known` lines.
    PlayedCount* Open(int32_t known, VIEWWIN** win = nullptr) {
        PlayedCount* doc = new PlayedCount(known);
        VIEWWIN* w = OpenTableWin(table.c_str(), 1, nullptr, doc);
        if (win) *win = w;
        return w ? doc : nullptr;
    }
    // The steps, then Alt-X.
    void Run(std::vector<std::function<void()>> steps) {
        for (auto& s : steps) g_steps.push_back(s);
        g_steps.push_back(Key(kbAltX));
        UIAPP::sRun();
    }
    static int32_t Top(VIEWWIN* w) { return w->m_pDW->m_pVBar->m_Value; }
};

// One window over the whole desktop: the header on row 2, twenty body rows
// from row 3.
constexpr int kFirstBody = 3, kBodyRows = 20;

TEST_F(Counting, TheKnownLinesShowAtOnceAndGrowWithTheWakeUp) {
    VIEWWIN* w = nullptr;
    PlayedCount* doc = Open(5, &w);
    ASSERT_TRUE(doc);
    std::string first, grown;
    int32_t topAfterPgDn = -1, maxGrown = -1;
    Run({[&] {
             first = Row(kFirstBody, 1, 4) + Row(kFirstBody + 4, 1, 4) + "|" + Row(kFirstBody + 5, 1, 4);
             UIINP::sScriptKey(kbPgDn);
         },
         [&] {
             // Five lines fit the window: there is nowhere to scroll yet.
             topAfterPgDn = Top(w);
             doc->Find(45, 20);
         },
         [&] {
             grown = Row(kFirstBody, 1, 4) + Row(kFirstBody + kBodyRows - 1, 1, 4);
             maxGrown = w->m_pDW->m_pVBar->m_Max;
             UIINP::sScriptKey(kbPgDn);
         },
         [&] { EXPECT_EQ(Row(kFirstBody, 1, 4), "R020") << "PgDn on the records known"; }, Key(kbCtrlPgUp),
         [&] { EXPECT_EQ(Row(kFirstBody, 1, 4), "R001"); }});
    EXPECT_EQ(first, "R001R005|    ");
    EXPECT_EQ(topAfterPgDn, 0);
    EXPECT_EQ(grown, "R001R020");
    EXPECT_EQ(maxGrown, 50 - kBodyRows);
}

TEST_F(Counting, TheFrameTellsHowFarTheCountIsUntilItIsWhole) {
    VIEWWIN* w = nullptr;
    PlayedCount* doc = Open(30, &w);
    ASSERT_TRUE(doc);
    // The bottom frame line of the window over the whole desktop.
    const int frame = 23;
    std::string atOpen, later, whole;
    Run({[&] {
             atOpen = Row(frame, 0, 24);
             doc->Find(10, 37);
         },
         [&] {
             later = Row(frame, 0, 24);
             UIINP::sScriptKey(kbDown);
         },
         [&] { doc->Find(1000, 100); }, [&] { whole = Row(frame, 0, 24); }, Key(kbEsc)});
    // The number padded to the widest the table's 200 records can give.
    EXPECT_EQ(atOpen.substr(0, 20), "\xC8   1 / counting 0% ") << atOpen;
    EXPECT_EQ(later.substr(0, 21), "\xC8   1 / counting 37% ") << later;
    EXPECT_EQ(whole.substr(0, 12), "\xC8   2 / 200 ") << whole;
}

// Wake-ups come far more often than a window needs drawing: it is drawn
// every so often, and at once when the count ends.
TEST_F(Counting, WindowsAreDrawnEverySoOftenAndAtTheCountsEnd) {
    PlayedCount* doc = Open(30);
    ASSERT_TRUE(doc);
    const int frame = 23;
    std::vector<std::string> shown;
    auto look = [&] { shown.push_back(Row(frame, 2, 18)); };
    Run({[&] { doc->Find(10, 20); }, look, [&] { doc->Find(10, 30, 10); }, look,
         [&] { doc->Find(1000, 100, 10); }, look, Key(kbEsc)});
    EXPECT_EQ(shown, std::vector<std::string>({"  1 / counting 20%", "  1 / counting 20%",
                                               "  1 / 200 \x11\xB1\xB1\xB1\xB1\xB1\xB1\xB1"}));
}

TEST_F(Counting, CtrlPgDnWaitsInABoxThatClosesWhenTheCountIsWhole) {
    VIEWWIN* w = nullptr;
    PlayedCount* doc = Open(30, &w);
    ASSERT_TRUE(doc);
    std::string box, boxLater;
    bool boxGoneAfter = false;
    Run({Key(kbCtrlPgDn),
         [&] {
             const int y = RowOf("Counting the table's records");
             box = y < 0 ? "" : tavo_test::ScreenRow(y + 1);
             doc->Find(50, 37);
         },
         [&] {
             const int y = RowOf("Counting the table's records");
             boxLater = y < 0 ? "" : tavo_test::ScreenRow(y + 1);
             EXPECT_EQ(Top(w), 0) << "the window waits with the box";
             doc->Find(1000, 100);
         },
         [&] { boxGoneAfter = RowOf("Counting") < 0; }});
    EXPECT_NE(box.find("0% read"), std::string::npos) << box;
    EXPECT_NE(boxLater.find("37% read"), std::string::npos) << boxLater;
    EXPECT_TRUE(boxGoneAfter);
    EXPECT_EQ(doc->m_Lines, 200);
    EXPECT_EQ(Top(w), 200 - kBodyRows) << "then it went to the end";
}

TEST_F(Counting, EscClosesTheWaitBoxTheCountGoesOnAndNothingMoves) {
    VIEWWIN* w = nullptr;
    PlayedCount* doc = Open(30, &w);
    ASSERT_TRUE(doc);
    bool boxShown = false, boxGone = false;
    int32_t topAfterEsc = -1;
    Run({Key(kbCtrlPgDn), [&] { boxShown = RowOf("Counting the table's records") >= 0; }, Key(kbEsc),
         [&] {
             boxGone = RowOf("Counting") < 0;
             topAfterEsc = Top(w);
             EXPECT_TRUE(doc->vCounting());
             doc->Find(1000, 100);
         },
         [&] { EXPECT_EQ(Row(kFirstBody + kBodyRows - 1, 1, 4), "R020"); }});
    EXPECT_TRUE(boxShown);
    EXPECT_TRUE(boxGone);
    EXPECT_EQ(topAfterEsc, 0);
    EXPECT_EQ(PlayedCount::s_Stopped, 0) << "Esc does not end the count";
    EXPECT_EQ(doc->m_Lines, 200) << "which went on to the end";
}

TEST_F(Counting, TheWaitBoxStaysOnTopWhenTheScreenChangesSize) {
    VIEWWIN* w = nullptr;
    PlayedCount* doc = Open(30, &w);
    ASSERT_TRUE(doc);
    bool boxAfterResize = false;
    Run({Key(kbCtrlPgDn), [] { UISCRN::sSimulateResize(100, 30); }, [&] { doc->Find(10, 50); },
         [&] {
             // The whole box: its title and button, not only the text that
             // changed.
             boxAfterResize = RowOf(" Counting ") >= 0 && RowOf("50% read") >= 0 && RowOf("Cancel") >= 0;
             doc->Find(1000, 100);
         }});
    EXPECT_TRUE(boxAfterResize);
    EXPECT_EQ(Top(w), 200 - (30 - 5)) << "the end, in the window's new size";
}

TEST_F(Counting, TheThumbLeftInTheLastCellWaitsForTheEnd) {
    VIEWWIN* w = nullptr;
    PlayedCount* doc = Open(60, &w);
    ASSERT_TRUE(doc);
    UIW_VBAR* bar = w->m_pDW->m_pVBar;
    const POINT thumb = bar->makeGlobal(POINT(0, bar->getPos()));
    const POINT end = bar->makeGlobal(POINT(0, static_cast<short>(bar->getSize() - 2)));
    bool boxShown = false;
    Run({[&] {
             UIINP::sScriptMouse(UIMB_LEFT, thumb.x, thumb.y);
             UIINP::sScriptMouse(UIMB_LEFT, end.x, end.y);
             UIINP::sScriptMouse(UIMB_NONE, end.x, end.y);
             g_gave = true;
         },
         [&] {
             boxShown = RowOf("Counting the table's records") >= 0;
             doc->Find(1000, 100);
         }});
    EXPECT_TRUE(boxShown);
    EXPECT_EQ(Top(w), 200 - kBodyRows);
}

TEST_F(Counting, GoToPastTheKnownRecordsWaitsAndOneKnownDoesNot) {
    VIEWWIN* w = nullptr;
    PlayedCount* doc = Open(40, &w);
    ASSERT_TRUE(doc);
    bool boxForKnown = true, boxForLater = false;
    Run({Key(kbCtrlG), Type("15"), Key(kbEnter),
         [&] {
             boxForKnown = RowOf("Counting the table's records") >= 0;
             EXPECT_EQ(Row(kFirstBody, 1, 4), "R015");
             UIINP::sScriptKey(kbCtrlG);
         },
         Type("150"), Key(kbEnter),
         [&] {
             boxForLater = RowOf("Counting the table's records") >= 0;
             doc->Find(1000, 100);
         },
         [&] { EXPECT_EQ(Row(kFirstBody, 1, 4), "R150"); }});
    EXPECT_FALSE(boxForKnown);
    EXPECT_TRUE(boxForLater);
}

TEST_F(Counting, UnderADialogTheWindowIsDrawnOnceTheDialogCloses) {
    VIEWWIN* w = nullptr;
    PlayedCount* doc = Open(5, &w);
    ASSERT_TRUE(doc);
    std::string dialogRow, under, after;
    Run({Key(kbCtrlG),
         [&] {
             const int y = RowOf("Record number");
             ASSERT_GE(y, 0);
             dialogRow = tavo_test::ScreenRow(y);
             doc->Find(100, 50);
         },
         [&] {
             const int y = RowOf("Record number");
             under = y < 0 ? "" : tavo_test::ScreenRow(y);
             EXPECT_EQ(Row(kFirstBody + 10, 1, 4), "    ") << "nothing drawn beneath the dialog";
             UIINP::sScriptKey(kbEsc);
         },
         [&] { after = Row(kFirstBody + 10, 1, 4); }});
    EXPECT_EQ(under, dialogRow);
    EXPECT_EQ(after, "R011");
}

TEST_F(Counting, AWindowClosedMidCountStopsItAndSeveralCountAtOnce) {
    VIEWWIN* a = nullptr;
    VIEWWIN* b = nullptr;
    PlayedCount* da = Open(3, &a);
    PlayedCount* db = Open(4, &b);
    ASSERT_TRUE(da && db);
    int32_t linesA = -1, linesB = -1;
    Run({[&] {
             da->Find(10, 10);
             db->Find(20, 10);
         },
         [&] {
             linesA = da->m_Lines;
             linesB = db->m_Lines;
             // The second window is the current one: Alt-F4 closes it.
             UIINP::sScriptKey(kbAltF4);
         },
         [&] {
             EXPECT_EQ(PlayedCount::s_Stopped, 1);
             // A wake-up after the close touches only what is left.
             da->Find(1000, 100);
         },
         [&] { EXPECT_EQ(da->m_Lines, 200); }});
    EXPECT_EQ(linesA, 13);
    EXPECT_EQ(linesB, 24);
}

TEST_F(Counting, TheProgramsEndStopsEveryCount) {
    ASSERT_TRUE(Open(3));
    ASSERT_TRUE(Open(3));
    Run({});
    UIVU::sDestroy(UIAPP::s_pSelf);
    UIAPP::s_pSelf = nullptr;
    EXPECT_EQ(PlayedCount::s_Stopped, 2);
}

}  // namespace
