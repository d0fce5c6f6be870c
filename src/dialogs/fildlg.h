// The file open dialog: a name line, a list of the files that match a
// wildcard followed by the subdirectories and "..", and a list of drives.
// Moving through the lists changes the process's current directory; a line
// shows the directory listed; the dialog answers the host path of the file
// chosen, built from the directory's exact host name.
#pragma once

#include "base/files.h"
#include "dialogs/clusters.h"
#include "dialogs/uidlg.h"
#include "platform/host_dir.h"

enum { FILDLG_WILDMAX = 256, FILDLG_NAMELINE = 260 };

// Attribute bits of a directory entry.
enum : unsigned char { FILDLG_ATTR_DIRECTORY = 0x10 };

// One directory entry of the file list. Names are the host's, whole (long
// and mixed-case names included).
struct FILDLG_ENTRY {
    unsigned char m_Attr;   // FILDLG_ATTR_DIRECTORY for a directory
    unsigned short m_Time;  // packed time stamp
    unsigned short m_Date;  // packed date stamp
    long long m_Size;
    char m_Name[PLAT_NAMEMAX];
};

// Entries sorted as the list shows them: files by name, then directories by
// name, then "..".
class _FILCOLL : public TSortedCollection {
public:
    _FILCOLL(short limit, short delta);
    int compare(void* a, void* b) override;
    void freeItem(void* item) override;
};

class _FILLST : public TSortedListBox {
public:
    static const char* tooManyFiles;

    _FILLST(const RECT& r, const char* wildcard, UIW_VBAR* bar);

    void mLoadDir(const char* wildcard);
    void mLoadDir(const char* dir, const char* wildcard);

    void vSetState(unsigned short bits, int on) override;
    void vShutDown() override;
    void vFocusItem(short item) override;
    void vGetText(char* dest, short item, short maxLen) override;
    void vSelectItem(short item) override;
    void* getKey(const char* text) override;

    FILDLG_ENTRY* mEntry(short item) const;
    // The host directory listed (its exact name, from the host).
    const char* mDir() const { return m_Dir; }

protected:
    const char* m_pszWild;  // the dialog's wildcard, not owned
    short m_Remembered;
    char m_Dir[P_FIL_MAXPATH];
    FILDLG_ENTRY m_Key;  // answered by getKey
};

// The places list (the "Drives:" list of the dialog): the root, the home
// directory, the directory the program started in and the volumes mounted
// under /media, /mnt and /run/media. Each item is a FILDLG_PLACE.
struct FILDLG_PLACE {
    char m_Text[PLAT_NAMEMAX];   // what the list shows
    char m_Path[P_FIL_MAXPATH];  // the host directory it stands for
};

class _DRVLST : public UIW_LISTBOX {
public:
    _DRVLST(const RECT& r, UIW_VBAR* bar);
    void vSetState(unsigned short bits, int on) override;
    void vSelectItem(short item) override;
    void vGetText(char* dest, short item, short maxLen) override;
    void vShutDown() override;

    short mCurDrive() const { return m_CurDrive; }
    const FILDLG_PLACE* mPlace(short item) const;

    // The directory the program started in: taken from the working
    // directory when the first places list is made, unless set before.
    static void sSetStartDir(const char* hostDir);
    // The mount table read for the volumes (null: the host's own); for tests.
    static const char* s_pszMountsFile;

protected:
    short m_CurDrive;
};

class _FILINPLN : public UIW_INPLN {
public:
    _FILINPLN(const RECT& r, short size);
    void vHandleEvent(UIEVENT& e) override;
};

// The line that shows the directory listed, shortened from the left when
// it does not fit.
class _DIRLINE : public UIVU {
public:
    _DIRLINE(const RECT& r, const _FILLST* list);
    void vDraw() override;
    void vShutDown() override;

protected:
    const _FILLST* m_pList;
};

class _FILDLG : public UIDLG {
public:
    _FILDLG(const char* wildcard, const char* title, const char* label);

    // record: a text buffer of at least FILDLG_PATHMAX bytes (uicdlg.h).
    void vGetData(void* record) override;
    void vSetData(void* record) override;
    void vHandleKeyEvent(UIEVENT& e) override;
    void vHandleBrdcastEvent(UIEVENT& e) override;
    void vShutDown() override;

    void mLoadDir();
    // Builds the result path from the name line into out (FILDLG_PATHMAX
    // bytes).
    void mGetFileName(char* out);

    _FILINPLN* mNameLine() const { return m_pName; }
    _FILLST* mFileList() const { return m_pFiles; }
    _DRVLST* m_pDriveList;
    const char* mWildcard() const { return m_Wild; }

protected:
    // Enter: a directory focused in the file list is opened, a name of a
    // directory or a wildcard in the name line lists it; answers 1 when it
    // did so.
    int mEnterDirectory();

    _FILINPLN* m_pName;
    _FILLST* m_pFiles;
    _DIRLINE* m_pDirLine;
    char m_Wild[FILDLG_WILDMAX];
};
