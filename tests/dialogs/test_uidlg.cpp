// Dialogs and their basic controls: placement, drawing, the keys and clicks
// that end a run, the data record, buttons, the input line and the layout of
// static texts.
#include <cstring>
#include <vector>

#include "dialogs/uidlg.h"
#include "dlg_fixture.h"
#include "views/uigrp.h"
#include "screen/keys.h"

using namespace dlgtest;

namespace {

// A dialog with an OK and a Cancel button; Cancel is made current.
UIDLG* OkCancelDialog() {
    // Neither button is current at first. The two mSelNext(0) calls leave Cancel current, which
    // the tests using this dialog rely on: space then presses Cancel, not OK.
    UIDLG* d = new UIDLG(RECT(0, 0, 40, 10), "Test");
    d->mNewWidget(UIWK_BUTTON, RECT(5, 6, 15, 8), "O~K~", kbEnter);
    d->mNewWidget(UIWK_BUTTON, RECT(20, 6, 30, 8), "Cancel", kbEsc);
    // The button inserted first counts as the last child, which is why the selection starts at OK
    // although Cancel was added after it.
    d->mSelNext(0);  // the last child: the OK button
    d->mSelNext(0);  // Tab order goes on to Cancel
    return d;
}

}  // namespace

// Only the size of the rectangle counts. RECT(3, 4, 52, 17) is 49 x 13, so on the 80 x 25 screen x
// is (80 - 49) / 2 = 15 and y is (25 - 13) / 2 = 6; the asked corner (3, 4) plays no part.
TEST_F(DlgTest, DialogIsCentredWhateverItsRectangleAsks) {
    UIDLG* d = new UIDLG(RECT(3, 4, 52, 17), "T");
    EXPECT_EQ(d->origin.x, 15);
    EXPECT_EQ(d->origin.y, 6);
    EXPECT_EQ(d->size.x, 49);
    EXPECT_EQ(d->size.y, 13);
    // This dialog is not handed to sExecTemplate, so the test destroys it itself.
    UIVU::sDestroy(d);
    UIDLG* odd = new UIDLG(RECT(0, 0, 25, 10), "T");
    EXPECT_EQ(odd->origin.x, 27);  // (80 - 25) / 2, rounded down
    EXPECT_EQ(odd->origin.y, 7);
    UIVU::sDestroy(odd);
}

TEST_F(DlgTest, EnterAcceptsAndEscCancelsWhicheverControlHasTheFocus) {
    struct Case {
        unsigned short key;
        unsigned short result;
    } cases[] = {{kbEnter, kbEnter}, {kbEsc, kbEsc}, {kbSpace, kbEsc}};  // space presses Cancel
    for (const Case& c : cases) {
        // Each pass builds a new dialog: one that has been given to sExecTemplate is not used
        // again, nor destroyed by the test.
        UIDLG* d = OkCancelDialog();
        Script({Key(c.key)});
        EXPECT_EQ(UIDLG::sExecTemplate(d, nullptr), c.result) << std::hex << c.key;
    }
}

// The icon covers columns 2 to 4 of the top frame row. Columns 1 and 5 are the cells just beside
// it, and a click there must leave the dialog running.
TEST_F(DlgTest, CloseIconEndsTheRunAsEscButItsNeighboursDoNot) {
    UIDLG* d = OkCancelDialog();
    const int x0 = d->origin.x, y0 = d->origin.y;
    // Enter is added to the steps after both clicks. Had either click closed the dialog, the run
    // would have answered kbEsc instead of kbEnter.
    Script({Click(x0 + 1, y0), Click(x0 + 5, y0), Do([] { Steps().push_back(Key(kbEnter)); })});
    EXPECT_EQ(KEYWORD(UIDLG::sExecTemplate(d, nullptr)), kbEnter);
    for (int col : {2, 3, 4}) {
        d = OkCancelDialog();
        // x0 and y0 come from the first dialog but hold here too, since every OkCancelDialog has
        // the same size and is centred at the same place.
        Script({Click(x0 + col, y0)});
        EXPECT_EQ(KEYWORD(UIDLG::sExecTemplate(d, nullptr)), kbEsc) << col;
    }
}

TEST_F(DlgTest, DrawsFrameTitleAndCloseIconAndRestoresTheScreenAfterwards) {
    UISCRN::sSetForArea(POINT(0, 0), RECT(0, 0, 79, 24), POINT(80, 25));
    // The screen is filled with 'x' so that a blank left behind by the dialog would show up in the
    // checks after the run.
    for (short y = 0; y < 25; ++y) UISCRN::sWriteChar(0, y, 'x', UICLR_BACKGROUND, 80);
    UIDLG* d = new UIDLG(RECT(0, 0, 20, 6), "Hello");  // at (30, 9)
    // The look is checked from a scripted step, while the dialog is still on the screen; once
    // sExecTemplate returns, the box is gone.
    Script({Do([] {
                EXPECT_EQ(Row(9, 30, 20),
                          std::string("\xC9\xCD[\xFE]\xCD Hello \xCD\xCD\xCD\xCD\xCD\xCD\xBB"));
                // Rows built by appending, which optimised builds accept.
                EXPECT_EQ(Row(10, 30, 20), std::string(1, '\xBA').append(18, ' ').append(1, '\xBA'));
                EXPECT_EQ(Row(14, 30, 20), std::string(1, '\xC8').append(18, '\xCD').append(1, '\xBC'));
                EXPECT_EQ(AttrAt(30, 9), Attr(UICLR_DIALOG));
                EXPECT_EQ(AttrAt(33, 9), Attr(UICLR_DIALOG_CLOSEICON));
                EXPECT_EQ(AttrAt(40, 10), Attr(UICLR_DIALOG));
                // Row 8 lies just above the box, so the fill must still be there while the dialog
                // shows.
                EXPECT_EQ(Row(8, 30, 20), std::string(20, 'x'));
            }),
            Key(kbEsc)});
    UIDLG::sExecTemplate(d, nullptr);
    // These are the top, a middle and the bottom row of the 6-row box at row 9, each compared over
    // its full 80 columns.
    for (int y : {9, 12, 14}) EXPECT_EQ(Row(y), std::string(80, 'x')) << y;
    EXPECT_EQ(AttrAt(35, 12), Attr(UICLR_BACKGROUND));
}

TEST_F(DlgTest, RecordGoesInBeforeTheRunAndComesBackOnlyWhenAccepted) {
    for (unsigned short key : {kbEnter, kbEsc}) {
        // A dialog passes nothing to its controls by itself; this one
        // carries the data of its single input line.
        struct LineDlg : UIDLG {
            using UIDLG::UIDLG;
            // Points to a child of the dialog. It must be set before the run, because both
            // overrides below use it without a check.
            UIW_INPLN* line = nullptr;
            void vGetData(void* r) override { line->vGetData(r); }
            void vSetData(void* r) override { line->vSetData(r); }
        };
        LineDlg* ld = new LineDlg(RECT(0, 0, 40, 8), "Data");
        ld->line = static_cast<UIW_INPLN*>(ld->mNewWidget(UIWK_INPUT, RECT(2, 2, 30, 3), nullptr, 0));
        ld->mSelNext(0);
        // The size matches the input line's vDataSize: 63 characters and the terminator. A smaller
        // record could not take back everything the line can hold.
        char rec[64] = "abc";
        Script({Key(kbEnd), Key(Key_Char('d')), Key(key)});  // End, 'd'
        UIDLG::sExecTemplate(ld, rec);
        // The typed 'd' changes the line in both runs, but the record becomes "abcd" with Enter
        // and stays "abc" with Esc.
        EXPECT_STREQ(rec, key == kbEnter ? "abcd" : "abc");
    }
}

TEST_F(DlgTest, ModalRunShowsTheDialogLabelsBetweenDeActivateAndReActivate) {
    // The callbacks are lambdas without captures, so what they write to needs static storage. It
    // is cleared because a static vector would keep its entries if the test ran again in the same
    // process.
    static std::vector<std::string> calls;
    calls.clear();
    static const DLG_SHELLSVC svc = {
        [] { calls.push_back("deactivate"); },
        [](const DLG_SPEEDLABEL* l, int n) {
            for (int i = 0; i < n; ++i)
                calls.push_back(std::string(l[i].text) + "=" + std::to_string(l[i].key));
        },
        [] { calls.push_back("reactivate"); },
        nullptr,
        nullptr,
    };
    const DLG_SHELLSVC* old = Dlg_SetShellServices(&svc);
    Script({Key(kbEsc)});
    UIDLG::sExecTemplate(OkCancelDialog(), nullptr);
    // The former services go back before the checks, so that later dialogs do not report to this
    // test's callbacks.
    Dlg_SetShellServices(old);
    // The keys are in decimal with the scan code in the high byte and the character in the low
    // one: 7181 is 0x1C0D for Enter, 283 is 0x011B for Esc.
    const std::vector<std::string> want = {
        "deactivate",        "~Tab~ Next conrol=3849", "~Shift-Tab~ Prev conrol=3840",
        "~Enter~ Done=7181", "~Esc~ Cancel=283",       "reactivate"};
    EXPECT_EQ(calls, want);
}

TEST_F(DlgTest, ButtonDrawsCentredLabelInItsColours) {
    UIDLG* d = new UIDLG(RECT(0, 0, 30, 8), "B");  // at (25, 8)
    d->mNewWidget(UIWK_BUTTON, RECT(2, 2, 12, 4), "O~K~", kbEnter);
    d->mInsertChild(new UIW_BTN(RECT(14, 2, 24, 4), "Go", kbAltG, UIBF_LEFTJUST));  // label at column 2
    d->mSelNext(0);
    Script({Do([] {
                // The tildes mark the hot letter and take no cells. The label is 2 wide in the 8
                // cells between the brackets, so (8 - 2) / 2 = 3 blanks come first, putting O at
                // column 31 and the hot K at 32.
                EXPECT_EQ(Row(10, 27, 10), "[   OK   ]");
                EXPECT_EQ(Row(10, 39, 10), "[ Go     ]");
                // Dialogs never set the active bit: the focused button keeps
                // the plain button colour, its hot letter the button hot key's.
                EXPECT_EQ(AttrAt(27, 10), Attr(UICLR_BUTTON));
                EXPECT_EQ(AttrAt(31, 10), Attr(UICLR_BUTTON));
                EXPECT_EQ(AttrAt(32, 10), Attr(UICLR_BUTTON_HOTKEY));
                EXPECT_EQ(AttrAt(27, 11), Attr(UICLR_DIALOG));  // second row: dialog background
            }),
            Key(kbEsc)});
    UIDLG::sExecTemplate(d, nullptr);
}

TEST_F(DlgTest, ButtonPressPostsItsCommandAndItsOwnKeyPressesIt) {
    UIDLG* d = new UIDLG(RECT(0, 0, 30, 8), "B");
    d->mNewWidget(UIWK_BUTTON, RECT(2, 2, 12, 4), "Yes", kbEnter);
    d->mSelNext(0);
    Script({Key(kbEnter)});
    EXPECT_EQ(KEYWORD(UIDLG::sExecTemplate(d, nullptr)), kbEnter);

    // A click on a button posts its command as the next key event.
    d = new UIDLG(RECT(0, 0, 30, 8), "B");
    d->mNewWidget(UIWK_BUTTON, RECT(2, 2, 12, 4), "Esc", kbEsc);
    // The click falls on the button's first row, in its third column. No key is scripted, so the
    // kbEsc that ends the run has to come from the button's press.
    Script({Click(d->origin.x + 4, d->origin.y + 2)});
    EXPECT_EQ(KEYWORD(UIDLG::sExecTemplate(d, nullptr)), kbEsc);
}

TEST_F(DlgTest, MarkersShowOnTheMonochromeDisplay) {
    // The third argument selects the monochrome display, and it is set before the dialog is made
    // and drawn.
    UISCRN::sHeadless(80, 25, 1);
    UIDLG* d = new UIDLG(RECT(0, 0, 30, 8), "B");  // at (25, 8)
    d->mNewWidget(UIWK_BUTTON, RECT(2, 2, 12, 4), "One", kbEnter);
    d->mNewWidget(UIWK_BUTTON, RECT(14, 2, 24, 4), "Two", kbEsc);
    d->mSelNext(0);  // "One" focused
    Script({Do([] {
                // The markers take the outer cell at each end and the brackets move inward,
                // leaving 6 cells for the label. The unfocused button has blanks in those outer
                // cells, so its label does not shift when the focus moves.
                EXPECT_EQ(Row(10, 27, 10), "\xAF[ One  ]\xAE");
                EXPECT_EQ(Row(10, 39, 10), " [ Two  ] ");
            }),
            Key(kbEsc)});
    UIDLG::sExecTemplate(d, nullptr);
}

TEST_F(DlgTest, WidgetFactoryMakesControlsByKind) {
    RECT r(0, 0, 10, 1);
    // The loop relies on the kinds being consecutive numbers from UIWK_BUTTON to UIWK_VBAR; the
    // next number after them must give a null pointer.
    for (unsigned short kind = UIWK_BUTTON; kind <= UIWK_VBAR; ++kind) {
        TWIDGET* w = TWIDGET::sNew(kind, r, "x", 7);
        ASSERT_NE(w, nullptr) << kind;
        UIVU::sDestroy(w);
    }
    EXPECT_EQ(TWIDGET::sNew(UIWK_VBAR + 1, r, "x", 7), nullptr);
    auto* b = static_cast<UIW_BTN*>(TWIDGET::sNew(UIWK_DEFAULT_BUTTON, r, "x", 7));
    EXPECT_EQ(b->mFlags(), UIBF_DEFAULT);
    EXPECT_EQ(b->mCommand(), 7);
    UIVU::sDestroy(b);
    auto* in = static_cast<UIW_INPLN*>(TWIDGET::sNew(UIWK_INPUT, r, nullptr, 0));
    EXPECT_EQ(in->mCapacity(), 63);
    EXPECT_EQ(in->vDataSize(), 64);
    UIVU::sDestroy(in);
    // With the first allocation made to fail, the factory must answer null rather than a half-made
    // control.
    P_TestFailAllocAfter(0);
    EXPECT_EQ(TWIDGET::sNew(UIWK_STATIC, r, "x", 0), nullptr);
}

// ------------------------------------------------------------- input line

namespace {

// Holds an input line that stands alone, without a dialog, and destroys it at the end of the
// scope. The size counts the terminator, so a size of 4 gives room for 3 characters. A copy would
// destroy the same view twice.
struct Line {
    UIW_INPLN* v;
    Line(int width, int size, const char* text) {
        v = new UIW_INPLN(RECT(0, 0, width, 1), size);
        v->mSetText(text);
        // There is no parent to show or focus the line, so the state bits are set by hand.
        v->state |= UISF_VISIBLE | UISF_FOCUSED;
    }
    ~Line() { UIVU::sDestroy(v); }
    // Sends a key; answers whether the line consumed it.
    bool key(unsigned short k) {
        UIEVENT e;
        e.m_What = UIEV_KEY;
        e.m_Code = k;
        v->vHandleKeyEvent(e);
        // A handler marks an event as used by turning it into UIEV_NOTHING, and this is what the
        // answer is read from.
        return e.m_What == UIEV_NOTHING;
    }
    void keys(const char* s) {
        // Going through unsigned char keeps bytes above 0x7F from being sign-extended: where char
        // is signed, 0xE9 would otherwise arrive as 0xFFE9.
        for (; *s; ++s) key(static_cast<unsigned short>(static_cast<unsigned char>(*s)));
    }
};

}  // namespace

TEST_F(DlgTest, InputLineEditing) {
    struct Case {
        const char* name;
        const char* start;
        std::vector<unsigned short> keys;
        const char* text;
        short caret;
    } cases[] = {
        {"typing appends", "", {'a', 'b', 'c'}, "abc", 3},
        {"insert in the middle", "ac", {kbHome, kbRight, 'b'}, "abc", 2},
        {"backspace", "abc", {kbEnd, kbBack}, "ab", 2},
        {"backspace at start", "abc", {kbHome, kbBack}, "abc", 0},
        {"del under caret", "abc", {kbHome, kbDel}, "bc", 0},
        {"del at end", "abc", {kbEnd, kbDel}, "abc", 3},
        {"left stops at 0", "ab", {kbHome, kbLeft}, "ab", 0},
        {"right stops at end", "ab", {kbEnd, kbRight}, "ab", 2},
        {"overwrite replaces", "abc", {kbIns, kbHome, kbRight, 'x'}, "axc", 2},
        {"overwrite at end appends", "ab", {kbIns, kbEnd, 'c'}, "abc", 3},
        {"control characters ignored", "ab", {kbEnd, '\t', 0xE9}, "ab", 2},
    };
    for (const Case& c : cases) {
        // A new line per case also brings back insert mode, so a single kbIns in a case means
        // overwrite. In "overwrite replaces", Home and Right put the caret at 1, 'x' takes the
        // place of 'b', and the caret ends at 2.
        Line l(20, 10, c.start);
        for (unsigned short k : c.keys) l.key(k);
        EXPECT_STREQ(l.v->mText(), c.text) << c.name;
        EXPECT_EQ(l.v->mCaret(), c.caret) << c.name;
    }
}

TEST_F(DlgTest, FullInputLineLeavesTheKeyAloneInInsertModeOnly) {
    Line l(20, 4, "abc");  // capacity 3
    l.key(kbHome);
    l.key(kbRight);
    // Inserting would need a fourth character, so the event stays unused and the text unchanged.
    // Overwriting below does not lengthen the text and is therefore accepted.
    EXPECT_FALSE(l.key('x'));
    EXPECT_STREQ(l.v->mText(), "abc");
    l.key(kbIns);  // overwrite
    EXPECT_TRUE(l.key('x'));
    EXPECT_STREQ(l.v->mText(), "axc");
    EXPECT_EQ(l.v->mCaret(), 2);
}

TEST_F(DlgTest, InputLineScrollsAndShowsItsArrows) {
    Line l(10, 30, "");
    l.keys("abcdefghijklmnopqrst");  // 20 characters, caret at the end
    EXPECT_EQ(l.v->mFirst(), 13);    // caret stays within columns 1 to width - 2
    UISCRN::sSetForArea(POINT(0, 0), RECT(0, 0, 79, 24), POINT(80, 25));
    l.v->vDraw();
    EXPECT_EQ(Row(0, 0, 10), "\x11nopqrst  ");
    EXPECT_EQ(AttrAt(0, 0), Attr(UICLR_INPUT_ARROWS));
    EXPECT_EQ(AttrAt(1, 0), Attr(UICLR_INPUT_SELECTED));
    EXPECT_EQ(UISCRN::sQryCursorPos(), POINT(8, 0));
    l.key(kbHome);
    EXPECT_EQ(l.v->mFirst(), 0);
    // No vDraw is called after Home: the key handler redraws the line itself. Characters 0 to 7
    // fill columns 1 to 8, and the right arrow tells that more follow.
    EXPECT_EQ(Row(0, 0, 10), " abcdefgh\x10");
    EXPECT_EQ(UISCRN::sQryCursorPos(), POINT(1, 0));
}

TEST_F(DlgTest, InputLineCursorShapeFollowsFocusAndInsertMode) {
    UIDLG* d = new UIDLG(RECT(0, 0, 40, 8), "C");
    auto* line = static_cast<UIW_INPLN*>(d->mNewWidget(UIWK_INPUT, RECT(2, 2, 30, 3), nullptr, 0));
    d->mNewWidget(UIWK_BUTTON, RECT(2, 4, 12, 6), "OK", kbEnter);
    d->vSetCurChild(line);
    // The line starts in insert mode, shown by the block. In the run, Ins switches to overwrite
    // and the underline, and Tab moves the focus to the button, which hides the cursor.
    EXPECT_EQ(UISCRN::sQryCursorType(), UISCRN_CURSOR_BLOCK);
    Script({Key(kbIns), Do([] { EXPECT_EQ(UISCRN::sQryCursorType(), UISCRN_CURSOR_UNDERLINE); }), Key(kbTab),
            Do([] { EXPECT_EQ(UISCRN::sQryCursorType(), UISCRN_CURSOR_HIDDEN); }), Key(kbEsc)});
    UIDLG::sExecTemplate(d, nullptr);
    EXPECT_EQ(UISCRN::sQryCursorType(), UISCRN_CURSOR_HIDDEN);
}

TEST_F(DlgTest, InputLineMouseMovesTheCaretWithinTheText) {
    Line l(10, 30, "abcdef");
    l.v->origin = POINT(5, 3);
    // The caret is the column less the origin 5 and the arrow cell, held between 0 and the text
    // length 6. Column 8 gives 2, column 5 would give -1 and becomes 0, and column 14 would give 8
    // and becomes 6.
    for (auto [col, caret] : {std::pair{5, 0}, {6, 0}, {8, 2}, {14, 6}}) {
        UIEVENT e;
        e.m_What = UIEV_MOUSE;
        e.m_Where = POINT(col, 3);
        l.v->vHandleMouseEvent(e);
        EXPECT_EQ(l.v->mCaret(), caret) << col;
    }
}

// ------------------------------------------------------------ static text

TEST_F(DlgTest, StaticTextLayout) {
    // The number of expected rows is also the height of the view. So the "two newlines" case has a
    // spare third row that must be blank, and "more rows than fit" has no room for its "c". A
    // leading \x03 centres its line: (20 - 5) / 2 = 7 blanks before "Title".
    struct Case {
        const char* name;
        const char* text;
        int width;
        std::vector<std::string> rows;
    } cases[] = {
        {"centred title", "\x03Title\nline one", 20, {"       Title        ", "line one            "}},
        {"two newlines make one break", "a\n\nb", 5, {"a    ", "b    ", "     "}},
        {"word wrap at a blank", "aaa bbb ccc", 8, {"aaa bbb ", "ccc     "}},
        {"long word is cut", "abcdefghij", 4, {"abcd", "efgh", "ij  "}},
        {"tilde as it stands", "~x~", 4, {"~x~ "}},
        {"more rows than fit", "a\nb\nc", 3, {"a  ", "b  "}},
    };
    UISCRN::sSetForArea(POINT(0, 0), RECT(0, 0, 79, 24), POINT(80, 25));
    for (const Case& c : cases) {
        // The screen is set up anew for each case, so cells drawn by the case before cannot pass
        // for this one's.
        UISCRN::sHeadless(80, 25);
        auto* s = new UIW_STAT(RECT(0, 0, c.width, static_cast<int>(c.rows.size())), c.text);
        s->vDraw();
        EXPECT_TRUE(tavo_test::ViewShows(*s, c.rows)) << c.name;
        EXPECT_EQ(AttrAt(0, 0), Attr(UICLR_STATIC_TEXT)) << c.name;
        UIVU::sDestroy(s);
    }
}

TEST_F(DlgTest, StaticTextHoldsAtMost255Characters) {
    std::string big(300, 'a');
    UIW_STAT s(RECT(0, 0, 10, 1), big.c_str());
    // Exactly enough for the longest text, 255 characters and the terminator, as vGetText is not
    // told the size of the buffer.
    char buf[256];
    s.vGetText(buf);
    EXPECT_EQ(std::strlen(buf), 255u);
    UIW_STAT none(RECT(0, 0, 10, 1), nullptr);
    none.vGetText(buf);
    EXPECT_STREQ(buf, "");
    // Both views live on the stack, so they are shut down directly instead of going through
    // sDestroy.
    s.vShutDown();
    none.vShutDown();
}

TEST_F(DlgTest, DefaultLookFollowsTheFocusOfAnOrdinaryButton) {
    UIDLG* d = new UIDLG(RECT(0, 0, 40, 8), "D");
    auto* def = static_cast<UIW_BTN*>(d->mNewWidget(UIWK_DEFAULT_BUTTON, RECT(2, 2, 12, 4), "Def", kbEnter));
    auto* plain = static_cast<UIW_BTN*>(d->mNewWidget(UIWK_BUTTON, RECT(14, 2, 24, 4), "Plain", kbEsc));
    EXPECT_EQ(def->mDefaultLook(), 1);
    EXPECT_EQ(plain->mDefaultLook(), 0);
    // An ordinary button takes the default look while it has the focus and announces this. The
    // announcement does not reach the other button through the dialog, so both have the look at
    // this point.
    d->vSetCurChild(plain);
    EXPECT_EQ(plain->mDefaultLook(), 1);
    EXPECT_EQ(def->mDefaultLook(), 1);  // the dialog keeps the announcement to itself
    d->vSetCurChild(def);
    EXPECT_EQ(plain->mDefaultLook(), 0);
    // Told directly, a default button gives up its look while another
    // button is the default, and takes it back afterwards.
    message(def, UIEV_BROADCAST, UIBC_GRABDEFAULT, plain);
    // The message went straight to the button, past the dialog, so here the default button does
    // react to the broadcast that it did not get above.
    EXPECT_EQ(def->mDefaultLook(), 0);
    message(def, UIEV_BROADCAST, UIBC_RELEASEDEFAULT, plain);
    EXPECT_EQ(def->mDefaultLook(), 1);
    UIVU::sDestroy(d);
}
