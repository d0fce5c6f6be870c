// Tests of the DOS file-name operations: completing, cutting, squeezing and
// expanding names, and the validity queries.
#include "file_fixture.h"

#include <cstring>
#include <sys/stat.h>

namespace {
// The helpers return a std::string, so EXPECT_EQ compares contents and not pointers. The copy is
// made before the local buffer goes away.
std::string full(const char* name, const char* ext) {
    char d[P_FIL_MAXPATH];
    P_filNameFull(d, name, ext);
    return d;
}
std::string part(const char* path, int keepPath, int keepExt) {
    char d[P_FIL_MAXPATH];
    P_filNamePart(d, path, keepPath, keepExt);
    return d;
}
// squeeze works in place, so a literal must first be copied to writable memory. strcpy checks no
// bound: inputs have to fit P_FIL_MAXPATH with their terminator.
std::string squeezed(const char* dir) {
    char d[P_FIL_MAXPATH];
    std::strcpy(d, dir);
    squeeze(d);
    return d;
}
}  // namespace

TEST(NamesTest, NameFullAddsTheDefaultExtension) {
    // Only a dot in the last component counts as an extension, so dir.x\name still gets .DBT,
    // while a bare final dot as in "name." already counts and nothing is added. Trailing blanks go
    // before the extension is joined, and ext may come with or without its dot.
    struct Case {
        const char* name;
        const char* ext;
        const char* want;
    } cases[] = {
        {"customer", ".DBF", "CUSTOMER.DBF"},
        {"cust.old", ".DBF", "CUST.OLD"},
        {"dir.x\\name", "DBT", "DIR.X\\NAME.DBT"},
        {"dir.x/name", "DBT", "DIR.X/NAME.DBT"},
        {"name.", ".DBF", "NAME."},
        {"abc   ", ".DBF", "ABC.DBF"},
        {"   ", ".DBF", ".DBF"},
        {"", "DBF", ".DBF"},
    };
    for (const Case& c : cases) EXPECT_EQ(full(c.name, c.ext), c.want) << c.name;
    // Host paths are not cut to the DOS limit of 64 characters.
    std::string longName(200, 'a');
    // The result has 204 characters, so the buffer in full() must hold at least 205.
    EXPECT_EQ(full(longName.c_str(), ".DBF"), std::string(200, 'A') + ".DBF");
}

TEST(NamesTest, NamePartCutsPathAndExtension) {
    // Without the path, the name is cut to eight characters: LONGFILENAME gives LONGFILE. The
    // extension starts at the last dot, so a.b.c gives a.b. With the path kept, that dot may lie
    // in a directory, as C:\DIR.X\NAME gives C:\DIR.
    struct Case {
        const char* path;
        int keepPath, keepExt;
        const char* want;
    } cases[] = {
        {"C:\\DATA\\CUSTOMER.DBF", 0, 0, "CUSTOMER"},
        {"C:\\DATA\\LONGFILENAME.DBF", 0, 0, "LONGFILE"},
        {"C:\\DATA\\CUSTOMER.DBF", 1, 0, "C:\\DATA\\CUSTOMER"},
        {"C:\\DATA\\CUSTOMER.DBF", 0, 1, "CUSTOMER.DBF"},
        {"C:\\DATA\\CUSTOMER.DBF", 1, 1, "C:\\DATA\\CUSTOMER.DBF"},
        {"A:NAME", 0, 0, "NAME"},
        {"ABCDEFGHIJK", 0, 0, "ABCDEFGH"},
        {"C:\\DIR.X\\NAME", 1, 0, "C:\\DIR"},
        {"/home/u/a.b.c", 0, 0, "a.b"},
        {"NAME  .DBF", 0, 0, "NAME"},
        {"", 0, 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(part(c.path, c.keepPath, c.keepExt), c.want) << c.path << " " << c.keepPath << c.keepExt;
    }
    // dest may be the path's own buffer.
    char buf[64] = "C:\\DATA\\CUSTOMER.DBF";
    // CUSTOMER moves from offset 8 to offset 0 of the same buffer, so this fails if dest is
    // cleared or overwritten before the name has been read.
    P_filNamePart(buf, buf, 0, 0);
    EXPECT_STREQ(buf, "CUSTOMER");
}

TEST(NamesTest, NameCharAndWildcards) {
    // Looping over a std::string leaves out the terminating null that a loop over the bare literal
    // would also test.
    for (char c : std::string("AZaz09.:\\_")) EXPECT_EQ(P_filNameChar(c), 1) << c;
    for (char c : std::string(" /*?-;\t")) EXPECT_EQ(P_filNameChar(c), 0) << c;
    // Where char is signed this value is negative, so a table lookup indexed by the plain char
    // would read outside the table.
    EXPECT_EQ(P_filNameChar(static_cast<char>(0xC4)), 0);
    EXPECT_EQ(P_filQryIsWild("*.DBF"), 1);
    EXPECT_EQ(P_filQryIsWild("A?.DBF"), 1);
    EXPECT_EQ(P_filQryIsWild("A.DBF"), 0);
}

TEST(NamesTest, SqueezeRemovesParentComponents) {
    struct Case {
        const char* in;
        const char* want;
    } cases[] = {
        {"\\DATA\\..\\X\\", "\\X\\"},
        {"\\..\\X\\", "\\X\\"},
        {"\\A\\B\\..\\..\\C\\", "\\C\\"},
        {"\\A\\.\\B\\", "\\A\\.\\B\\"},
        {"\\A\\B\\..", "\\A\\"},
        {"\\A/B/../C/", "\\A/C/"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(squeezed(c.in), c.want) << c.in;
}

TEST(NamesTest, SplitAndMergeAreInverse) {
    char drive[P_FIL_MAXDRIVE], dir[P_FIL_MAXPATH], name[P_FIL_MAXPATH], ext[P_FIL_MAXPATH];
    // Each piece keeps its own punctuation (colon, closing backslash, dot), which is why merging
    // the four gives back the input exactly.
    int f = P_filSplit("C:\\DATA\\CUST*.DBF", drive, dir, name, ext);
    EXPECT_STREQ(drive, "C:");
    EXPECT_STREQ(dir, "\\DATA\\");
    EXPECT_STREQ(name, "CUST*");
    EXPECT_STREQ(ext, ".DBF");
    EXPECT_EQ(f, P_FIL_DRIVE | P_FIL_DIRECTORY | P_FIL_FILENAME | P_FIL_EXTENSION | P_FIL_WILDCARDS);
    char back[P_FIL_MAXPATH];
    P_filMerge(back, drive, dir, name, ext);
    EXPECT_STREQ(back, "C:\\DATA\\CUST*.DBF");

    // The dots of .. are neither a name nor an extension; it counts as a directory alone.
    EXPECT_EQ(P_filSplit("..", drive, dir, name, ext), P_FIL_DIRECTORY);
    EXPECT_STREQ(dir, "..");
    // Null is accepted for pieces the caller does not want.
    EXPECT_EQ(P_filSplit("x", nullptr, nullptr, name, nullptr), P_FIL_FILENAME);
    // Missing punctuation is supplied, but no leading backslash: DATA stays relative to the
    // drive's current directory.
    P_filMerge(back, "C", "DATA", "X", "DBF");
    EXPECT_STREQ(back, "C:DATA\\X.DBF");
}

using PathQueryTest = TempDirTest;

TEST_F(PathQueryTest, ExpandFspecGivesAbsoluteUpperCasePaths) {
    std::string cur = dosDir();
    std::string parent = cur.substr(0, cur.rfind('\\'));
    // A drive without a backslash means its current directory, so c:x lands under cur. For D: the
    // relative path starts at the root instead, and .. at a root stays there.
    struct Case {
        const char* in;
        std::string want;
    } cases[] = {
        {"*.dbf", cur + "\\*.DBF"},
        {"..\\x.dbf", parent + "\\X.DBF"},
        {"sub\\x.dbf", cur + "\\SUB\\X.DBF"},
        {"sub/deeper/x.dbf", cur + "\\SUB\\DEEPER\\X.DBF"},
        {"c:", cur + "\\"},
        {"c:x", cur + "\\X"},
        {"\\..\\..\\x", "C:\\X"},
        {"/usr/share/t.dbf", "C:\\USR\\SHARE\\T.DBF"},
        {"d:rel\\y", "D:\\REL\\Y"},
    };
    for (const Case& c : cases) {
        char spec[P_FIL_MAXPATH];
        // The expansion overwrites its argument with a longer path, so spec needs the full
        // P_FIL_MAXPATH and not just room for the input.
        std::strcpy(spec, c.in);
        P_filExpandFspec(spec);
        EXPECT_EQ(std::string(spec), c.want) << c.in;
    }
}

TEST_F(PathQueryTest, CurDirFollowsTheWorkingDirectory) {
    char buf[P_FIL_MAXPATH];
    P_filQryCurDir(buf);
    EXPECT_EQ(std::string(buf), dosDir() + "\\");
    ASSERT_EQ(chdir("/"), 0);
    P_filQryCurDir(buf);
    // The root already ends in a backslash, and no second one may be added.
    EXPECT_STREQ(buf, "C:\\");
    char spec[P_FIL_MAXPATH] = "a.dbf";
    P_filExpandFspec(spec);
    EXPECT_STREQ(spec, "C:\\A.DBF");
}

TEST_F(PathQueryTest, DriveDirectoryPathAndFileNameValidity) {
    struct DriveCase {
        char letter;
        int valid;
    } drives[] = {{'C', 1}, {'c', 0}, {'A', 0}, {'B', 0}, {'D', 0}, {'Z', 0}, {'1', 0}};
    for (const DriveCase& d : drives) EXPECT_EQ(P_filQryDriveValid(d.letter) != 0, d.valid != 0) << d.letter;

    ASSERT_EQ(::mkdir("data", 0755), 0);
    makeFile("plain.dbf", "");
    std::string data = dosDir() + "\\DATA";
    EXPECT_EQ(P_filQryDirValid(data.c_str()), 1);
    EXPECT_EQ(P_filQryDirValid("data"), 1);
    // The directory is looked up as an entry that may match a wildcard; DA* finds DATA.
    EXPECT_EQ(P_filQryDirValid((dosDir() + "\\DA*").c_str()), 1);
    EXPECT_EQ(P_filQryDirValid("plain.dbf"), 0);
    EXPECT_EQ(P_filQryDirValid("missing"), 0);
    EXPECT_EQ(P_filQryDirValid("C:\\"), 0);  // a root has no entry

    // Unlike P_filQryDirValid, this query accepts a root. Only zero or nonzero is checked, so the
    // exact value is left open.
    EXPECT_NE(P_filQryPathValid("C:\\"), 0);
    EXPECT_NE(P_filQryPathValid((data + "\\").c_str()), 0);
    EXPECT_NE(P_filQryPathValid("data"), 0);
    EXPECT_EQ(P_filQryPathValid("D:\\"), 0);
    EXPECT_EQ(P_filQryPathValid("nothere\\"), 0);

    // The file itself need not exist, but its directory must: data\x.dbf passes because of the
    // mkdir above, nodir\x.dbf does not. Wildcards are allowed.
    struct NameCase {
        const char* path;
        int valid;
    } names[] = {
        {"x.dbf", 1},  {"*.dbf", 1},       {"a;b.dbf", 0},      {"a b.dbf", 0}, {"ab.d[f", 0},
        {"ab.d+f", 0}, {"data\\x.dbf", 1}, {"nodir\\x.dbf", 0}, {"x", 1},       {"a\"b", 0},
    };
    for (const NameCase& n : names) EXPECT_EQ(P_filQryFilenameValid(n.path), n.valid) << n.path;
}
