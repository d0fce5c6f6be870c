// The file open dialog: a name line, a list of the files that match a
// wildcard followed by the subdirectories and "..", and a list of drives.
// Moving through the lists changes the process's current drive and
// directory; the dialog answers one full path in the DOS form that the file
// functions resolve on the host.
#pragma once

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

protected:
    const char* m_pszWild;  // the dialog's wildcard, not owned
    short m_Remembered;
    FILDLG_ENTRY m_Key;  // answered by getKey
};

class _DRVLST : public UIW_LISTBOX {
public:
    _DRVLST(const RECT& r, UIW_VBAR* bar);
    void vSetState(unsigned short bits, int on) override;
    void vSelectItem(short item) override;
    void vShutDown() override;

    short mCurDrive() const { return m_CurDrive; }

protected:
    short m_CurDrive;
};

class _FILINPLN : public UIW_INPLN {
public:
    _FILINPLN(const RECT& r, short size);
    void vHandleEvent(UIEVENT& e) override;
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
    _FILINPLN* m_pName;
    _FILLST* m_pFiles;
    char m_Wild[FILDLG_WILDMAX];
};
