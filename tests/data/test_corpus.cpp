// Opens every table of the shared corpus and compares what the reader finds
// with the expectations beside each table: header, fields, record count,
// live records, every field text, and the memo texts.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/memo.h"
#include "data_test_util.h"
#include "support/corpus.h"
#include "support/json.h"

using namespace tavo_test;
namespace fs = std::filesystem;

namespace {

std::vector<fs::path> Tables(const std::string& dir) {
    std::vector<fs::path> v;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(dir, ec))
        if (e.path().extension() == ".dbf") v.push_back(e.path());
    std::sort(v.begin(), v.end());
    return v;
}

fs::path Beside(const fs::path& table, const char* suffix) {
    fs::path p = table;
    p.replace_extension();
    return p.string() + suffix;
}

// Compares one table with NAME.expect.json.
void CheckTable(const fs::path& table) {
    SCOPED_TRACE(table.string());
    Json want;
    std::string why;
    ASSERT_TRUE(Json::parseFile(Beside(table, ".expect.json"), &want, &why)) << why;

    ErrRecorder err;
    DBFRDR r;
    const int opened = r.mOpen(table.c_str(), P_FIL_RDONLY);
    ASSERT_EQ(opened == 1, want["open"].boolean());
    if (!opened) {
        if (want["error"].isNull()) {
            EXPECT_TRUE(err.reports().empty());
        } else {
            EXPECT_EQ(err.codes(), std::vector<int>{int(want["error"].integer())});
        }
        EXPECT_EQ(r.m_NumFields, 0);
        EXPECT_EQ(r.m_hFile, -1);
        EXPECT_EQ(want["lines"].integer(), 0);
        return;
    }
    EXPECT_TRUE(err.reports().empty());
    EXPECT_EQ(r.m_Hdr.version, want["version"].integer());
    EXPECT_EQ(r.m_Hdr.hdrLen, want["header_length"].integer());
    EXPECT_EQ(r.m_RecLen, want["record_length"].integer());
    EXPECT_EQ(r.mRecCount(), want["record_count"].integer());

    const Json& fields = want["fields"];
    ASSERT_EQ(size_t(r.m_NumFields), fields.size());
    for (size_t i = 0; i < fields.size(); ++i) {
        const Json& f = fields[i];
        SCOPED_TRACE(f[0].str());
        EXPECT_EQ(r.mFieldname(int(i)), f[0].str());
        EXPECT_EQ(std::string(1, r.mFieldtype(int(i))), f[1].str());
        EXPECT_EQ(r.mFieldwidth(int(i)), f[2].integer());
        EXPECT_EQ(r.mFielddecimals(int(i)), f[3].integer());
        EXPECT_EQ(r.m_pFields[i].offset, f[4].integer());
    }

    const Json& live = want["live"];
    ASSERT_EQ(r.mCnt(), live.size());
    for (size_t i = 0; i < live.size(); ++i) {
        ASSERT_EQ(r.mItem(uint32_t(i)), live[i].integer()) << "row " << i;
    }
    if (want.has("deleted")) {
        EXPECT_EQ(int64_t(r.mRecCount()) - int64_t(live.size()), want["deleted"].integer());
    }
    EXPECT_EQ(int64_t(r.mCnt()), want["lines"].integer());

    const Json& rows = want["rows"];
    ASSERT_EQ(rows.size(), live.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        ASSERT_EQ(r.mRecLoad(r.mItem(uint32_t(i))), 0);
        EXPECT_EQ(r.mRecQryDeleted(), 0);
        for (size_t f = 0; f < fields.size(); ++f) {
            std::string text;
            ASSERT_TRUE(rows[i][f].latin1(&text));
            const std::string got(r.mFieldptr(int(f)), size_t(r.mFieldwidth(int(f))));
            ASSERT_EQ(got, text) << "row " << i << " field " << f;
            ASSERT_EQ(std::string(r.mFieldstr(int(f))), text.substr(0, 256));
            // The shown text: the independent reader's latin-1 values where
            // the table's code page is CP1252 (its driver byte 0x57 or 0x03;
            // the corpus holds none of the bytes where the two differ), and
            // ASCII text as it is in any code page.
            std::u32string shown;
            r.mFieldShown(int(f), shown);
            const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
            if (ascii || std::string(r.m_CodePage.mName()) == "CP1252") {
                ASSERT_EQ(Utf8Of(shown), rows[i][f].str()) << "row " << i << " field " << f;
            }
        }
    }

    // The document shows the first 40 fields, each as wide as the wider of
    // its name and its width, plus one blank column.
    int shown = 0;
    int64_t width = 0;
    FLDENUM e;
    while (r.mFldenumGoto(&e, shown)) {
        width += e.mRenderWid() + 1;
        ++shown;
    }
    EXPECT_EQ(shown, want["shown_fields"].integer());
    EXPECT_EQ(width, want["document_width"].integer());
}

// A table of the memo corpus opened in r, with its memo texts by record
// number as the independent reader gives them and the number of its memo
// field.
void OpenMemoTable(const fs::path& t, DBFRDR& r, Json& memos, int& memoField) {
    std::string why;
    ASSERT_TRUE(Json::parseFile(Beside(t, ".memo.json"), &memos, &why)) << why;
    ASSERT_EQ(r.mOpen(t.c_str(), P_FIL_RDONLY), 1);
    memoField = -1;
    for (int f = 0; f < r.m_NumFields; ++f)
        if (r.mFieldtype(f) == 'M') memoField = f;
    ASSERT_GE(memoField, 0);
}

TEST(Corpus, RealTablesReadAsExpected) {
    TAVO_NEED_CORPUS("real");
    const std::string dir = CorpusPath("real");
    const auto tables = Tables(dir);
    if (tables.empty()) GTEST_SKIP() << "no corpus tables in " << dir;
    for (const fs::path& t : tables) CheckTable(t);
}

TEST(Corpus, MemoTablesAndTheirMemoTexts) {
    TAVO_NEED_CORPUS("memo");
    const std::string dir = CorpusPath("memo");
    const auto tables = Tables(dir);
    if (tables.empty()) GTEST_SKIP() << "no corpus tables in " << dir;
    for (const fs::path& t : tables) {
        CheckTable(t);
        SCOPED_TRACE(t.string());
        ErrRecorder err;
        DBFRDR r;
        Json memos;
        int memoField = -1;
        ASSERT_NO_FATAL_FAILURE(OpenMemoTable(t, r, memos, memoField));

        // The checked variant reads the memo file when its header names the
        // table; a plain memo file is refused with 620 and read with the
        // plain variant.
        std::vector<char> buf(33000);
        bool plain = false;
        for (const auto& [key, text] : memos.members()) {
            SCOPED_TRACE("record " + key);
            const int32_t rec = int32_t(std::stol(key));
            err.clear();
            int n = plain ? Memo__read(&r, memoField, rec, buf.data(), int(buf.size()))
                          : r.mMemoRead(memoField, rec, buf.data(), int(buf.size()));
            if (!plain && n == -1 && err.codes() == std::vector<int>{P_ERR_MEMO_FOREIGN}) {
                plain = true;
                err.clear();
                n = Memo__read(&r, memoField, rec, buf.data(), int(buf.size()));
            }
            ASSERT_TRUE(err.reports().empty()) << err.reports()[0].code;
            if (text.kind() == Json::Object) {
                EXPECT_LT(n, 0);
                continue;
            }
            std::string want;
            ASSERT_TRUE(text.latin1(&want));
            ASSERT_GE(n, 0);
            EXPECT_EQ(std::string(buf.data(), size_t(n)), want);
        }
    }
}

// The reader of every dialect's memo file finds the same texts, whole, in
// both forms, without a report and without the checked variant's name test.
TEST(Corpus, MemoTablesThroughTheReaderOfEveryDialect) {
    TAVO_NEED_CORPUS("memo");
    const std::string dir = CorpusPath("memo");
    const auto tables = Tables(dir);
    if (tables.empty()) GTEST_SKIP() << "no corpus tables in " << dir;
    for (const fs::path& t : tables) {
        SCOPED_TRACE(t.string());
        ErrRecorder err;
        DBFRDR r;
        Json memos;
        int memoField = -1;
        ASSERT_NO_FATAL_FAILURE(OpenMemoTable(t, r, memos, memoField));
        for (const auto& [key, text] : memos.members()) {
            SCOPED_TRACE("record " + key);
            std::string got;
            MEMOINFO info;
            const int n = r.mMemoText(memoField, int32_t(std::stol(key)), got, SIZE_MAX, &info);
            if (text.kind() == Json::Object) {
                EXPECT_LT(n, 0);
                continue;
            }
            std::string want;
            ASSERT_TRUE(text.latin1(&want));
            EXPECT_EQ(n, int(want.size()));
            EXPECT_EQ(got, want);
            EXPECT_EQ(info.kind, MEMO_KIND_TEXT);
        }
        EXPECT_TRUE(err.reports().empty());
    }
}

}  // namespace
