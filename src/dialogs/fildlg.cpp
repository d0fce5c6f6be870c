// The file open dialog: the sorted list of files and directories, the drive
// list, the name line that follows the focused file, and the building of the
// result path from what the user typed or chose.
#include "dialogs/fildlg.h"

#include <cstring>
#include <new>
#include <string>

#include "base/assert.h"
#include "base/bytes.h"
#include "base/files.h"
#include "base/memory.h"
#include "dialogs/msgbox.h"
#include "dialogs/uicdlg.h"
#include "platform/host_files.h"
#include "screen/uiscrn.h"
#include "screen/keys.h"

static_assert(static_cast<int>(FILDLG_PATHMAX) >= static_cast<int>(P_FIL_MAXPATH),
              "result buffers must hold every host path");

const char* _FILLST::tooManyFiles = "Too many files.";

namespace {

// Broadcasts among the file dialog's own controls.
enum : unsigned short {
    BC_FILEFOCUSED = 0x0066,
    BC_DRIVECHANGED = 0x0068,
};

FILDLG_ENTRY* newEntry(const char* name, int dir, long long bytes) {
    FILDLG_ENTRY* e = new (std::nothrow) FILDLG_ENTRY;
    if (!e) return nullptr;
    e->m_Attr = dir ? FILDLG_ATTR_DIRECTORY : 0;
    e->m_Time = 0;
    e->m_Date = 0;
    e->m_Size = bytes;
    P_CopyText(e->m_Name, sizeof e->m_Name, name);
    return e;
}

// Inserts into the sorted collection; an entry the collection does not keep
// (an equal name, or no room) is released here. Answers 0 when there was no
// room: the collection is at its largest or could not grow, which ends the
// reading as a failed allocation does, instead of dropping entries silently.
int insertEntry(_FILCOLL* coll, FILDLG_ENTRY* e) {
    short before = coll->m_Count;
    short at = coll->insert(e);
    if (coll->m_Count == before) delete e;
    return at >= 0;
}

int isDotDot(const FILDLG_ENTRY* e) { return std::strcmp(e->m_Name, "..") == 0; }

int hasWild(const char* s) { return std::strpbrk(s, "?*") != nullptr; }

}  // namespace

// ----------------------------------------------------------------- entries

_FILCOLL::_FILCOLL(short limit, short delta) : TNSCollection(limit, delta), TSortedCollection(limit, delta) {}

int _FILCOLL::compare(void* a, void* b) {
    const FILDLG_ENTRY* x = static_cast<const FILDLG_ENTRY*>(a);
    const FILDLG_ENTRY* y = static_cast<const FILDLG_ENTRY*>(b);
    if (std::strcmp(x->m_Name, y->m_Name) == 0) return 0;
    if (isDotDot(x)) return 1;
    if (isDotDot(y)) return -1;
    int dx = (x->m_Attr & FILDLG_ATTR_DIRECTORY) != 0, dy = (y->m_Attr & FILDLG_ATTR_DIRECTORY) != 0;
    if (dx != dy) return dx ? 1 : -1;
    return std::strcmp(x->m_Name, y->m_Name);
}

void _FILCOLL::freeItem(void* item) { delete static_cast<FILDLG_ENTRY*>(item); }

// --------------------------------------------------------------- file list

_FILLST::_FILLST(const RECT& r, const char* wildcard, UIW_VBAR* bar)
    : TSortedListBox(r, bar), m_pszWild(nullptr), m_Remembered(0), m_Key() {
    mLoadDir(wildcard);
}

FILDLG_ENTRY* _FILLST::mEntry(short item) const {
    if (!m_pList || item < 0 || item >= m_pList->m_Count) return nullptr;
    return static_cast<FILDLG_ENTRY*>(m_pList->at(item));
}

void _FILLST::mLoadDir(const char* _pszWCard) {
    P_ASSERT(_pszWCard);
    m_pszWild = _pszWCard;

    char spec[P_FIL_MAXPATH];
    P_CopyText(spec, sizeof spec, _pszWCard);
    P_filExpandFspec(spec);
    char drive[P_FIL_MAXDRIVE], dir[P_FIL_MAXPATH], name[P_FIL_MAXPATH], ext[P_FIL_MAXPATH];
    P_filSplit(spec, drive, dir, name, ext);

    _FILCOLL* coll = new (std::nothrow) _FILCOLL(50, 20);
    if (!coll) {
        messageBox(tooManyFiles, mfOKButton);
        return;
    }

    // Files: the entries that match the wildcard as given, searched where it
    // points (the current directory for a bare pattern). Names beginning
    // with a dot are the host's hidden files and stay out, as hidden
    // entries do.
    const char* pattern = _pszWCard;
    char wdir[P_FIL_MAXPATH] = "";
    for (const char* p = _pszWCard; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':') pattern = p + 1;
    if (pattern != _pszWCard) {
        size_t n = static_cast<size_t>(pattern - _pszWCard);
        if (n >= sizeof wdir) n = sizeof wdir - 1;
        std::memcpy(wdir, _pszWCard, n);
        wdir[n] = '\0';
    }
    char host[P_FIL_MAXPATH] = ".";
    int listFiles = 1;
    if (wdir[0] && P_filHostPath(wdir, host, sizeof host, 0) != 0) listFiles = 0;

    int lastFailed = 0;
    PLAT_DIRENT de;
    if (listFiles) {
        if (PLAT_DIRSCAN* scan = Plat_DirOpen(host)) {
            while (Plat_DirNext(scan, &de)) {
                if (de.m_fDir || de.m_Name[0] == '.' || !Plat_WildMatch(pattern, de.m_Name)) continue;
                FILDLG_ENTRY* e = newEntry(de.m_Name, 0, de.m_Size);
                lastFailed = e == nullptr || !insertEntry(coll, e);
                if (lastFailed) break;
            }
            Plat_DirClose(scan);
        }
    }
    // Directories of the current directory.
    if (!lastFailed) {
        if (PLAT_DIRSCAN* scan = Plat_DirOpen(".")) {
            while (Plat_DirNext(scan, &de)) {
                if (!de.m_fDir || de.m_Name[0] == '.') continue;
                FILDLG_ENTRY* e = newEntry(de.m_Name, 1, 0);
                lastFailed = e == nullptr || !insertEntry(coll, e);
                if (lastFailed) break;
            }
            Plat_DirClose(scan);
        }
    }
    // The way up, except at the root and in directories whose path part is
    // at most four characters long.
    if (std::strlen(dir) > 4) {
        FILDLG_ENTRY* e = newEntry("..", 1, 0);
        lastFailed = e == nullptr;
        if (e) {
            e->m_Date = 0x0021;  // 1 January 1980
            lastFailed = !insertEntry(coll, e);
        }
    }
    if (lastFailed) messageBox(tooManyFiles, mfOKButton);

    mNewList(coll);
    if (m_Range > 0) message(owner, UIEV_BROADCAST, BC_FILEFOCUSED, mEntry(0));
}

void _FILLST::mLoadDir(const char* dir, const char* wildcard) {
    if (dir[0] && dir[1] == ':') {
        // Only drive C: exists on the host, and it is always current.
        (void)P_filQryDriveValid(P_UpperAscii(dir[0]));
    }
    // A directory the host refuses to enter leaves the list where it is.
    if (Plat_ChangeDir(dir) != 0) {
        char host[P_FIL_MAXPATH];
        if (P_filHostPath(dir, host, sizeof host, 0) == 0) (void)Plat_ChangeDir(host);
    }
    mLoadDir(wildcard);
}

void _FILLST::vGetText(char* dest, short item, short) {
    const FILDLG_ENTRY* e = mEntry(item);
    if (!e) {
        dest[0] = '\0';
        return;
    }
    // dest holds 256 bytes: the name (cut to 254) and the directory mark.
    P_CopyText(dest, 255, e->m_Name);
    if (e->m_Attr & FILDLG_ATTR_DIRECTORY) std::strcat(dest, "\\");
}

void _FILLST::vFocusItem(short item) {
    TSortedListBox::vFocusItem(item);
    message(owner, UIEV_BROADCAST, BC_FILEFOCUSED, mEntry(item));
}

void _FILLST::vSelectItem(short item) {
    FILDLG_ENTRY* e = mEntry(item);
    if (!e) return;
    if (e->m_Attr & FILDLG_ATTR_DIRECTORY) {
        char name[PLAT_NAMEMAX];  // the reload releases the entry
        P_CopyText(name, sizeof name, e->m_Name);
        m_Remembered = 0;
        mLoadDir(name, m_pszWild);
        drawView();
    } else {
        m_Remembered = item;
        TSortedListBox::vSelectItem(item);
    }
}

void _FILLST::vSetState(unsigned short bits, int on) {
    // Back to the remembered item only when the list gains the focus: when
    // it loses it, the name line must keep the file highlighted, which is
    // the one OK or Enter then opens.
    if ((bits & UISF_FOCUSED) && on && mEntry(m_Remembered)) vFocusItem(m_Remembered);
    TSortedListBox::vSetState(bits, on);
}

void _FILLST::vShutDown() {
    TObject::sDestroy(m_pList);
    m_pList = nullptr;
    TSortedListBox::vShutDown();
}

void* _FILLST::getKey(const char* text) {
    m_Key.m_Attr = ((m_ShiftState & (UILB_RIGHTSHIFT | UILB_LEFTSHIFT)) || (text && text[0] == '.'))
                       ? FILDLG_ATTR_DIRECTORY
                       : 0;
    P_CopyText(m_Key.m_Name, sizeof m_Key.m_Name, text);
    P_UpperAsciiStr(m_Key.m_Name);
    return &m_Key;
}

// -------------------------------------------------------------- drive list

_DRVLST::_DRVLST(const RECT& r, UIW_VBAR* bar) : UIW_LISTBOX(r, bar), m_CurDrive(0) {
    TCollection* list = new (std::nothrow) TCollection(5, 5);
    char cur[P_FIL_MAXPATH];
    P_filQryCurDir(cur);
    if (list) {
        for (char c = 'A'; c <= 'Z'; ++c) {
            if (!P_filQryDriveValid(c)) continue;
            char text[3] = {c, ':', '\0'};
            char* copy = newStr(text);
            if (!copy) break;
            short at = list->insert(copy);
            if (at < 0) {
                freeStr(copy);
                break;
            }
            if (c == cur[0]) m_CurDrive = at;
        }
    }
    vNewList(list);
    vFocusItem(m_CurDrive);
}

void _DRVLST::vSetState(unsigned short bits, int on) {
    if (bits & UISF_FOCUSED) vFocusItem(m_CurDrive);
    UIW_LISTBOX::vSetState(bits, on);
}

void _DRVLST::vSelectItem(short item) {
    UIW_LISTBOX::vSelectItem(item);
    if (!m_pList || item < 0 || item >= m_pList->m_Count) return;
    m_CurDrive = item;
    // The drive named by the item becomes current: on the host that is C:,
    // whose current directory is the process's own.
    message(owner, UIEV_BROADCAST, BC_DRIVECHANGED, nullptr);
}

void _DRVLST::vShutDown() {
    // The drive texts are this list's own; nothing else would release them.
    TObject::sDestroy(m_pList);
    m_pList = nullptr;
    UIW_LISTBOX::vShutDown();
}

// --------------------------------------------------------------- name line

_FILINPLN::_FILINPLN(const RECT& r, short bufSize) : UIW_INPLN(r, bufSize) {}

void _FILINPLN::vHandleEvent(UIEVENT& e) {
    UIVU::vHandleEvent(e);
    if (e.m_What == UIEV_BROADCAST && e.m_Code == BC_FILEFOCUSED && e.m_pInfo && !(state & UISF_FOCUSED)) {
        const FILDLG_ENTRY* entry = static_cast<const FILDLG_ENTRY*>(e.m_pInfo);
        mSetText((entry->m_Attr & FILDLG_ATTR_DIRECTORY) ? "" : entry->m_Name);
        drawView();
    }
}

// ------------------------------------------------------------------ dialog

namespace {

// When the working directory has been removed (by another program, say),
// names would resolve against the root: the dialog moves to the nearest
// directory above it that still exists, says so, and answers true.
bool leaveGoneDir() {
    char gone[P_FIL_MAXPATH];
    if (!Plat_CwdGone(gone, sizeof gone)) return false;
    std::string parent = gone;
    for (;;) {
        const size_t slash = parent.rfind('/');
        parent = slash == 0 || slash == std::string::npos ? "/" : parent.substr(0, slash);
        if (parent == "/" ||
            (Plat_PathKind(parent.c_str()) == PLAT_FD_DIRECTORY && Plat_ChangeDir(parent.c_str()) == 0))
            break;
    }
    if (parent == "/") Plat_ChangeDir("/");
    messageBoxRect(RECT(0, 0, 70, 12), mfWarning | mfOKButton, "Directory gone: %s. Listing %s instead.",
                   gone, parent.c_str());
    return true;
}

}  // namespace

_FILDLG::_FILDLG(const char* wildcard, const char* title, const char* label)
    : UIDLG(RECT(0, 0, 49, 19), title), m_pDriveList(nullptr), m_pName(nullptr), m_pFiles(nullptr) {
    P_CopyText(m_Wild, sizeof m_Wild, wildcard);

    m_pName = new (std::nothrow) _FILINPLN(RECT(3, 3, 31, 4), FILDLG_NAMELINE);
    if (m_pName) mInsertChild(m_pName);
    mNewWidget(UIWK_STATIC, RECT(2, 5, 9, 6), "Files:", 0);
    mNewWidget(UIWK_STATIC, RECT(2, 2, cstrlen(label ? label : "") + 3, 3), label, 0);
    UIW_VBAR* fileBar = static_cast<UIW_VBAR*>(mNewWidget(UIWK_VBAR, RECT(33, 6, 34, 17), nullptr, 0));
    m_pFiles = new (std::nothrow) _FILLST(RECT(3, 6, 34, 17), m_Wild, fileBar);
    if (m_pFiles) mInsertChild(m_pFiles);
    mNewWidget(UIWK_STATIC, RECT(36, 9, 44, 10), "Drives:", 0);
    UIW_VBAR* driveBar = static_cast<UIW_VBAR*>(mNewWidget(UIWK_VBAR, RECT(46, 10, 47, 17), nullptr, 0));
    m_pDriveList = new (std::nothrow) _DRVLST(RECT(36, 10, 46, 17), driveBar);
    P_ASSERT(m_pDriveList);
    mInsertChild(m_pDriveList);
    mNewWidget(UIWK_DEFAULT_BUTTON, RECT(35, 3, 46, 5), "OK", kbEnter);
    mNewWidget(UIWK_BUTTON, RECT(35, 6, 46, 8), "Cancel", kbEsc);
    mSelNext(0);
    mSelNext(0);
}

void _FILDLG::vSetData(void* record) {
    const char* s = static_cast<const char*>(record);
    if (!s || !*s || !P_filQryIsWild(s)) return;
    P_CopyText(m_Wild, sizeof m_Wild, s);
    mLoadDir();
}

void _FILDLG::mLoadDir() {
    if (m_pFiles) m_pFiles->mLoadDir(m_Wild);
}

void _FILDLG::vGetData(void* record) { mGetFileName(static_cast<char*>(record)); }

void _FILDLG::mGetFileName(char* out) {
    // The whole line without its leading and trailing blanks: host names
    // may hold blanks.
    const char* t = m_pName ? m_pName->mText() : "";
    while (*t == ' ') ++t;
    size_t n = std::strlen(t);
    while (n > 0 && t[n - 1] == ' ') --n;
    char typed[P_FIL_MAXPATH];
    if (n >= sizeof typed) n = sizeof typed - 1;
    std::memcpy(typed, t, n);
    typed[n] = '\0';

    const int absolute = typed[0] == '\\' || typed[0] == '/' || (typed[0] && typed[1] == ':');
    if (!typed[0] || !absolute) {
        char cur[P_FIL_MAXPATH];
        P_filQryCurDir(cur);
        size_t lc = std::strlen(cur);
        P_CopyText(out, FILDLG_PATHMAX, cur);
        P_CopyText(out + lc, FILDLG_PATHMAX - lc, typed);
    } else {
        P_CopyText(out, FILDLG_PATHMAX, typed);
    }

    P_filExpandFspec(out);
    char drive[P_FIL_MAXDRIVE], dir[P_FIL_MAXPATH], name[P_FIL_MAXPATH], ext[P_FIL_MAXPATH];
    P_filSplit(out, drive, dir, name, ext);
    if (name[0] && ext[0]) return;
    if (P_filQryDirValid(out)) return;

    char wname[P_FIL_MAXPATH], wext[P_FIL_MAXPATH];
    P_filSplit(m_Wild, nullptr, nullptr, wname, wext);
    if (!name[0] && !ext[0]) {
        std::strcpy(name, wname);
        std::strcpy(ext, wext);
    } else if (!name[0]) {
        std::strcpy(name, wname);
    } else if (hasWild(name)) {
        std::strcpy(ext, wext);
    } else {
        char* d = ext;
        for (const char* p = wext; *p; ++p)
            if (*p != '?' && *p != '*') *d++ = *p;
        *d = '\0';
    }
    P_filMerge(out, drive, dir, name, ext);
}

void _FILDLG::vHandleKeyEvent(UIEVENT& e) {
    if (e.m_Code == kbEnter) {
        // A directory removed while the dialog runs: list the one that is
        // left, and let the user choose again there.
        if (leaveGoneDir()) {
            mLoadDir();
            drawView();
        } else if (m_pName && m_pName->mText()[0]) {
            vEndModal(kbEnter);
        }
        clearEvent(e);
        return;
    }
    UIDLG::vHandleKeyEvent(e);
}

void _FILDLG::vHandleBrdcastEvent(UIEVENT& e) {
    switch (e.m_Code) {
        case BC_FILEFOCUSED:
            if (m_pName) m_pName->vHandleEvent(e);
            clearEvent(e);
            break;
        case BC_DRIVECHANGED:
            if (m_pName) {
                m_pName->mSetText("");
                m_pName->drawView();
            }
            mLoadDir();
            clearEvent(e);
            break;
        case UIBC_ITEMSELECTED:
            if (e.m_pInfo == m_pFiles && m_pFiles) {
                e.m_What = UIEV_KEY;
                e.m_Code = kbEnter;
                vHandleKeyEvent(e);
            }
            clearEvent(e);
            break;
        case UIBC_BARCHANGED:
        case UIBC_BARACTING:
            // The lists follow their own scroll bars.
            if (m_pFiles && e.m_pInfo == m_pFiles->mBar()) m_pFiles->vHandleEvent(e);
            if (m_pDriveList && e.m_pInfo == m_pDriveList->mBar()) m_pDriveList->vHandleEvent(e);
            break;
        default:
            UIDLG::vHandleBrdcastEvent(e);
            break;
    }
}

void _FILDLG::vShutDown() {
    m_pName = nullptr;
    m_pFiles = nullptr;
    m_pDriveList = nullptr;
    UIDLG::vShutDown();
}

int UICDLG::sOpenFile(const char* wildcard, char* fileName, const char* title, unsigned size) {
    leaveGoneDir();
    _FILDLG* dlg = new (std::nothrow) _FILDLG(wildcard, title, "Name");
    if (!dlg) return 0;
    static char buf[FILDLG_PATHMAX];
    P_CopyText(buf, size < sizeof buf ? size : sizeof buf, fileName);
    unsigned short result = UIDLG::sExecTemplate(dlg, buf);
    if (result == kbEsc) return 0;
    if (std::strlen(buf) + 1 > size) return 0;
    std::strcpy(fileName, buf);
    return 1;
}
