// Fuzz target of the table reader: the input is a table file, optionally
// followed by the marker "\nDBT\n" and the bytes of its memo file. It opens
// the table and reads every record, field, typed value and memo, through
// buffers of several sizes.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/errbox.h"
#include "data/conv.h"
#include "data/dbfrdr.h"
#include "data/memo.h"

namespace {

// Reports are expected here; none may end the program.
int QuietErrBox(int, const char*, const char*, const char*) { return 0; }

// The folder of the two files, removed when the fuzzer ends.
struct WorkDir {
    std::string path;
    ~WorkDir() {
        if (path.empty()) return;
        ::unlink((path + "/t.dbf").c_str());
        ::unlink((path + "/t.dbt").c_str());
        ::rmdir(path.c_str());
    }
};

const std::string& Dir() {
    static WorkDir dir;
    if (dir.path.empty()) {
        std::string t = (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
        t += "/tavo-fuzz-XXXXXX";
        if (!::mkdtemp(t.data())) std::abort();
        dir.path = t;
    }
    return dir.path;
}

void Put(const std::string& path, const uint8_t* p, size_t n) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) std::abort();
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w <= 0) std::abort();
        p += w;
        n -= size_t(w);
    }
    ::close(fd);
}

void Sink(const void* p, size_t n) {
    static volatile unsigned char acc;
    const unsigned char* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) acc = acc + b[i];
}

void Fields(DBFRDR& r, int32_t rec) {
    if (r.mRecLoad(rec) != 0) return;
    r.mRecQryDeleted();
    for (int f = 0; f < r.m_NumFields; ++f) {
        const char* s = r.mFieldstr(f);
        if (!s) std::abort();
        Sink(s, std::strlen(s));
        Sink(r.mFieldptr(f), size_t(r.mFieldwidth(f)));
        char small[5];
        r.mFieldncpy(f, small, sizeof small);
        r.mFieldchar(f);
        r.mFieldtrue(f);
        r.mFieldint(f);
        r.mFieldlong(f);
        const double v = r.mFielddouble(f);
        Sink(&v, sizeof v);
        Sink(Conv_dtoa(v, r.mFieldwidth(f), r.mFielddecimals(f)), 1);
        Sink(Conv_dt_format(s, "DD MMMMMMMMMMM CCYY"), 1);
        Sink(Conv_dt_unformat(s, "DD MMM YY"), 1);
        double day;
        if (Conv_dt_julian(s, &day) == 0) {
            char back[9];
            Conv_dt_str(back, day);
        }
        if (r.mFieldtype(f) == 'M') {
            Memo_exist(&r, f);
            for (int len : {1, 7, 9, 100, 3000}) {
                char* buf = new char[size_t(len)];
                const int n = r.mMemoRead(f, rec, buf, len);
                if (n >= len) std::abort();
                if (n > 0) Sink(buf, size_t(n));
                delete[] buf;
            }
            char plain[600];
            Memo__read(&r, f, rec, plain, sizeof plain);
        }
    }
    // Replacing values touches the record buffer only.
    for (int f = 0; f < r.m_NumFields; ++f) {
        const double x = -12.345;
        const int16_t yes = 1;
        const char t = r.mFieldtype(f);
        r.mFieldreplace(f, t == 'N' || t == 'F' ? static_cast<const void*>(&x)
                           : t == 'L'           ? static_cast<const void*>(&yes)
                                                : static_cast<const void*>("19930415"));
        r.mFieldRef(r.mFieldname(f));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    P_SetErrBoxHook(QuietErrBox);
    static const char kMarker[] = "\nDBT\n";
    const void* m = ::memmem(data, size, kMarker, sizeof kMarker - 1);
    const size_t dbfLen = m ? size_t(static_cast<const uint8_t*>(m) - data) : size;
    const std::string base = Dir() + "/t";
    Put(base + ".dbf", data, dbfLen);
    if (m)
        Put(base + ".dbt", data + dbfLen + sizeof kMarker - 1, size - dbfLen - (sizeof kMarker - 1));
    else
        ::unlink((base + ".dbt").c_str());

    DBFRDR r;
    if (r.mOpen(base.c_str(), P_FIL_RDONLY) == 1) {
        FLDENUM e;
        for (int i = 0; r.mFldenumGoto(&e, i); ++i) e.mRenderWid();
        for (uint32_t i = 0; i < r.mCnt() && i < 300; ++i) Fields(r, r.mItem(i));
        // Deleted records and the edges of the file too.
        const int32_t count = r.mRecCount();
        for (int32_t rec : {0, 1, count - 1, count, -1}) Fields(r, rec);
    }
    return 0;
}
