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
#include "screen/keys.h"
#include "screen/uchar.h"
#include "screen/uiscrn.h"

static_assert(static_cast<int>(FILDLG_PATHMAX) >= static_cast<int>(P_FIL_MAXPATH),
              "result buffers must hold every host path");

const char* _FILLST::tooManyFiles = "Too many files.";

namespace {

// Broadcasts among the file dialog's own controls.
enum : unsigned short {
    BC_FILEFOCUSED = 0x0066,
    BC_DRIVECHANGED = 0x0068,
    BC_DIRCHANGED = 0x0069,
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

// dir + "/" + name into out (size bytes), with one separator.
void joinPath(char* out, size_t size, const char* dir, const char* name) {
    P_CopyText(out, size, dir);
    size_t n = std::strlen(out);
    if (*name && (n == 0 || out[n - 1] != '/') && n + 1 < size) {
        out[n++] = '/';
        out[n] = '\0';
    }
    P_CopyText(out + n, size - n, name);
}

int isDirectory(const char* hostPath) {
    int dir = 0;
    return Plat_PathExists(hostPath, &dir) && dir;
}

// UTF-8 text as characters, for drawing: at most max of them.
size_t decodeUtf8(const char* s, char32_t* out, size_t max) {
    size_t n = 0, len = std::strlen(s);
    while (len > 0 && n < max) {
        size_t used = 0;
        out[n++] = Scr_Utf8Decode(s, len, &used);
        s += used;
        len -= used;
    }
    return n;
}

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
    : TSortedListBox(r, bar), m_pszWild(nullptr), m_Remembered(0), m_Dir(), m_Key() {
    m_fUtf8Text = 1;
    mLoadDir(wildcard);
}

FILDLG_ENTRY* _FILLST::mEntry(short item) const {
    if (!m_pList || item < 0 || item >= m_pList->m_Count) return nullptr;
    return static_cast<FILDLG_ENTRY*>(m_pList->at(item));
}

void _FILLST::mLoadDir(const char* _pszWCard) {
    P_ASSERT(_pszWCard);
    m_pszWild = _pszWCard;
    // The directory listed, as the host names it; one that is gone leaves
    // the last known name, which mRecoverDir walks up from.
    char cwd[P_FIL_MAXPATH];
    if (Plat_GetCwd(cwd, sizeof cwd) == 0) P_CopyText(m_Dir, sizeof m_Dir, cwd);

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
    // The way up, except at the root.
    if (m_Dir[0] && std::strcmp(m_Dir, "/") != 0) {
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
    message(owner, UIEV_BROADCAST, BC_DIRCHANGED, this);
}

void _FILLST::mLoadDir(const char* dir, const char* wildcard) {
    // A directory the host refuses to enter leaves the list where it is.
    // The host's exact name goes first: another that differs only in case
    // may stand beside it.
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
    // dest holds 256 bytes: the name (cut to 254) and the directory mark,
    // the host's '/' as a user writes it after a directory.
    P_CopyText(dest, 255, e->m_Name);
    if (e->m_Attr & FILDLG_ATTR_DIRECTORY) std::strcat(dest, "/");
}

void _FILLST::vFocusItem(short item) {
    TSortedListBox::vFocusItem(item);
    m_Remembered = item;
    message(owner, UIEV_BROADCAST, BC_FILEFOCUSED, mEntry(item));
}

void _FILLST::vSelectItem(short item) {
    FILDLG_ENTRY* e = mEntry(item);
    if (!e) return;
    if (e->m_Attr & FILDLG_ATTR_DIRECTORY) {
        char name[PLAT_NAMEMAX];  // the reload releases the entry
        P_CopyText(name, sizeof name, e->m_Name);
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

const char* _DRVLST::s_pszMountsFile = nullptr;

namespace {

char s_StartDir[P_FIL_MAXPATH];

// The places, owned by the list.
class PlaceColl : public TCollection {
public:
    PlaceColl() : TNSCollection(8, 8), TCollection(8, 8) {}
    void freeItem(void* item) override { delete static_cast<FILDLG_PLACE*>(item); }
};

void addPlace(PlaceColl* list, const char* text, const char* path) {
    if (!list || !path || !*path) return;
    for (short i = 0; i < list->m_Count; ++i)
        if (std::strcmp(static_cast<FILDLG_PLACE*>(list->at(i))->m_Path, path) == 0) return;
    FILDLG_PLACE* p = new (std::nothrow) FILDLG_PLACE;
    if (!p) return;
    P_CopyText(p->m_Text, sizeof p->m_Text, text);
    P_CopyText(p->m_Path, sizeof p->m_Path, path);
    if (list->insert(p) < 0) delete p;
}

// A mounted volume under /media, /mnt or /run/media, shown by its last
// component.
void addMount(const char* path, void* ctx) {
    static const char* const roots[] = {"/media/", "/mnt/", "/run/media/"};
    for (const char* root : roots) {
        const size_t n = std::strlen(root);
        if (std::strncmp(path, root, n) == 0 && path[n]) {
            const char* last = std::strrchr(path, '/') + 1;
            addPlace(static_cast<PlaceColl*>(ctx), last, path);
            return;
        }
    }
}

// The last cells characters of a UTF-8 text that do not fit in width
// cells, led by "..." (at least one character stays).
size_t shortenFromLeft(const char32_t* s, size_t n, int width, size_t* from) {
    *from = 0;
    if (Scr_TextCells(s, n) <= width) return 0;
    size_t f = n;
    while (f > 1 && Scr_TextCells(s + f - 1, n - f + 1) + 3 <= width) --f;
    *from = f;
    return 3;
}

}  // namespace

void _DRVLST::sSetStartDir(const char* hostDir) { P_CopyText(s_StartDir, sizeof s_StartDir, hostDir); }

_DRVLST::_DRVLST(const RECT& r, UIW_VBAR* bar) : UIW_LISTBOX(r, bar), m_CurDrive(0) {
    m_fUtf8Text = 1;
    if (!s_StartDir[0] && Plat_GetCwd(s_StartDir, sizeof s_StartDir) != 0) s_StartDir[0] = '\0';
    PlaceColl* list = new (std::nothrow) PlaceColl;
    addPlace(list, "/", "/");
    addPlace(list, "~", Plat_Env("HOME"));
    if (s_StartDir[0]) {
        const char* last = std::strrchr(s_StartDir, '/');
        addPlace(list, last && last[1] ? last + 1 : s_StartDir, s_StartDir);
    }
    (void)Plat_MountPoints(&addMount, list, s_pszMountsFile);
    vNewList(list);
    vFocusItem(m_CurDrive);
}

const FILDLG_PLACE* _DRVLST::mPlace(short item) const {
    if (!m_pList || item < 0 || item >= m_pList->m_Count) return nullptr;
    return static_cast<const FILDLG_PLACE*>(m_pList->at(item));
}

void _DRVLST::vGetText(char* dest, short item, short) {
    const FILDLG_PLACE* p = mPlace(item);
    P_CopyText(dest, 256, p ? p->m_Text : "");
}

void _DRVLST::vSetState(unsigned short bits, int on) {
    if ((bits & UISF_FOCUSED) && on) vFocusItem(m_CurDrive);
    UIW_LISTBOX::vSetState(bits, on);
}

void _DRVLST::vSelectItem(short item) {
    UIW_LISTBOX::vSelectItem(item);
    const FILDLG_PLACE* p = mPlace(item);
    if (!p) return;
    // A place the host refuses to enter leaves the list where it is.
    if (Plat_ChangeDir(p->m_Path) != 0) {
        messageBox(mfError | mfOKButton, "Cannot open %s.", p->m_Path);
        return;
    }
    m_CurDrive = item;
    message(owner, UIEV_BROADCAST, BC_DRIVECHANGED, nullptr);
}

void _DRVLST::vShutDown() {
    // The places are this list's own; nothing else would release them.
    TObject::sDestroy(m_pList);
    m_pList = nullptr;
    UIW_LISTBOX::vShutDown();
}

// ---------------------------------------------------------- directory line

_DIRLINE::_DIRLINE(const RECT& r, const _FILLST* list) : UIVU(r), m_pList(list) {}

void _DIRLINE::vDraw() {
    UISCRN::sSetForView(this);
    UISCRN::sWriteChar(0, 0, ' ', UICLR_STATIC_TEXT, size.x);
    if (!m_pList) return;
    static char32_t text[P_FIL_MAXPATH];
    const size_t n = decodeUtf8(m_pList->mDir(), text, P_FIL_MAXPATH);
    size_t from = 0;
    const short lead = static_cast<short>(shortenFromLeft(text, n, size.x, &from));
    if (lead) UISCRN::sWriteStr(0, 0, "...", UICLR_STATIC_TEXT);
    UISCRN::sWriteUStr(lead, 0, text + from, n - from, UICLR_STATIC_TEXT, static_cast<short>(size.x - lead));
}

void _DIRLINE::vShutDown() {
    m_pList = nullptr;
    UIVU::vShutDown();
}

// --------------------------------------------------------------- name line

_FILINPLN::_FILINPLN(const RECT& r, short bufSize) : UIW_INPLN(r, bufSize) { m_fSelectOnFocus = 1; }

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
    : UIDLG(RECT(0, 0, 49, 19), title),
      m_pDriveList(nullptr),
      m_pName(nullptr),
      m_pFiles(nullptr),
      m_pDirLine(nullptr) {
    P_CopyText(m_Wild, sizeof m_Wild, wildcard);

    m_pName = new (std::nothrow) _FILINPLN(RECT(3, 3, 31, 4), FILDLG_NAMELINE);
    if (m_pName) mInsertChild(m_pName);
    mNewWidget(UIWK_STATIC, RECT(2, 5, 9, 6), "Files:", 0);
    mNewWidget(UIWK_STATIC, RECT(2, 2, cstrlen(label ? label : "") + 3, 3), label, 0);
    UIW_VBAR* fileBar = static_cast<UIW_VBAR*>(TWIDGET::sNew(UIWK_VBAR, RECT(33, 6, 34, 17), nullptr, 0));
    m_pFiles = new (std::nothrow) _FILLST(RECT(3, 6, 34, 17), m_Wild, fileBar);
    if (m_pFiles) mInsertChild(m_pFiles);
    // The bar stands over the list's last column: in front of the list, so
    // that the presses there are the bar's.
    if (fileBar) mInsertChild(fileBar);
    m_pDirLine = new (std::nothrow) _DIRLINE(RECT(2, 17, 47, 18), m_pFiles);
    if (m_pDirLine) mInsertChild(m_pDirLine);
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

    // A DOS form (a drive, or backslashes from the root) is resolved by the
    // file functions as it always was.
    if (typed[0] == '\\' || (typed[0] && typed[1] == ':')) {
        P_CopyText(out, FILDLG_PATHMAX, typed);
        P_filExpandFspec(out);
        return;
    }

    // Everything else is a host path: absolute, from the home directory
    // ("~/"), or relative to the directory listed, taken by its exact host
    // name (never looked up again by case).
    char path[P_FIL_MAXPATH];
    const char* home = Plat_Env("HOME");
    if (typed[0] == '/')
        P_CopyText(path, sizeof path, typed);
    else if (typed[0] == '~' && (typed[1] == '/' || !typed[1]) && home)
        joinPath(path, sizeof path, home, typed[1] ? typed + 2 : "");
    else
        joinPath(path, sizeof path, m_pFiles ? m_pFiles->mDir() : "", typed);
    if (!typed[0] || Plat_PathExists(path, nullptr)) {
        if (!typed[0]) joinPath(path, sizeof path, m_pFiles ? m_pFiles->mDir() : "", m_Wild);
        P_CopyText(out, FILDLG_PATHMAX, path);
        return;
    }

    // A name that does not exist takes the wildcard's name or extension
    // where it has none: "*" the whole wildcard, ".TXT" "*.TXT", "sales"
    // "sales.DBF".
    char* base = std::strrchr(path, '/');
    base = base ? base + 1 : path;
    const char* wbase = std::strrchr(m_Wild, '/');
    wbase = wbase ? wbase + 1 : m_Wild;
    const char* wext = std::strrchr(wbase, '.');
    char* dot = std::strrchr(base, '.');
    char rest[P_FIL_MAXPATH] = "";
    if (dot == base) {
        // Only an extension: the wildcard's name before it.
        P_CopyText(rest, sizeof rest, base);
        size_t wn = wext ? static_cast<size_t>(wext - wbase) : std::strlen(wbase);
        if (wn >= sizeof rest) wn = sizeof rest - 1;
        std::memcpy(base, wbase, wn);
        P_CopyText(base + wn, sizeof path - static_cast<size_t>(base + wn - path), rest);
    } else if (!dot && wext) {
        if (hasWild(base)) {
            P_CopyText(rest, sizeof rest, wext);
        } else {
            char* d = rest;
            for (const char* p = wext; *p && d + 1 < rest + sizeof rest; ++p)
                if (*p != '?' && *p != '*') *d++ = *p;
            *d = '\0';
            if (std::strcmp(rest, ".") == 0) rest[0] = '\0';
        }
        size_t used = std::strlen(path);
        P_CopyText(path + used, sizeof path - used, rest);
    }
    // A name typed in another case than the host's ("SALES" for
    // "sales.dbf") is answered by the host's name.
    char host[P_FIL_MAXPATH];
    if (!hasWild(path) && !Plat_PathExists(path, nullptr) && P_filHostPath(path, host, sizeof host, 0) == 0)
        P_CopyText(path, sizeof path, host);
    P_CopyText(out, FILDLG_PATHMAX, path);
}

int _FILDLG::mEnterDirectory() {
    if (m_pFiles && current == m_pFiles) {
        const FILDLG_ENTRY* e = m_pFiles->mEntry(m_pFiles->mFocused());
        if (e && (e->m_Attr & FILDLG_ATTR_DIRECTORY)) {
            m_pFiles->vSelectItem(m_pFiles->mFocused());
            return 1;
        }
        return 0;
    }
    if (!m_pName || !m_pName->mText()[0]) return 0;
    char path[FILDLG_PATHMAX];
    mGetFileName(path);
    if (isDirectory(path)) {
        if (Plat_ChangeDir(path) != 0) return 0;
    } else if (hasWild(path)) {
        // A wildcard lists the files it matches, in the directory it names.
        char* slash = std::strrchr(path, '/');
        if (!slash) return 0;
        P_CopyText(m_Wild, sizeof m_Wild, slash + 1);
        *slash = '\0';
        if (Plat_ChangeDir(path[0] ? path : "/") != 0) return 0;
    } else {
        return 0;
    }
    m_pName->mSetText("");
    mLoadDir();
    drawView();
    return 1;
}

void _FILDLG::vHandleKeyEvent(UIEVENT& e) {
    if (e.m_Code == kbEnter) {
        // A directory removed while the dialog runs: list the one that is
        // left, and let the user choose again there.
        if (leaveGoneDir()) {
            mLoadDir();
            drawView();
        } else if (mEnterDirectory()) {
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
        case BC_DIRCHANGED:
            if (m_pDirLine) m_pDirLine->drawView();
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
        default:
            UIDLG::vHandleBrdcastEvent(e);
            break;
    }
}

void _FILDLG::vShutDown() {
    m_pName = nullptr;
    m_pFiles = nullptr;
    m_pDriveList = nullptr;
    m_pDirLine = nullptr;
    UIDLG::vShutDown();
}

namespace {

// Runs a file dialog; the name line starts with `name` when one is given.
int runFileDialog(const char* wildcard, char* fileName, const char* title, unsigned size, const char* name) {
    leaveGoneDir();
    _FILDLG* dlg = new (std::nothrow) _FILDLG(wildcard, title, "Name");
    if (!dlg) return 0;
    // Saving starts in the name line: Enter takes the name offered, where
    // the file list would open the first folder it holds.
    if (name && dlg->mNameLine()) {
        dlg->mNameLine()->mSetText(name);
        dlg->vSetCurChild(dlg->mNameLine());
    }
    static char buf[FILDLG_PATHMAX];
    P_CopyText(buf, size < sizeof buf ? size : sizeof buf, name ? "" : fileName);
    unsigned short result = UIDLG::sExecTemplate(dlg, buf);
    if (result == kbEsc) return 0;
    if (std::strlen(buf) + 1 > size) return 0;
    std::strcpy(fileName, buf);
    return 1;
}

}  // namespace

int UICDLG::sOpenFile(const char* wildcard, char* fileName, const char* title, unsigned size) {
    return runFileDialog(wildcard, fileName, title, size, nullptr);
}

int UICDLG::sSaveFile(const char* wildcard, char* fileName, const char* title, unsigned size) {
    // A name kept whole: the line holds what a path may be.
    static char name[FILDLG_NAMELINE];
    P_CopyText(name, sizeof name, fileName);
    return runFileDialog(wildcard, fileName, title, size, name);
}
