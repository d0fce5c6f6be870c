// Fuzz target of the table reader: the input is a table file, optionally
// followed by the marker "\nDBT\n" and the bytes of its memo file. Both live
// in memory (memfds the file functions open under the names T.DBF and
// T.DBT, the memo also as T.FPT, so that FoxPro tables read it in their
// form). It opens the table as the viewer does (header, descriptors, the
// selection build), then loads records and reads their fields through every
// conversion and their memos through buffers of several sizes.
#include <sys/mman.h>
#include <unistd.h>

#include "must.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/errbox.h"
#include "base/files.h"
#include "data/conv.h"
#include "data/dbfrdr.h"
#include "data/memo.h"

namespace {

// Reports are expected here; none may end the program.
int QuietErrBox(int, const char*, const char*, const char*) { return 0; }

// A file in memory, filled anew for each input; the readers open it again
// through its /proc/self/fd name, so each open has its own file position.
struct MemFile {
    int fd = -1;
    std::string path;
    explicit MemFile(const char* name) {
        fd = ::memfd_create(name, MFD_CLOEXEC);
        MUST(fd >= 0);
        path = "/proc/self/fd/" + std::to_string(fd);
    }
    void Fill(const uint8_t* p, size_t n) const {
        MUST(::ftruncate(fd, 0) == 0);
        for (off_t at = 0; n > 0;) {
            const ssize_t w = ::pwrite(fd, p, n, at);
            MUST(w > 0);
            p += w;
            at += w;
            n -= size_t(w);
        }
    }
};

// Touches n bytes at p, so that reading them must be allowed (the sanitizer
// checks the whole range). A copy and not a loop: the fuzzer traces every
// comparison of the code it builds, and a loop over each byte handed out
// would cost more than the reading itself.
void Sink(const void* p, size_t n) {
    if (!p || n == 0) return;
    static unsigned char s_sink[1 << 16];
    std::memcpy(s_sink, p, n < sizeof s_sink ? n : sizeof s_sink);
}

// Memo fields each input reads, every buffer size: each read loads the
// record again and takes a lock, the costliest visit of all.
constexpr int kMemoVisits = 2;

// Every conversion and memo read of one field of the loaded record rec.
// Text goes through the date conversions only from date and character
// fields, as the viewer's date columns and dialogs take them.
void Field(DBFRDR& r, int32_t rec, int f, int* memoBudget) {
    const char* s = r.mFieldstr(f);
    MUST(s);
    Sink(s, std::strlen(s));
    Sink(r.mFieldptr(f), size_t(r.mFieldwidth(f)));
    char small[5];
    r.mFieldncpy(f, small, sizeof small);
    r.mFieldchar(f);
    r.mFieldtrue(f);
    // The shown text of every type (binary numbers, dates, nulls, varchar
    // lengths, code page decoding) never needs more characters than the
    // columns its field is given.
    {
        std::u32string shown, name;
        MUST(r.mFieldShown(f, shown) == int(shown.size()));
        // (System fields, which are never shown, are given no columns.)
        MUST(r.mFieldCells(f) == 0 || shown.size() <= size_t(r.mFieldCells(f)));
        r.mFieldNameShown(f, name);
        Sink(shown.data(), shown.size() * sizeof(char32_t));
        int32_t day = 0, ms = 0;
        r.mFieldDateTime(f, &day, &ms);
        MUST(ms >= 0 && ms < 86400000);
        const int64_t units = r.mFieldCurrency(f);
        Sink(&units, sizeof units);
        r.mFieldIsNull(f);
    }
    r.mFieldint(f);
    r.mFieldlong(f);
    const double v = r.mFielddouble(f);
    Sink(&v, sizeof v);
    Sink(Conv_dtoa(v, r.mFieldwidth(f), r.mFielddecimals(f)), 1);
    const char type = r.mFieldtype(f);
    if (type == 'D' || type == 'C') {
        Sink(Conv_dt_format(s, "DD MMMMMMMMMMM CCYY"), 1);
        Sink(Conv_dt_unformat(s, "DD MMM YY"), 1);
        double day;
        if (Conv_dt_julian(s, &day) == 0) {
            char back[9];
            Conv_dt_str(back, day);
        }
    }
    if (Memo_isMemoField(&r, f) && *memoBudget > 0) {
        --*memoBudget;
        // The reader of every dialect, whole and with a limit shorter than a
        // block header: what it hands out is what it answers.
        for (size_t limit : {size_t(SIZE_MAX), size_t(5)}) {
            std::string text;
            MEMOINFO info;
            const int n = r.mMemoText(f, rec, text, limit, &info);
            MUST(n < 0 ? text.empty() && Memo_marker(n) : size_t(n) == text.size() && size_t(n) <= limit);
            MUST(n < 0 || info.length >= n);
            Sink(text.data(), text.size());
        }
        if (type != 'M') return;
        Memo_exist(&r, f);
        // Buffers shorter than a marked block's header, as long as it (the
        // one a text offset of 0 overran), just longer, and longer than a
        // block: each size has its own path.
        for (int len : {1, 7, 8, 9, 100, 3000}) {
            char* buf = new char[size_t(len)];
            const int n = r.mMemoRead(f, rec, buf, len);
            MUST(n < len);
            if (n > 0) Sink(buf, size_t(n));
            delete[] buf;
        }
        char plain[600];
        Memo__read(&r, f, rec, plain, sizeof plain);
    }
}

// Field visits each input may make: a table of many fields or records
// shows little new after the first few dozen, and each input must stay
// quick for the fuzzer to try many (thousands a second).
constexpr int kFieldVisits = 24;
constexpr int kFieldsPerRecord = 8;

// Loads record rec and visits up to kFieldsPerRecord of its fields, from
// field *next on (round the table, so that records visited one after the
// other cover a wide table between them).
struct Budget {
    int next = 0;  // the field the next record's visit starts at
    int fields = kFieldVisits;
    int memos = kMemoVisits;
};

void Fields(DBFRDR& r, int32_t rec, Budget* b) {
    if (r.mRecLoad(rec) != 0 || r.m_NumFields <= 0) return;
    r.mRecQryDeleted();
    const int n = r.m_NumFields;
    for (int k = 0; k < kFieldsPerRecord && k < n && b->fields > 0; ++k, --b->fields) {
        const int f = (b->next + k) % n;
        Field(r, rec, f, &b->memos);
        // Replacing values touches the record buffer only.
        const double x = -12.345;
        const int16_t yes = 1;
        const char t = r.mFieldtype(f);
        r.mFieldreplace(f, t == 'N' || t == 'F' ? static_cast<const void*>(&x)
                           : t == 'L'           ? static_cast<const void*>(&yes)
                                                : static_cast<const void*>("19930415"));
        r.mFieldRef(r.mFieldname(f));
    }
    b->next = (b->next + kFieldsPerRecord) % n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    P_SetErrBoxHook(QuietErrBox);
    static const char kMarker[] = "\nDBT\n";
    const void* m = ::memmem(data, size, kMarker, sizeof kMarker - 1);
    const size_t dbfLen = m ? size_t(static_cast<const uint8_t*>(m) - data) : size;
    // The table and its memo file are T.DBF and T.DBT (or T.FPT) to the
    // readers (the memo header names its table "T"), both in memory; there
    // is never a code page file T.CPG (looking for one on disk would search
    // the working directory for each input).
    static const MemFile table("T.DBF"), memo("T.DBT");
    P_TestMapFile("T.CPG", "");
    table.Fill(data, dbfLen);
    P_TestMapFile("T.DBF", table.path.c_str());
    if (m) {
        memo.Fill(data + dbfLen + sizeof kMarker - 1, size - dbfLen - (sizeof kMarker - 1));
        P_TestMapFile("T.DBT", memo.path.c_str());
        P_TestMapFile("T.FPT", memo.path.c_str());
    } else {
        P_TestMapFile("T.DBT", "");
        P_TestMapFile("T.FPT", "");
    }

    // The selection is built in blocks of 64 bytes to 4 KB, by the input's
    // length: records cut by a block's end come up often, and no input pays
    // for the megabyte the viewer reads at once.
    DBFRDR::s_BuildBlockBytes = uint32_t(64 * (1 + size % 64));

    DBFRDR r;
    if (r.mOpen("T", P_FIL_RDONLY) == 1) {
        FLDENUM e;
        for (int i = 0; r.mFldenumGoto(&e, i); ++i) e.mRenderWid();
        // The first records of the selection and its last, as a window on
        // the table shows them; then deleted records and the edges of the
        // file.
        Budget b;
        for (uint32_t i = 0; i < r.mCnt() && i < 4; ++i) Fields(r, r.mItem(i), &b);
        if (r.mCnt() > 4) Fields(r, r.mItem(r.mCnt() - 1), &b);
        const int32_t count = r.mRecCount();
        for (int32_t rec : {0, 1, count - 1, count, -1}) Fields(r, rec, &b);
    }

    // For one input in four, once more with a device error at one call of
    // the file functions (the Nth, by the input's length): the failure
    // paths of the open, the selection build and the reads of a record and
    // its memo must hold up. (Every input would slow the fuzzer by a third.)
    if (size % 4 == 0) {
        P_TestFailFileOp(P_FOP_ANY, int(1 + size / 4 % 13), EIO);
        DBFRDR again;
        if (again.mOpen("T", P_FIL_RDONLY) == 1 && again.mCnt() > 0) {
            Budget b;
            b.fields = kFieldsPerRecord;
            b.memos = 1;
            Fields(again, again.mItem(0), &b);
        }
        P_TestFailFileOp(P_FOP_ANY, 0, 0);  // nothing planned; the mappings stay
    }
    return 0;
}
