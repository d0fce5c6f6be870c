// "Save as CSV" (see savecsv.h): the checks on the target, the temporary
// file and its rename, the export with its progress box, and the reports.
#include "app/savecsv.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>  // the open(2) flags of P_FilOpen
#include <string>

#include "app/tblcmd.h"
#include "base/bytes.h"
#include "base/errbox.h"
#include "base/files.h"
#include "dialogs/fildlg.h"
#include "dialogs/msgbox.h"
#include "dialogs/progress.h"
#include "dialogs/uicdlg.h"
#include "docs/dbfrdrdoc.h"
#include "platform/host_clock.h"
#include "platform/host_files.h"
#include "screen/keys.h"

namespace {

const char kNothingSaved[] = "Nothing was saved.";
const char kLeftAsItWas[] = "Nothing was saved; the file there is as it was.";

// Device errors in the save's own file calls are plain failures, reported
// once in words: the Critical Error box's Retry cannot mend a read-only or
// full disk, and its Abort would end the program over a copy. The table's
// own reads keep the box.
class PLAINERRORS {
public:
    PLAINERRORS() : m_old(P_SetCritErrHook(nullptr)) {}
    ~PLAINERRORS() {
        const int err = errno;
        P_SetCritErrHook(m_old);
        errno = err;
    }
    PLAINERRORS(const PLAINERRORS&) = delete;
    PLAINERRORS& operator=(const PLAINERRORS&) = delete;

private:
    P_CRITERRFN m_old;
};

// The text goes to the temporary file in the exporter's large pieces.
class FILESINK : public EXPORTSINK {
public:
    explicit FILESINK(int handle) : m_h(handle) {}
    bool write(const char* s, size_t n) override {
        PLAINERRORS plain;
        while (n > 0) {
            const unsigned piece = n > (1u << 30) ? 1u << 30 : unsigned(n);
            errno = 0;
            const int wrote = P_FilWrite(m_h, s, piece);
            if (wrote != int(piece)) {
                // A write that stops short without a word is a full disk.
                m_err = wrote < 0 && errno ? errno : ENOSPC;
                return false;
            }
            s += piece;
            n -= piece;
        }
        return true;
    }
    int m_err = 0;  // errno of the write that failed

private:
    int m_h;
};

std::string dirOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string shown(const std::string& path) {
    char out[P_FIL_MAXPATH];
    P_filShownName(path.c_str(), out, sizeof out);
    return out;
}

// Why a file could not be made or written in dir, in words.
std::string reasonOf(int err, const std::string& dir) {
    const std::string host = P_ErrText(err);
    switch (err) {
        case EROFS:
            return "the folder " + shown(dir) + " is on a read-only disk (" + host + ")";
        case EACCES:
        case EPERM:
            return "no permission to write in the folder " + shown(dir) + " (" + host + ")";
        case ENOSPC:
        case EDQUOT:
            return "the disk is full (" + host + ")";
        case ENOENT:
            return "the folder " + shown(dir) + " does not exist";
        default:
            return host;
    }
}

// Whether hostPath is the table of doc or its memo file, by what the host
// says the files are (a link or another spelling is caught too).
bool isTableOrMemo(DBFRDRDOC* doc, const char* hostPath) {
    if (Plat_FdIsPath(doc->m_hFile, hostPath) || Plat_FdIsPath(doc->m_hMemo, hostPath)) return true;
    // A memo file not read yet is found as its reader would find it.
    const std::string table = doc->m_szHost;
    const size_t slash = table.rfind('/');
    const size_t dot = table.rfind('.');
    const std::string base = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                                 ? table.substr(0, dot)
                                 : table;
    for (const char* ext : {".DBF", ".DBT", ".FPT", ".DCT"}) {
        char host[P_FIL_MAXPATH];
        if (P_filHostPath((base + ext).c_str(), host, sizeof host, 0) == 0 && Plat_SamePath(host, hostPath))
            return true;
    }
    return false;
}

// Makes the temporary file beside target; its handle (name in fresh), or
// -1 with errno.
int makeTemporary(const std::string& target, std::string& fresh) {
    PLAINERRORS plain;
    const std::string dir = dirOf(target);
    const std::string name =
        target.substr(target.rfind('/') == std::string::npos ? 0 : target.rfind('/') + 1);
    const long long stamp = Plat_ClockMillis();
    int h = -1;
    for (unsigned i = 0; i < 100 && h < 0; ++i) {
        // Hidden, and named after its target, should a crash leave it.
        fresh = (dir == "/" ? "" : dir) + "/." + name + ".tavo" + std::to_string((stamp + i) % 1000000);
        errno = 0;
        h = P_FilOpen(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
        if (h < 0 && errno != EEXIST) break;
    }
    return h;
}

}  // namespace

std::string SaveCsv_DefaultName(DBFRDRDOC* doc) {
    std::string name = doc->m_szName[0] ? doc->m_szName : doc->m_szHost;
    const size_t slash = name.rfind('/');
    if (slash != std::string::npos) name = name.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name + ".csv";
}

EXPORTOPTIONS SaveCsv_Options(DBFRDRDOC* doc) {
    EXPORTOPTIONS o;
    o.format = EXPORT_CSV;
    // Deleted records shown go out too, marked as --deleted marks them.
    o.deleted = doc->mShowsDeleted();
    for (const DBFDOC_COLUMN& c : doc->mColumns()) o.fields.push_back(c.field);
    return o;
}

int SaveCsv_To(DBFRDRDOC* doc, const char* path) {
    // An empty field list would mean every field to the exporter.
    if (doc->mColumns().empty()) {
        messageBox("The window shows no columns: there is nothing to save.", mfInformation | mfOKButton);
        return SAVECSV_REFUSED;
    }
    char resolved[P_FIL_MAXPATH];
    if (P_filHostPath(path, resolved, sizeof resolved, 1) != 0) {
        const int err = errno ? errno : ENOENT;
        const std::string target = path;
        Util_ErrBoxWhy(P_ERR_CREATE, reasonOf(err, dirOf(target)).c_str(), shown(target).c_str(),
                       kNothingSaved, nullptr);
        return SAVECSV_FAILED;
    }
    const std::string target = resolved;
    const std::string name = shown(target);
    const std::string dir = dirOf(target);

    const int kind = Plat_PathKind(target.c_str());
    const char* refused = nullptr;
    if (kind == PLAT_FD_DIRECTORY)
        refused = "this is a folder, not a file: type a file's name after it";
    else if (kind == PLAT_FD_OTHER)
        refused = "this is a device or a pipe, not a regular file";
    else if (kind == PLAT_FD_REGULAR && isTableOrMemo(doc, target.c_str()))
        refused = "this is the table itself or its memo file, which are only ever read";
    if (refused) {
        Util_ErrBoxWhy(P_ERR_TARGET, refused, name.c_str(), kNothingSaved, nullptr);
        return SAVECSV_REFUSED;
    }
    const bool exists = kind == PLAT_FD_REGULAR;
    if (exists && messageBoxRect(RECT(0, 0, 60, 10), mfConfirmation | mfYesButton | mfNoButton,
                                 "%.150s exists. Replace it?", name.c_str()) != kbEnter)
        return SAVECSV_KEPT;
    const char* nothing = exists ? kLeftAsItWas : kNothingSaved;

    std::string fresh;
    const int h = makeTemporary(target, fresh);
    if (h < 0) {
        const int err = errno ? errno : EIO;
        Util_ErrBoxWhy(P_ERR_CREATE, reasonOf(err, dir).c_str(), name.c_str(), nothing, nullptr);
        return SAVECSV_FAILED;
    }
    // A file replaced keeps who may read it: a CSV kept private stays so.
    if (exists) {
        const int mode = Plat_PathMode(target.c_str());
        if (mode >= 0) (void)Plat_FdSetMode(h, mode);
    }

    FILESINK sink(h);
    EXPORTOPTIONS options = SaveCsv_Options(doc);
    PROGRESSBOX box("Save as CSV", ("Saving " + name).c_str(), "records");
    bool cancelled = false;
    options.progress = [&](int32_t done, int32_t total) {
        // A poll may draw the table's window (after a resize), which reads
        // records through the file the export reads: the export finds the
        // file where it left it.
        const long at = P_FilLseek(doc->m_hFile, 0, 1);
        const bool goOn = box.mUpdate(done, total);
        if (at >= 0) P_FilLseek(doc->m_hFile, at, 0);
        cancelled = !goOn;
        return goOn;
    };
    const int rc = Export_Table(*doc, options, sink);

    int err = 0;
    const char* why = nullptr;
    if (rc == EXPORT_OK) {
        PLAINERRORS plain;
        errno = 0;
        if (Plat_FdSync(h) != 0) err = errno ? errno : EIO;
    } else if (rc == EXPORT_STOPPED && !cancelled) {
        err = sink.m_err ? sink.m_err : EIO;
    } else if (rc == EXPORT_READ) {
        why = "a record of the table could not be read";
    } else if (rc == EXPORT_NOMEM) {
        why = "there is not enough memory";
    }
    {
        PLAINERRORS plain;
        errno = 0;
        if (P_FilClose(h) != 0 && rc == EXPORT_OK && !err) err = errno ? errno : EIO;
        if (rc == EXPORT_OK && !err && Plat_Rename(fresh.c_str(), target.c_str()) != 0)
            err = errno ? errno : EIO;
        if (rc != EXPORT_OK || err) Plat_Unlink(fresh.c_str());
    }
    if (cancelled) return SAVECSV_CANCELLED;
    if (err) {
        Util_ErrBoxWhy(P_ERR_WRITE, reasonOf(err, dir).c_str(), name.c_str(), nothing, nullptr);
        return SAVECSV_FAILED;
    }
    if (why) {
        Util_ErrBoxWhy(P_ERR_WRITE, why, name.c_str(), nothing, nullptr);
        return SAVECSV_FAILED;
    }
    return SAVECSV_SAVED;
}

void SaveCsv_Command() {
    DOCWIN* w = nullptr;
    DBFRDRDOC* doc = TableCmd_Current(&w);
    if (!doc) return;
    static char path[FILDLG_PATHMAX];
    P_CopyText(path, sizeof path, SaveCsv_DefaultName(doc).c_str());
    if (!UICDLG::sSaveFile("*.csv", path, "Save as CSV", sizeof path)) return;
    SaveCsv_To(doc, path);
}
