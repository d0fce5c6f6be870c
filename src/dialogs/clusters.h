// Multi-item controls: clusters (radio buttons and check boxes, one labelled
// item per row) and list viewers (a scrolling column of items with a focused
// item), the list box over a collection of strings, its sorted form, and the
// check list (check boxes in a list viewer, for more items than a cluster).
#pragma once

#include <string>
#include <vector>

#include "screen/geometry.h"
#include "screen/event.h"
#include "views/twidget.h"
#include "views/scrollbar.h"
#include "views/collections.h"

// One item of the chain a cluster is built from. The chain is consumed by the
// cluster: its texts and elements are released there.
class CLUSTITEM_LLE {
public:
    explicit CLUSTITEM_LLE(const char* text);
    char* m_pszText;  // owned copy
    CLUSTITEM_LLE* m_pNext;
};
// Appends a new element holding a copy of text at the end; answers head.
CLUSTITEM_LLE& operator+(CLUSTITEM_LLE& head, const char* text);

// The help line of clusters and list viewers.
extern const char _clusterHelp[];

class UIW_CLUSTER : public TWIDGET {
public:
    UIW_CLUSTER(const RECT& r, CLUSTITEM_LLE* items);

    void vSetState(unsigned short bits, int on) override;
    unsigned short vDataSize() override;
    void vGetData(void* rec) override;
    void vSetData(void* rec) override;
    void vHandleKeyEvent(UIEVENT& e) override;
    void vHandleMouseEvent(UIEVENT& e) override;
    void vShutDown() override;

    virtual int vMark(int item);
    virtual void vPress(int item);
    virtual void vMovedTo(int item);

    void mDrawBox(const char* icon, char marker);
    int mFindSel(POINT p);

    unsigned short mValue() const { return m_Value; }
    short mCursor() const { return m_Sel; }
    short mCount() const;

protected:
    unsigned short m_Value;
    short m_Sel;
    TStringCollection* m_pStrings;
};

class UIW_RADBUTS : public UIW_CLUSTER {
public:
    using UIW_CLUSTER::UIW_CLUSTER;
    void vDraw() override;
    void vSetData(void* rec) override;
    int vMark(int item) override;
    void vPress(int item) override;
    void vMovedTo(int item) override;
};

class UIW_CHKBOXES : public UIW_CLUSTER {
public:
    using UIW_CLUSTER::UIW_CLUSTER;
    void vDraw() override;
    int vMark(int item) override;
    void vPress(int item) override;
};

class UIW_LISTVU : public TWIDGET {
public:
    UIW_LISTVU(const RECT& r, UIW_VBAR* bar);

    void setRange(short n);

    void vChangeBounds(const RECT& r) override;
    void vSetState(unsigned short bits, int on) override;
    void vDraw() override;
    void vHandleKeyEvent(UIEVENT& e) override;
    void vHandleMouseEvent(UIEVENT& e) override;
    void vHandleBrdcastEvent(UIEVENT& e) override;
    // Up and down: the list scrolls by UIBAR_WHEELLINES items and the
    // focused item moves with it (held within the list's ends).
    void vHandleWheelEvent(UIEVENT& e) override;
    void vShutDown() override;

    virtual void vFocusItem(short item);
    virtual void vFocusItemNum(short item);
    virtual void vGetText(char* dest, short item, short maxLen);
    virtual int vQryItemSelected(short item);
    virtual void vSelectItem(short item);

    short mTop() const { return m_Top; }
    short mFocused() const { return m_Focused; }
    short mRange() const { return m_Range; }
    UIW_VBAR* mBar() const { return m_pBar; }
    // Whether the bar shows: while the list is active (in the active
    // window) or in a dialog.
    int mBarInSight() const;

protected:
    // Draws the bar again where it stands over the list.
    void mDrawBarOver();

    UIW_VBAR* m_pBar;  // belongs to the owner, not to the list
    short m_Top;
    short m_Focused;
    short m_Range;
    // Set by lists whose texts are UTF-8 (host file names) rather than
    // code page 437 bytes.
    unsigned char m_fUtf8Text = 0;
};

class UIW_LISTBOX : public UIW_LISTVU {
public:
    UIW_LISTBOX(const RECT& r, UIW_VBAR* bar);

    unsigned short vDataSize() override;
    void vGetData(void* rec) override;
    void vSetData(void* rec) override;
    void vShutDown() override;
    void vGetText(char* dest, short item, short maxLen) override;

    virtual void vNewList(TCollection* list);

    TCollection* mList() const { return m_pList; }

protected:
    TCollection* m_pList;
};

// A list box of texts it holds itself: copies of the texts it is made
// with, released with it. utf8: the texts are UTF-8 (decoded names, host
// file names) rather than code page 437 bytes. Memory running out leaves
// the list with the texts copied so far.
class UIW_TEXTLIST : public UIW_LISTBOX {
public:
    UIW_TEXTLIST(const RECT& r, UIW_VBAR* bar, const std::vector<std::string>& texts, bool utf8);
    void vShutDown() override;
};

// The data record of a list box: the list and the focused item.
struct LISTBOXREC {
    TCollection* list;
    short focused;
};

// Shift keys in a sorted list box's shift state.
enum : unsigned char { UILB_RIGHTSHIFT = 0x01, UILB_LEFTSHIFT = 0x02 };

class TSortedListBox : public UIW_LISTBOX {
public:
    TSortedListBox(const RECT& r, UIW_VBAR* bar);

    void vHandleEvent(UIEVENT& e) override;
    virtual void* getKey(const char* text);
    void mNewList(TSortedCollection* list);

protected:
    unsigned char m_ShiftState;  // UILB_ bits of the shift keys held
    short m_SearchPos;
};

// Check boxes that scroll: a list viewer whose items are check boxes drawn
// as a cluster draws them ("[X] text"), for lists longer than a cluster's
// 16 items or its rows. Space, or a click on an item, checks or unchecks
// it; a typed letter or digit moves to the next item that starts with it.
// Item texts are UTF-8. The marks are read and set through mChecked and
// mSetChecked (the list has no data record of its own).
class UIW_CHKLIST : public UIW_LISTVU {
public:
    UIW_CHKLIST(const RECT& r, UIW_VBAR* bar);

    // Appends an item, checked or not.
    void mAdd(const char* text, bool checked);
    bool mChecked(short item) const;
    void mSetChecked(short item, bool on);
    // Checks (on) or unchecks every item.
    void mSetAll(bool on);
    // How many items are checked.
    short mCheckedCount() const;

    void vDraw() override;
    void vGetText(char* dest, short item, short maxLen) override;
    // Space: the item's mark turns over.
    void vSelectItem(short item) override;
    void vHandleKeyEvent(UIEVENT& e) override;
    void vHandleMouseEvent(UIEVENT& e) override;

private:
    std::vector<std::string> m_Texts;
    std::vector<unsigned char> m_Marks;
};
