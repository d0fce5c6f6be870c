// Menus: the Alt-letter tables, chaining and hot-key lookup of the menu
// records, the bar's and pull-downs' drawing and geometry, and navigation by
// keyboard and mouse through a running application.
#include <gtest/gtest.h>

#include <cstring>

#include "base/memory.h"
#include "shell_fixture.h"
#include "views/uiwin.h"
#include "screen/keys.h"
#include "support/screen_probe.h"

using namespace shelltest;

namespace {

// A frame or menu row: one left character, n middle ones, then the rest.
std::string Line(char left, int n, char mid, const std::string& rest = "") {
    std::string s(1, left);
    s.append(static_cast<size_t>(n), mid);
    s.append(rest);
    return s;
}

TEST(AltTables, KeyWordsToCharacters) {
    struct Case {
        unsigned short key;
        unsigned char ch;
    } cases[] = {
        {kbAltQ, 'Q'},       {kbAltP, 'P'},      {kbAltLeftBracket, 0},
        {kbAltA, 'A'},       {kbAltF, 'F'},      {kbAltL, 'L'},
        {kbAltSemicolon, 0}, {kbAltZ, 'Z'},      {kbAltX, 'X'},
        {kbAltM, 'M'},       {kbAltComma, 0},    {kbAlt1, '1'},
        {kbAlt0, '0'},       {kbAltMinus, '-'},  {kbAltEqual, '='},
        {kbCtrlPgUp, 0},     {kbAltSpace, 0xF0}, {kbF10, 0},
        {kbAltF10, 0},       {Key_Char('f'), 0},  // 'f' typed: a character, not an Alt key
    };
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<unsigned char>(getAltChar(c.key)), c.ch) << std::hex << c.key;
}

TEST(AltTables, CodesAreTheInverse) {
    for (const char* s : {"QWERTYUIOPASDFGHJKLZXCVBNM", "1234567890-="})
        for (const char* p = s; *p; ++p) EXPECT_EQ(getAltChar(getAltCode(*p)), *p) << *p;
    EXPECT_EQ(KEYWORD(getAltCode('f')), kbAltF);
    EXPECT_EQ(KEYWORD(getAltCode(static_cast<char>(0xF0))), kbAltSpace);
    EXPECT_EQ(getAltCode(0), 0);
    EXPECT_EQ(getAltCode('!'), 0);
}

TEST(MenuRecords, PlusChainsInWritingOrder) {
    UIPULLDN* a = MakePulldown("~A~", 0, {{"one", 1}, {nullptr, 0}, {"three", 3}});
    UIPULLDN* b = MakePulldown("~B~", 0, {});
    UIPULLDN* c = MakePulldown("~C~", 0, {});
    UIPULLDN& r = *a + *b + *c;
    EXPECT_EQ(&r, a);
    EXPECT_EQ(a->next, b);
    EXPECT_EQ(b->next, c);
    EXPECT_EQ(c->next, nullptr);
    ASSERT_NE(a->m_pFirst, nullptr);
    EXPECT_STREQ(a->m_pFirst->m_pszText, "one");
    EXPECT_EQ(a->m_pFirst->next->m_pszText, nullptr);  // separator
    EXPECT_EQ(a->m_pFirst->next->next->m_Command, 3);
    EXPECT_EQ(b->m_pFirst, nullptr);

    UIMENU menu(nullptr);
    UIPULLDN* d = MakePulldown("~D~", 0, {});
    menu + *a + *d;
    EXPECT_EQ(menu.m_pFirst, a);
    EXPECT_EQ(menu.m_pLastUsed, a);
    EXPECT_EQ(c->next, d);
    // The menu destroys the whole chain.
}

TEST(MenuRecords, TextIsCopied) {
    char text[] = "~O~pen";
    UIMENUITEM_LLE e(text, 7);
    text[1] = 'X';
    EXPECT_STREQ(e.m_pszText, "~O~pen");
    EXPECT_EQ(e.m_fDisabled, 0);
}

TEST(MenuRecords, HotKeyLookup) {
    // A pull-down with a hot key answers for itself; one with hot key 0 is
    // searched for an entry; untitled and disabled ones are skipped.
    UIPULLDN* file = MakePulldown("~F~ile", kbAltF, {{"~O~pen\tF3", kbF3}});
    UIPULLDN* keys = MakePulldown("~K~eys", 0, {{"~S~ave\tF2", kbF2}});
    UIPULLDN* off = MakePulldown("~D~isabled", kbAltD, {});
    off->m_fDisabled = 1;
    UIPULLDN* untitled = MakePulldown(nullptr, 0, {{"hidden", kbF4}});
    UIMENU menu(&(*file + *keys + *off + *untitled));

    EXPECT_EQ(menu.vLookupHotKey(kbAltF), file);
    EXPECT_EQ(menu.vLookupHotKey(kbF3), nullptr);  // entries of a hot-keyed pull-down are not searched
    EXPECT_EQ(menu.vLookupHotKey(kbF2), keys->m_pFirst);
    EXPECT_EQ(menu.vLookupHotKey(kbAltD), nullptr);
    EXPECT_EQ(menu.vLookupHotKey(kbF4), nullptr);
    EXPECT_EQ(file->vLookupHotKey(kbF3), file->m_pFirst);
    file->m_pFirst->m_fDisabled = 1;
    EXPECT_EQ(file->vLookupHotKey(kbF3), file->m_pFirst);  // disabled entries included
}

TEST(MenuRecords, StandardWindowMenu) {
    UIPULLDN* w = P_MenuWin();
    ASSERT_NE(w, nullptr);
    EXPECT_STREQ(w->m_pszText, "~W~indows");
    EXPECT_EQ(KEYWORD(w->m_Command), kbAltW);
    const EntryDef expected[] = {
        {"~Z~oom\tF5", kbF5}, {"~N~ext\tShift-Tab", kbShiftTab}, {"~C~lose\tAlt-F4", kbAltF4}};
    UIMENUITEM_LLE* e = w->m_pFirst;
    for (const EntryDef& x : expected) {
        ASSERT_NE(e, nullptr);
        EXPECT_STREQ(e->m_pszText, x.text);
        EXPECT_EQ(e->m_Command, x.command);
        e = e->next;
    }
    EXPECT_EQ(e, nullptr);
    delete w;
}

// A pull-down made from a table: each allocation of it (the title record,
// its text, every entry and entry text) failing in turn gives null and
// leaves nothing allocated (the leak check at exit would name it); with
// enough memory the entries come in table order, separators included.
TEST(MenuRecords, PulldownFromATableLeavesNothingBehindWhenMemoryRunsOut) {
    const UIMENUDEF defs[] = {{"~O~ne", kbAltO}, {nullptr, 0}, {"~T~wo\tF2", kbF2}};
    int failures = 0;
    UIPULLDN* p = nullptr;
    for (int after = 0; !p && after < 20; ++after) {
        P_TestFailAllocAfter(after, 1);
        p = Menu_MakePulldown("~M~enu", kbAltM, defs, 3);
        P_TestAllocReset();
        if (!p) ++failures;
    }
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(failures, 7);
    EXPECT_STREQ(p->m_pszText, "~M~enu");
    EXPECT_EQ(p->m_Command, kbAltM);
    UIMENUITEM_LLE* e = p->m_pFirst;
    for (const UIMENUDEF& d : defs) {
        ASSERT_NE(e, nullptr);
        if (d.text) {
            EXPECT_STREQ(e->m_pszText, d.text);
        } else {
            EXPECT_EQ(e->m_pszText, nullptr);
        }
        EXPECT_EQ(e->m_Command, d.command);
        e = e->next;
    }
    EXPECT_EQ(e, nullptr);
    delete p;
}

// ------------------------------------------------------------ on the screen

class Menus : public ShellApp {
protected:
    void SetUp() override {
        ShellApp::SetUp();
        Start();
        bar = UIAPP::s_pMenuBar;
        ASSERT_NE(bar, nullptr);
        file = bar->findItem('F');
        ASSERT_NE(file, nullptr);
        fileX = bar->mItemRect(file).a.x;
        s_handled.clear();  // the start-up command
    }
    UIPULLDN* firstPulldown() { return bar->m_pMenu->m_pFirst; }
    KeyWords handled() { return s_handled; }

    _MENUBAR* bar = nullptr;
    UIPULLDN* file = nullptr;
    int fileX = 0;
};

TEST_F(Menus, BarShowsTitlesWithHotLettersAndTheFirstCurrent) {
    // Titles from column 1, each a blank, the text and a blank; until the
    // menu is used the first title is current.
    int x = 1;
    for (UIPULLDN* p = firstPulldown(); p; p = p->next) {
        const RECT r = bar->mItemRect(p);
        EXPECT_EQ(r.a.x, x);
        const int n = cstrlen(p->m_pszText);
        EXPECT_EQ(r.b.x, x + n + 2);
        const bool current = p == firstPulldown();
        const int c = current ? UICLR_MENU_SELECTED : UICLR_MENU;
        const int hotC = current ? UICLR_MENU_SELECTED_HOTKEY : UICLR_MENU_HOTKEY;
        EXPECT_EQ(CharAt(x, 0), ' ');
        EXPECT_EQ(AttrAt(x, 0), Attr(c));
        EXPECT_EQ(CharAt(x + n + 1, 0), ' ');
        // The hot letter in the hot-key colour, the rest in the title's.
        const char* tilde = std::strchr(p->m_pszText, '~');
        const int hot = static_cast<int>(tilde - p->m_pszText);
        EXPECT_EQ(CharAt(x + 1 + hot, 0), static_cast<unsigned char>(tilde[1]));
        EXPECT_EQ(AttrAt(x + 1 + hot, 0), Attr(hotC));
        x += n + 2;
    }
    const bool fileCurrent = file == firstPulldown();
    EXPECT_EQ(Row(0, fileX, 6), " File ");
    EXPECT_EQ(AttrAt(fileX + 2, 0), Attr(fileCurrent ? UICLR_MENU_SELECTED : UICLR_MENU));  // "i" of File
    EXPECT_EQ(AttrAt(fileX + 1, 0),
              Attr(fileCurrent ? UICLR_MENU_SELECTED_HOTKEY : UICLR_MENU_HOTKEY));  // hot "F"
    EXPECT_EQ(Row(0, x), std::string(80 - x, ' '));
    EXPECT_EQ(AttrAt(79, 0), Attr(UICLR_MENU));
}

TEST_F(Menus, FilePulldownGeometryAndDrawing) {
    Run({Key(kbAltF), Do([&] {
             // 18 columns (the longest entry, "Print...<TAB>Alt-P", plus 4),
             // 2 + 4 rows, and the shadow below.
             EXPECT_TRUE(tavo_test::ScreenShows(fileX, 1,
                                                {
                                                    "┌────────────────┐",
                                                    "│Open...       F3│",
                                                    "│Print...   Alt-P│",
                                                    "│----------------│",
                                                    "│Exit       Alt-X│",
                                                    "└────────────────┘",
                                                    "░░░░░░░░░░░░░░░░░░",
                                                }));
             // Current entry in the selected colour, its hot letter in the
             // selected hot-key colour, the rest of the row and the
             // separator in the menu colour.
             EXPECT_EQ(AttrAt(fileX + 1, 2), Attr(UICLR_MENU_SELECTED_HOTKEY));
             EXPECT_EQ(AttrAt(fileX + 2, 2), Attr(UICLR_MENU_SELECTED));
             EXPECT_EQ(AttrAt(fileX + 10, 2), Attr(UICLR_MENU));
             EXPECT_EQ(AttrAt(fileX + 15, 2), Attr(UICLR_MENU_SELECTED));  // "F3" ends at column width - 2
             EXPECT_EQ(AttrAt(fileX + 1, 3), Attr(UICLR_MENU_HOTKEY));
             EXPECT_EQ(AttrAt(fileX + 3, 4), Attr(UICLR_MENU));
             // The title is current while its pull-down is open.
             EXPECT_EQ(AttrAt(fileX, 0), Attr(UICLR_MENU_SELECTED));
         }),
         Key(kbEsc)});
}

TEST_F(Menus, ClosingRestoresTheScreenAndClearsTheCurrentTitle) {
    std::vector<std::string> before;
    for (int y = 0; y < 8; ++y) before.push_back(Row(y));
    Run({Key(kbAltF), Key(kbEsc)});
    // The bar has no current title after use; the desktop under the
    // pull-down is back.
    for (UIPULLDN* p = firstPulldown(); p; p = p->next)
        EXPECT_EQ(AttrAt(bar->mItemRect(p).a.x, 0), Attr(UICLR_MENU));
    for (int y = 1; y < 8; ++y) EXPECT_EQ(Row(y), before[y]) << "row " << y;
    EXPECT_EQ(bar->m_pCurrent, nullptr);
    EXPECT_EQ(bar->m_pMenu->m_pLastUsed, file);
}

TEST_F(Menus, KeyboardNavigationPostsTheChosenCommand) {
    struct Case {
        const char* name;
        std::vector<unsigned short> keys;
        KeyWords handled;
    } cases[] = {
        {"Enter on the first entry", {kbAltF, kbEnter}, {kbF3}},
        {"Down", {kbAltF, kbDown, kbEnter}, {kbAltP}},
        // Open -> Exit (the last entry with text) -> Print, past the separator.
        {"Up wraps and skips the separator", {kbAltF, kbUp, kbUp, kbEnter}, {kbAltP}},
        {"Down skips the separator and wraps", {kbAltF, kbDown, kbDown, kbDown, kbEnter}, {kbF3}},
        {"End then Home", {kbAltF, kbEnd, kbHome, kbEnter}, {kbF3}},
        {"the entry's own key chooses it", {kbAltF, kbAltP}, {kbAltP}},
        // A typed letter chooses the entry it is highlighted in, either case;
        // Alt-letters and letters no entry has do what they did before.
        {"a highlighted letter chooses", {kbAltF, Key_Char('p')}, {kbAltP}},
        {"in upper case too", {kbAltF, Key_Char('O')}, {kbF3}},
        {"in another pull-down", {kbAltH, Key_Char('b')}, {kbF1}},
        {"a letter of no entry does nothing", {kbAltF, Key_Char('q'), Key_Char('3'), kbEsc}, {kbEsc}},
        {"Alt with a letter is not the letter", {kbAltF, kbAltO, kbEsc}, {kbEsc}},
        {"Esc is delivered to the rest", {kbAltF, kbEsc}, {kbEsc}},
        {"Alt-H opens Help", {kbAltH, kbDown, kbEnter}, {kbF1}},
        {"Right opens the next pull-down", {kbAltF, kbRight, kbEnter}, {kbF5}},
        {"Left and Right come back", {kbAltF, kbRight, kbLeft, kbDown, kbEnter}, {kbAltP}},
        {"F10 after use opens the last-used one",
         {kbAltH, kbEsc, kbF10, kbEnter},
         Keys({kbEsc, TEST_CMD_OVERVIEW})},
        {"a key that no menu knows passes", {Key_Char('a')}, {Key_Char('a')}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s_handled.clear();
        for (unsigned short k : c.keys) Script({Key(k)});
        Run({});
        EXPECT_EQ(handled(), c.handled);
        EXPECT_TRUE(s_steps.empty());
    }
}

TEST_F(Menus, F10FirstOpensTheFirstPulldownAndRightWrapsFromTheLast) {
    const unsigned short firstCmd = firstPulldown()->m_pFirst->m_Command;
    Run({Key(kbF10), Key(kbEnter)});
    EXPECT_EQ(handled(), Keys({firstCmd}));

    UIPULLDN* last = firstPulldown();
    while (last->next) last = last->next;
    ASSERT_EQ(last, bar->findItem('H'));
    s_handled.clear();
    Run({Key(kbAltH), Key(kbRight), Key(kbEnter)});
    EXPECT_EQ(handled(), Keys({firstCmd}));
}

TEST_F(Menus, ChoosingExitEndsTheProgram) {
    Script({Key(kbAltF), Key(kbEnd), Key(kbEnter), Key(Key_Char('a'))});
    UIAPP::sRun();
    EXPECT_EQ(KEYWORD(UIAPP::s_ExitCode), kbAltX);
    EXPECT_TRUE(handled().empty());
    EXPECT_EQ(s_steps.size(), 1u);  // the key after the choice was never read
}

TEST_F(Menus, MouseOnTitlesEntriesFrameAndElsewhere) {
    // A click on a title opens it; a click on an entry chooses it.
    Run({Click(fileX + 2, 0), Click(fileX + 4, 3)});
    EXPECT_EQ(handled(), Keys({kbAltP}));

    // A click on the frame chooses the highlighted entry.
    s_handled.clear();
    Run({Key(kbAltF), Key(kbDown), Click(fileX, 3)});
    EXPECT_EQ(handled(), Keys({kbAltP}));

    // A click outside bar and pull-down closes the menu and is consumed.
    s_handled.clear();
    Run({Key(kbAltF), Click(40, 12), Do([&] { EXPECT_EQ(CharAt(fileX, 1), 0xB0); })});
    EXPECT_TRUE(handled().empty());

    // From one open title to another by clicking it.
    s_handled.clear();
    const int helpX = bar->mItemRect(bar->findItem('H')).a.x;
    Run({Click(fileX + 1, 0), Click(helpX + 1, 0), Key(kbEnter)});
    EXPECT_EQ(handled(), Keys({TEST_CMD_OVERVIEW}));
}

TEST_F(Menus, AResizeWhileAPulldownIsOpenRedrawsIt) {
    std::string top;
    Run({Key(kbAltF), Do([] { UISCRN::sSimulateResize(60, 15); }), Do([&] { top = Row(1, fileX, 18); }),
         Key(kbDown), Key(kbEnter)});
    EXPECT_EQ(top, Line('\xDA', 16, '\xC4', "\xBF"));
    EXPECT_EQ(handled(), Keys({kbAltP}));
    EXPECT_EQ(Row(14, 0, 8), " F1 Help");
}

TEST_F(Menus, AfterAResizeClosingAPulldownLeavesTheNewPictureBeneath) {
    // Two tiled windows, whose frames move with the new size.
    for (int i = 0; i < 2; ++i) UIAPP::s_pDesktop->mInsertChild(new UIWIN(RECT(0, 0, 30, 10)));
    std::vector<std::string> closed, fresh;
    Run({Key(kbAltF), Do([] { UISCRN::sSimulateResize(40, 15); }), Key(kbEsc), Do([&] {
             for (int y = 0; y < 15; ++y) closed.push_back(Row(y));
             UIAPP::s_pSelf->vDraw();
             for (int y = 0; y < 15; ++y) fresh.push_back(Row(y));
         })});
    EXPECT_EQ(closed, fresh);
}

TEST_F(Menus, ASpeedBarClickChoosesInAnOpenPulldown) {
    // "~F3~ Open" is the second label: columns 9 to 17 of the last row.
    Run({Key(kbAltF), Click(10, 24)});
    EXPECT_EQ(handled(), Keys({kbF3}));
}

TEST_F(Menus, AltF10OpensTheSystemMenuOnce) {
    UIPULLDN* sys = firstPulldown();
    if (sys->m_Command != kbAltF10) GTEST_SKIP() << "no system menu installed";
    bool open = false;
    Run({Key(kbAltF10), Do([&] { open = CharAt(1, 1) == 0xDA; }), Key(kbEsc)});
    EXPECT_TRUE(open);
    EXPECT_EQ(handled(), Keys({kbEsc}));
}

TEST_F(Menus, SystemMenuIs19By12AtTheLeft) {
    UIPULLDN* sys = firstPulldown();
    if (sys->m_Command != kbAltF10) GTEST_SKIP() << "no system menu installed";
    Run({Key(kbF10), Do([&] {
             EXPECT_EQ(CharAt(1, 1), 0xDA);
             EXPECT_EQ(CharAt(19, 1), 0xBF);
             EXPECT_EQ(CharAt(1, 12), 0xC0);
             EXPECT_EQ(CharAt(19, 12), 0xD9);
             EXPECT_EQ(CharAt(20, 5), 0xB0);
             EXPECT_EQ(CharAt(5, 13), 0xB0);
         }),
         Key(kbEsc)});
}

}  // namespace

namespace {

class NarrowMenus : public ShellApp {
protected:
    void SetUp() override {
        ShellApp::SetUp();
        Start(30, 12);
        s_handled.clear();
    }
};

TEST_F(NarrowMenus, APulldownAtTheRightEdgeIsClippedNotMoved) {
    _MENUBAR* bar = UIAPP::s_pMenuBar;
    const int helpX = bar->mItemRect(bar->findItem('H')).a.x;
    ASSERT_GT(helpX + 18, 30) << "Help's pull-down must reach past the edge";
    std::string top;
    Run({Key(kbAltH), Do([&] { top = Row(1, helpX); }), Key(kbEsc)});
    EXPECT_EQ(top[0], '\xDA') << "opened under its title";
    EXPECT_EQ(top, Line('\xDA', 30 - helpX - 1, '\xC4'));
    EXPECT_EQ(CharAt(helpX, 1), 0xB0) << "restored after closing";
    EXPECT_EQ(s_handled, Keys({kbEsc}));
}

TEST_F(NarrowMenus, TitlesThatDoNotFitAreNotDrawn) {
    // On 30 columns Help (19 to 24) still fits; on 22 it would not.
    UISCRN::sSimulateResize(22, 12);
    EXPECT_EQ(Row(0), std::string("  \xF0  File  Windows") + std::string(4, ' '));
}

class LongEntries : public ShellApp {
protected:
    void SetUp() override {
        ShellApp::SetUp();
        Start();
        s_handled.clear();
    }
};

TEST_F(LongEntries, AnEntryLongerThanTheBufferIsCut) {
    // A pull-down as wide as its 60-character entry (reaching past the
    // screen's edge); the drawing keeps to the first 49 characters.
    const std::string text(60, 'x');
    UIPULLDN* p = MakePulldown("~L~ong", kbAltL, {{text.c_str(), 0x1234}});
    *UIAPP::s_pMenuBar->m_pMenu + *p;
    UIAPP::s_pMenuBar->drawView();
    const int x = UIAPP::s_pMenuBar->mItemRect(p).a.x;
    std::string row;
    Run({Key(kbAltL), Do([&] { row = Row(2, x, 80 - x); }), Key(kbEnter)});
    EXPECT_EQ(row, Line('\xB3', 49, 'x', std::string(80 - x - 50, ' ')));
    EXPECT_EQ(s_handled, Keys({0x1234}));
}

}  // namespace

namespace {
unsigned short g_checkedCommand = 0;
int CheckedCommand(unsigned short command) { return command == g_checkedCommand; }
}  // namespace

// A check mark entry: two cells wider than its text needs, its mark at the
// right end while the program's query says it is on; entries without the
// flag show none whatever the query says.
TEST_F(Menus, CheckMarkEntriesShowTheirMarkWhileOn) {
    const UIMENUDEF defs[] = {{"~S~how all", 0x7001, UIMENU_CHECKABLE}, {"~H~ide", 0x7002}};
    UIPULLDN* p = Menu_MakePulldown("~V~iew", 0, defs, 2);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_pFirst->m_Flags, UIMENU_CHECKABLE);
    EXPECT_EQ(p->m_pFirst->next->m_Flags, 0);
    const UIMENU_CHECKFN old = Menu_SetCheckQuery(CheckedCommand);
    for (unsigned short on : {0x7001, 0x7002, 0}) {
        g_checkedCommand = on;
        _PULLDNVU* v = new _PULLDNVU(RECT(10, 5, 10, 5), p, nullptr);
        v->drawView();
        EXPECT_TRUE(tavo_test::ScreenShows(10, 5,
                                           {
                                               "┌────────────┐",
                                               on == 0x7001 ? "│Show all   √│" : "│Show all    │",
                                               "│Hide        │",
                                               "└────────────┘",
                                           }))
            << on;
        UIVU::sDestroy(v);
    }
    // Without a query no entry is checked.
    g_checkedCommand = 0x7001;
    Menu_SetCheckQuery(nullptr);
    EXPECT_EQ(Menu_QryChecked(*p->m_pFirst), 0);
    Menu_SetCheckQuery(old);
    delete p;
}
