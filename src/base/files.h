// File access and file names of the base layer.
//
// Paths are given in the DOS model (an optional drive letter, backslashes or
// slashes, upper case) or as host paths. Drive C: is the host's root
// directory; A: and B: would be diskette drives and there are none; no other
// letter is a drive. A DOS path is resolved on the host component by
// component: an exact match first, else a case-insensitive match against the
// directory's entries, so C:\DATA\CUSTOMER.DBF opens /data/customer.dbf. A
// name without a drive that exists as given is taken as a host path first.
// Path buffers are sized for the host (P_FIL_MAXPATH), not for DOS.
//
// Handles are host file descriptors; -1 means no file. Files are binary and
// shared (the host's normal behaviour). Device errors that the host reports
// inside these operations go to the critical-error hook (see below).
#pragma once

#include <climits>
#include <cstddef>

enum {
    P_FIL_MAXPATH = PATH_MAX,  // size of every path buffer of this layer
    P_FIL_MAXDRIVE = 3,        // "C:" and its zero
};

// Open modes of P_filOpen (plus P_FIL_QUIET to suppress the error box).
enum {
    P_FIL_RW = 0,       // existing file, read/write (P_ERR_OPEN)
    P_FIL_CREATE = 1,   // new file; fails when one exists (P_ERR_CREATE)
    P_FIL_REPLACE = 2,  // remove any old file, then create (P_ERR_CREATE)
    P_FIL_RW3 = 3,      // existing file, read/write (P_ERR_CREATE)
    P_FIL_RW4 = 4,      // existing file, read/write (P_ERR_OPEN)
    P_FIL_RDONLY = 5,   // existing file, read-only (P_ERR_OPEN)
    P_FIL_QUIET = 8,
};

// ---- plain wrappers: the host call's result, no error box ----
// P_FilOpen takes host open(2) flags (O_RDONLY, O_RDWR|O_CREAT, ...) and
// resolves the path as above.
int P_FilOpen(const char* path, int flags, unsigned permission);
int P_FilRead(int handle, void* buffer, unsigned count);
// Reads count bytes from offset on without moving the handle's position,
// going on after short answers until count or the end of the file: the
// bytes read (fewer only at the end), or -1 with errno when the first read
// fails (a later failure answers what came before it). Safe to call from
// several threads at once, also on one handle. A device error is not passed
// to the critical-error hook, whose dialog belongs to the main thread: the
// caller reports the failure there.
long P_FilPread(int handle, void* buffer, size_t count, long offset);
int P_FilWrite(int handle, const void* buffer, unsigned count);
long P_FilLseek(int handle, long offset, int origin);  // 0 set, 1 cur, 2 end
int P_FilClose(int handle);
int P_FilChsize(int handle, long size);
int P_filRemove(const char* path);
// Length of an open file in bytes, or -1.
long P_FilLength(int handle);

// ---- reporting operations ----
// Opens in one of the modes above; -1 after reporting (P_ERR_CREATE or
// P_ERR_OPEN with the path's shown name as message and the reason in words:
// the host's text of the failure, or what kind of file is refused) unless
// P_FIL_QUIET is set. errno tells the failure either way.
int P_filOpen(const char* path, int mode);
// 0 locked (or no lock support on the file system); -2 held by another
// process and wait == 0; -1 after reporting P_ERR_LOCK ("errno", number), which a
// negative offset or length gets (EINVAL) at once. With wait the call sleeps
// until the next second between attempts, without limit.
int P_FilLock(int handle, long offset, long length, int wait);
// 0 unlocked (or no lock support); -1 after reporting P_ERR_UNLOCK (also for a
// negative offset or length).
int P_filUnlock(int handle, long offset, long length);
// Creates a new temporary file in the current directory: name (at least 9
// bytes) holds a two-character prefix; the rest is filled with digits.
// Answers the handle, or -1 after reporting P_ERR_CREATE "Temporary
// Working File Create".
int P_filTmpCreate(char* name);

// ---- name and path operations (no reports) ----
void P_filNameFull(char* dest, const char* name, const char* ext);
void P_filNamePart(char* dest, const char* path, int keepPath, int keepExt);
int P_filNameChar(char c);
void squeeze(char* dir);
// spec must hold P_FIL_MAXPATH bytes.
void P_filExpandFspec(char* spec);
int P_filQryDriveValid(char letter);
int P_filQryDirValid(const char* path);
int P_filQryPathValid(const char* path);
int P_filQryFilenameValid(const char* path);
// buf must hold P_FIL_MAXPATH bytes: "C:\" + the working directory with
// backslashes and a closing backslash, upper case.
void P_filQryCurDir(char* buf);
int P_filQryIsWild(const char* path);

// Splitting and joining a path (drive with colon, directory with trailing
// separator, base name, extension with its dot). Each part buffer holds
// P_FIL_MAXPATH bytes (the drive P_FIL_MAXDRIVE); null parts are skipped.
// P_filSplit answers the flags below.
enum {
    P_FIL_WILDCARDS = 0x01,
    P_FIL_EXTENSION = 0x02,
    P_FIL_FILENAME = 0x04,
    P_FIL_DIRECTORY = 0x08,
    P_FIL_DRIVE = 0x10,
};
int P_filSplit(const char* path, char* drive, char* dir, char* name, char* ext);
void P_filMerge(char* path, const char* drive, const char* dir, const char* name, const char* ext);

// Resolves a DOS or host path to the host path it names (for code that must
// call the host directly, e.g. directory listings). forCreate: the last
// component need not exist. Answers 0, or -1 when no such path can exist.
int P_filHostPath(const char* path, char* out, unsigned outSize, int forCreate);

// path made independent of the working directory, for a file that is
// opened again later (the working directory moves with the file dialog): a
// relative path gets the working directory in front ("C:NAME" after its
// drive), any other, a mapped name included, is copied. When the working
// directory cannot be had, path is copied too. out holds cap bytes.
void P_filAbsolute(const char* path, char* out, unsigned cap);

// The name of path as the user reads it (in titles, boxes and reports):
// the host's name, in its real case, with '/' between directories. A path
// that resolves (its last component need not exist) is the resolved host
// path; any other loses its drive "C:" (the root) and has its backslashes
// turned into slashes. A relative path stays relative. out holds cap bytes.
void P_filShownName(const char* path, char* out, unsigned cap);

// ---- critical errors ----
// A device error inside a file operation calls the hook with the DOS
// critical-error code (P_CRIT_ codes) and acts on its answer (P_CRIT_RETRY
// and so on). The default hook answers P_CRIT_FAIL.
enum {
    P_CRIT_WRITE_PROTECTED = 0,  // a write to a read-only file system
    P_CRIT_NOT_READY = 2,        // no medium, or no such device
    P_CRIT_WRITE_FAULT = 10,     // an I/O error in a write, or a full disk
    P_CRIT_READ_FAULT = 11,      // an I/O error in a read
    P_CRIT_GENERAL = 12,         // an I/O error in any other operation
    P_CRIT_LAST = 15,            // the highest code with a message
};
enum {
    P_CRIT_RETRY = 1,  // repeat the operation
    P_CRIT_ABORT = 2,  // end the program (status 255)
    P_CRIT_FAIL = 3,   // fail the call: its caller reports as usual
};
typedef int (*P_CRITERRFN)(int dosCode);
P_CRITERRFN P_SetCritErrHook(P_CRITERRFN fn);  // null: the default

// ---- test seam ----
// Makes the nth call (1 = the next one) of an operation fail with the given
// errno, counting from this call; P_FOP_ANY counts every operation. Opens
// count as P_FOP_OPEN (P_filOpen, P_FilOpen), reads as P_FOP_READ, writes and
// P_FilChsize as P_FOP_WRITE, P_FilLseek as P_FOP_SEEK, P_FilPread as
// P_FOP_READ. One call fails; the failure goes through the critical-error
// hook like a host error would (not for P_FilPread, which has none). The
// count is shared by every thread: with readers on several threads, which
// of their calls is the nth depends on how they run.
enum { P_FOP_OPEN, P_FOP_READ, P_FOP_WRITE, P_FOP_SEEK, P_FOP_ANY };
void P_TestFailFileOp(int op, int nth, int err);
// Makes every read (P_FilRead, P_FilPread) whose bytes cover the file
// offset `offset` fail with err, as a bad sector would, whichever thread
// reads it and however often (reads before or after that byte succeed; a
// P_FilRead from the current position is told by it). A negative offset
// ends it; P_TestFileReset too.
void P_TestFailFileOffset(long offset, int err);
// Opens of name (compared without regard to ASCII case, as DOS names are)
// reach hostPath instead of the resolved path: a test hands the readers a
// file that lives in memory (a memfd under /proc/self/fd/N) under a table's
// name. An empty hostPath makes every open of name fail with ENOENT; a null
// one removes the mapping.
void P_TestMapFile(const char* name, const char* hostPath);
// Ends the planned failure and removes every mapping.
void P_TestFileReset();
