// The CSV and JSON Lines exports: quoting and escaping, the JSON form of
// stored numbers, the dialect fixtures, the corpus tables against what an
// independent reader found in them, the block boundaries of the reading and
// the field list.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/blockscan.h"
#include "data/dbfrdr.h"
#include "data/export.h"
#include "data_test_util.h"
#include "support/allocated.h"
#include "support/corpus.h"
#include "support/dbf_writer.h"
#include "support/json.h"

using namespace tavo_test;
namespace fs = std::filesystem;

namespace {

std::string Fixture(const char* name) {
    return std::string(TAVO_SOURCE_DIR) + "/tests/data/fixtures/" + name;
}

std::string Export(const std::string& path, EXPORTFORMAT format, bool deleted = false) {
    DBFRDR r;
    r.mSetSelectOnOpen(false);
    EXPECT_EQ(r.mOpen(path.c_str(), P_FIL_RDONLY), 1) << path;
    EXPORTOPTIONS o;
    o.format = format;
    o.deleted = deleted;
    StringSink sink;
    EXPECT_EQ(Export_Table(r, o, sink), EXPORT_OK) << path;
    return sink.text;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> v;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) v.push_back(line);
    return v;
}

TEST(Export, CsvQuotesOnlyWhatNeedsIt) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"plain", "plain"},
        {" spaced ", " spaced "},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"\"", "\"\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"lf\nonly", "\"lf\nonly\""},
        {"cr\ronly", "\"cr\ronly\""},
        {"tab\there", "tab\there"},
        {"Grüße;ok", "Grüße;ok"},
        // Longer than a word of eight bytes: the mark in each place.
        {"abcdefghijklmnop", "abcdefghijklmnop"},
        {"abcdefgh,", "\"abcdefgh,\""},
        {"abcdefghij\nklmnopq", "\"abcdefghij\nklmnopq\""},
        {"abcdefg\"", "\"abcdefg\"\"\""},
    };
    for (const auto& c : cases) {
        std::string out;
        Export_CsvField(out, c.in, std::strlen(c.in));
        EXPECT_EQ(out, c.out) << c.in;
    }
}

TEST(Export, JsonEscapesQuotesBackslashesAndControls) {
    const struct {
        std::string in;
        const char* out;
    } cases[] = {
        {"", "\"\""},
        {"plain", "\"plain\""},
        {"a\"b", "\"a\\\"b\""},
        {"back\\slash", "\"back\\\\slash\""},
        {"\r\n\t\b\f", "\"\\r\\n\\t\\b\\f\""},
        {std::string("nul\0x", 5), "\"nul\\u0000x\""},
        {"\x1b[2J\x1f", "\"\\u001B[2J\\u001F\""},
        {"\x7f/ü€", "\"\x7f/ü€\""},
        {"abcdefghijklmnopq\\r", "\"abcdefghijklmnopq\\\\r\""},
        {"abcdefgh\x01ijk\"", "\"abcdefgh\\u0001ijk\\\"\""},
        {"ÿÿÿÿÿÿÿÿ\n", "\"ÿÿÿÿÿÿÿÿ\\n\""},
    };
    for (const auto& c : cases) {
        std::string out;
        Export_JsonString(out, c.in.data(), c.in.size());
        EXPECT_EQ(out, c.out) << c.in;
        Json back;
        std::string why;
        EXPECT_TRUE(Json::parse(out, &back, &why)) << out << ": " << why;
        EXPECT_EQ(back.str(), c.in);
    }
}

TEST(Export, StoredNumbersBecomeJsonNumbersOrStayText) {
    const struct {
        const char* in;
        const char* out;  // null: not a number
    } cases[] = {
        {"12", "12"},         {"-3.25", "-3.25"}, {"+7", "7"},        {".5", "0.5"},     {"-.5", "-0.5"},
        {"5.", "5"},          {"007", "7"},       {"0", "0"},         {"00.10", "0.10"}, {"1e+300", "1e+300"},
        {"2.5E-3", "2.5E-3"}, {"****", nullptr},  {"1,5", nullptr},   {"-", nullptr},    {".", nullptr},
        {"1e", nullptr},      {"1 2", nullptr},   {"0x10", nullptr},  {"0.25", "0.25"},  {"120", "120"},
        {"1.2.3", nullptr},   {"0.", "0"},        {"10.05", "10.05"},
    };
    for (const auto& c : cases) {
        std::string out;
        const bool ok = Export_JsonNumber(out, c.in, std::strlen(c.in));
        EXPECT_EQ(ok, c.out != nullptr) << c.in;
        if (!c.out) {
            EXPECT_EQ(out, "") << c.in;
            continue;
        }
        EXPECT_EQ(out, c.out) << c.in;
        Json back;
        std::string why;
        EXPECT_TRUE(Json::parse(out, &back, &why)) << out;
        EXPECT_DOUBLE_EQ(back.number(), std::strtod(c.in, nullptr)) << c.in;
    }
}

// Stored dates: a day of the calendar as YYYY-MM-DD, anything else as the
// table window reads it (blank: empty), in CSV and JSON alike.
TEST(Export, StoredDatesAreDaysOrStayAsStored) {
    const struct {
        const char* in;
        const char* csv;
        const char* json;
    } cases[] = {
        {"20240229", "2024-02-29", "\"2024-02-29\""},  // a leap year
        {"20000229", "2000-02-29", "\"2000-02-29\""},  // a fourth century
        {"19000229", "19000229", "\"19000229\""},      // a century: no 29th
        {"20230229", "20230229", "\"20230229\""},
        {"20231231", "2023-12-31", "\"2023-12-31\""},
        {"20230431", "20230431", "\"20230431\""},
        {"20231301", "20231301", "\"20231301\""},
        {"20230100", "20230100", "\"20230100\""},
        {"00000101", "00000101", "\"00000101\""},
        {"00010101", "0001-01-01", "\"0001-01-01\""},
        {"2023010:", "2023010:", "\"2023010:\""},  // the bytes either side of the digits
        {"2023010/", "2023010/", "\"2023010/\""},
        {"/0230101", "/0230101", "\"/0230101\""},
        {"2023 101", "2023-01-01", "\"2023-01-01\""},  // the reader's own reading, as shown
        {"        ", "", "null"},
    };
    DbfWriter w;
    w.field("D", 'D', 8);
    for (const auto& c : cases) w.record({c.in});
    TempDir dir("export-dates");
    const std::string path = dir.file("dates.dbf");
    ASSERT_TRUE(w.write(path));
    const std::vector<std::string> csv = Lines(Export(path, EXPORT_CSV));
    const std::vector<std::string> json = Lines(Export(path, EXPORT_JSON));
    ASSERT_EQ(csv.size(), std::size(cases) + 1);
    ASSERT_EQ(json.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(csv[i + 1], std::string(cases[i].csv) + "\r") << cases[i].in;
        EXPECT_EQ(json[i], std::string("{\"D\":") + cases[i].json + "}") << cases[i].in;
    }
}

// The dialect fixtures with the values their writer put in (README.md there).
TEST(Export, DialectFixturesGiveTheirNotedValues) {
    const struct {
        const char* table;
        std::vector<std::string> lines;
    } cases[] = {
        {"vfp_types.dbf",
         {R"({"NAME":"São Paulo","QTY":42,"STAMP":"2024-02-29 13:45:30","PRICE":3.5,"CASH":12.3456,)"
          R"("BORN":"1999-12-31","OK":true,"NOTES":"memo text","PIC":"89504E470D0A1A0A00"})",
          R"({"NAME":null,"QTY":null,"STAMP":null,"PRICE":1e+300,"CASH":-1234.5678,"BORN":null,)"
          R"("OK":false,"NOTES":"","PIC":""})",
          R"({"NAME":"Zed","QTY":-2147483647,"STAMP":"1970-01-01 00:00:00","PRICE":-0.1,"CASH":0.0000,)"
          R"("BORN":"2000-01-01","OK":null,"NOTES":"","PIC":""})"}},
        {"vfp_varchar.dbf",
         {R"({"ID":1,"NICK":"Al","RAW":"0102"})", R"({"ID":2,"NICK":"Geraldin","RAW":"DEADBEEF"})",
          R"({"ID":3,"NICK":null,"RAW":"FF"})"}},
        {"dbase7_types.dbf",
         {R"({"ID":1,"COUNT":42,"RATE":3.5,"SEEN":"2024-02-29 13:45:30",)"
          R"("CUSTOMER_ACCOUNT_NUMBER_OF_32_CH":"Café","AMOUNT":123.45})",
          R"({"ID":2,"COUNT":-7,"RATE":-0.25,"SEEN":"1970-01-01 00:00:01",)"
          R"("CUSTOMER_ACCOUNT_NUMBER_OF_32_CH":"plain","AMOUNT":-1.00})",
          R"({"ID":3,"COUNT":-2147483648,"RATE":0,"SEEN":null,"CUSTOMER_ACCOUNT_NUMBER_OF_32_CH":"",)"
          R"("AMOUNT":null})"}},
        {"db3_cp1252.dbf", {R"({"CITY":"São Paulo","N":1.5})"}},
        {"db3_cp437.dbf", {R"({"CITY":"Zürich ½","N":1.5})"}},
        {"fox_cp866.dbf", {R"({"CITY":"Москва","N":1.5,"NOTES":"Привет"})"}},
    };
    for (const auto& c : cases) {
        ErrRecorder err;
        EXPECT_EQ(Lines(Export(Fixture(c.table), EXPORT_JSON)), c.lines) << c.table;
        EXPECT_TRUE(err.reports().empty()) << c.table;
    }
    // The CSV of the same values: nulls empty, no quotes where none is needed.
    EXPECT_EQ(Export(Fixture("vfp_types.dbf"), EXPORT_CSV),
              "NAME,QTY,STAMP,PRICE,CASH,BORN,OK,NOTES,PIC\r\n"
              "São Paulo,42,2024-02-29 13:45:30,3.5,12.3456,1999-12-31,true,memo text,89504E470D0A1A0A00\r\n"
              ",,,1e+300,-1234.5678,,false,,\r\n"
              "Zed,-2147483647,1970-01-01 00:00:00,-0.1,0.0000,2000-01-01,,,\r\n");
}

// Records of a table, deleted ones among them, spread over many small
// blocks give what one block gives.
TEST(Export, BlockBoundariesChangeNothing) {
    const std::string path = SamplePath("deleted.dbf");
    const std::string csv = Export(path, EXPORT_CSV, true), json = Export(path, EXPORT_JSON);
    ASSERT_GT(Lines(json).size(), 2u);
    const uint32_t saved = DBFRDR::s_PassBlockBytes;
    for (uint32_t bytes : {1u, 3u * 17u, 1000u}) {
        DBFRDR::s_PassBlockBytes = bytes;
        EXPECT_EQ(Export(path, EXPORT_CSV, true), csv) << bytes;
        EXPECT_EQ(Export(path, EXPORT_JSON), json) << bytes;
    }
    DBFRDR::s_PassBlockBytes = saved;
}

// The exports made on many workers over small blocks equal those one
// worker makes in one block: tables of every dialect, with memos, code
// pages, deleted records and values that take the long way (non-ASCII,
// nulls, binary numbers) among plain ones.
TEST(Export, ManyWorkersGiveWhatOneGives) {
    tavo_test::TempDir dir("export-workers");
    // dBASE III tables in CP1252 of 500 records, every seventh with an
    // accent, every eleventh with a date that is none, every fifth
    // deleted; one with a memo on every third.
    for (bool memos : {false, true}) {
        DbtWriter memo;
        DbfWriter w;
        w.languageId(0x03)
            .field("NAME", 'C', 20)
            .field("N", 'N', 8, 2)
            .field("D", 'D', 8)
            .field("OK", 'L', 1);
        if (memos) w.field("NOTES", 'M', 10);
        for (int r = 0; r < 500; ++r) {
            const std::string name =
                r % 7 ? "plain, \"" + std::to_string(r) + "\"" : "S\xE3o " + std::to_string(r);
            const std::string notes = r % 3 ? "" : std::to_string(memo.plain("memo\r\n" + std::to_string(r)));
            w.record(
                {name, std::to_string(r) + ".5", r % 11 ? "20240229" : "2024023x", r % 2 ? "T" : "?", notes},
                r % 5 == 0);
        }
        ASSERT_TRUE(w.write(dir.file(memos ? "memo.dbf" : "big.dbf")));
        if (memos) {
            ASSERT_TRUE(memo.write(dir.file("memo.dbt")));
        }
    }
    std::vector<std::string> tables = {dir.file("big.dbf"), dir.file("memo.dbf"), SamplePath("deleted.dbf"),
                                       SamplePath("notes.dbf")};
    for (const char* f :
         {"vfp_types.dbf", "vfp_varchar.dbf", "dbase7_types.dbf", "db3_cp1252.dbf", "fox_cp866.dbf"})
        tables.push_back(Fixture(f));

    const unsigned savedWorkers = BSCAN::s_MaxWorkers;
    const uint32_t savedBytes = DBFRDR::s_PassBlockBytes;
    for (const std::string& t : tables)
        for (EXPORTFORMAT format : {EXPORT_CSV, EXPORT_JSON})
            for (bool deleted : {false, true}) {
                SCOPED_TRACE(t + (format == EXPORT_CSV ? " csv" : " json") + (deleted ? " deleted" : ""));
                BSCAN::s_MaxWorkers = 1;
                DBFRDR::s_PassBlockBytes = 1u << 20;
                const std::string one = Export(t, format, deleted);
                ASSERT_FALSE(one.empty());
                // As many workers as an export may have, too.
                for (unsigned workers : {8u, unsigned(BSCAN_MAX_WORKERS)}) {
                    BSCAN::s_MaxWorkers = workers;
                    for (uint32_t bytes : {1u, 200u, 4096u}) {
                        DBFRDR::s_PassBlockBytes = bytes;
                        EXPECT_TRUE(Export(t, format, deleted) == one) << bytes << " " << workers;
                    }
                }
            }
    BSCAN::s_MaxWorkers = savedWorkers;
    DBFRDR::s_PassBlockBytes = savedBytes;
}

// A record that cannot be read (a bad sector under it) ends the export
// with its report; what the records before it make goes out first.
TEST(Export, ARecordThatCannotBeReadEndsTheExportAfterTheOnesBefore) {
    tavo_test::TempDir dir("export-fail");
    auto table = [](int32_t records) {
        DbfWriter w;
        w.field("NAME", 'C', 30).field("N", 'N', 5);
        for (int32_t r = 0; r < records; ++r)
            w.record({"record " + std::to_string(r), std::to_string(r)}, r % 4 == 3);
        return w;
    };
    const DbfWriter whole = table(300);
    ASSERT_TRUE(whole.write(dir.file("t.dbf")));
    const unsigned savedWorkers = BSCAN::s_MaxWorkers;
    const uint32_t savedBytes = DBFRDR::s_PassBlockBytes;
    DBFRDR::s_PassBlockBytes = 36 * 16;  // blocks of 16 records
    BSCAN::s_MaxWorkers = 4;
    for (int32_t failAt : {0, 17, 150, 299}) {
        ASSERT_TRUE(table(failAt).write(dir.file("cut.dbf")));
        for (EXPORTFORMAT format : {EXPORT_CSV, EXPORT_JSON}) {
            SCOPED_TRACE(std::to_string(failAt) + (format == EXPORT_CSV ? " csv" : " json"));
            const std::string want = Export(dir.file("cut.dbf"), format);
            ErrRecorder err;
            P_TestFailFileOffset(long(whole.headerLen()) + 36L * failAt + 2, EIO);
            DBFRDR r;
            r.mSetSelectOnOpen(false);
            ASSERT_EQ(r.mOpen(dir.file("t.dbf").c_str(), P_FIL_RDONLY), 1);
            EXPORTOPTIONS o;
            o.format = format;
            StringSink sink;
            EXPECT_EQ(Export_Table(r, o, sink), EXPORT_READ);
            EXPECT_TRUE(sink.text == want);
            ASSERT_EQ(err.codes(), std::vector<int>{P_ERR_READ});
            EXPECT_EQ(err.reports()[0].detail2,
                      std::string(10 - std::to_string(failAt).size(), ' ') + std::to_string(failAt));
        }
    }
    BSCAN::s_MaxWorkers = savedWorkers;
    DBFRDR::s_PassBlockBytes = savedBytes;
}

// What an export holds at once does not grow with the table: the most
// memory in use while a table of 20,000 records goes out and while one of
// eight times as many does are about the same (the sanitizers' allocator
// counts it; without one the test has nothing to read).
TEST(Export, MemoryDoesNotGrowWithTheTable) {
    if (!kHaveAllocated)
        GTEST_SKIP() << "no allocator that counts the memory in use (a sanitizer build has one)";
    tavo_test::TempDir dir("export-memory");
    auto make = [&](int32_t records) {
        DbfWriter w;
        w.field("NAME", 'C', 40).field("CITY", 'C', 30).field("N", 'N', 12, 2).field("D", 'D', 8);
        for (int32_t r = 0; r < records; ++r)
            w.record({r % 9 ? "plain " + std::to_string(r) : "S\xE3o " + std::to_string(r), "City, \"x\"",
                      std::to_string(r) + ".25", "20240229"});
        const std::string path = dir.file(std::to_string(records) + ".dbf");
        EXPECT_TRUE(w.languageId(0x03).write(path));
        return path;
    };
    // A sink that keeps nothing and notes the most memory in use.
    struct PEAKSINK : EXPORTSINK {
        size_t base = AllocatedBytes(), peak = 0, bytes = 0;
        bool write(const char*, size_t n) override {
            bytes += n;
            peak = std::max(peak, AllocatedBytes() - base);
            return true;
        }
    };
    const uint32_t saved = DBFRDR::s_PassBlockBytes;
    const unsigned savedWorkers = BSCAN::s_MaxWorkers;
    DBFRDR::s_PassBlockBytes = 1u << 16;
    // A few workers, whatever the processors: the blocks held at once (a
    // few a worker) are then fewer than the smaller table's, whose peak is
    // the most the export ever holds.
    BSCAN::s_MaxWorkers = 4;
    const std::string small = make(20000), big = make(160000);
    for (EXPORTFORMAT format : {EXPORT_CSV, EXPORT_JSON}) {
        size_t peak[2] = {}, bytes[2] = {};
        for (int k = 0; k < 2; ++k) {
            DBFRDR r;
            r.mSetSelectOnOpen(false);
            ASSERT_EQ(r.mOpen((k ? big : small).c_str(), P_FIL_RDONLY), 1);
            EXPORTOPTIONS o;
            o.format = format;
            PEAKSINK sink;
            ASSERT_EQ(Export_Table(r, o, sink), EXPORT_OK);
            peak[k] = sink.peak;
            bytes[k] = sink.bytes;
        }
        EXPECT_GT(bytes[1], 7 * bytes[0]);
        EXPECT_LT(peak[1], peak[0] + (size_t(2) << 20)) << peak[0] << " then " << peak[1];
    }
    DBFRDR::s_PassBlockBytes = saved;
    BSCAN::s_MaxWorkers = savedWorkers;
}

TEST(Export, FieldsAreNamedInAnyCaseAndUnknownOnesNamed) {
    DBFRDR r;
    ASSERT_EQ(r.mOpen(Fixture("vfp_types.dbf").c_str(), P_FIL_RDONLY), 1);
    std::vector<int> fields;
    std::string unknown;
    ASSERT_TRUE(Export_Fields(r, "ok,Name", fields, unknown));
    EXPORTOPTIONS o;
    o.format = EXPORT_CSV;
    o.deleted = true;
    o.fields = fields;
    StringSink sink;
    ASSERT_EQ(Export_Table(r, o, sink), EXPORT_OK);
    EXPECT_EQ(sink.text, "_deleted,OK,NAME\r\nfalse,true,São Paulo\r\nfalse,false,\r\nfalse,,Zed\r\n");
    for (const char* bad : {"NAME,NOPE", "", "NAME,", "_NullFlags"}) {
        EXPECT_FALSE(Export_Fields(r, bad, fields, unknown)) << bad;
        const std::string list = bad;
        EXPECT_EQ(unknown, list.substr(list.find(',') == std::string::npos ? 0 : list.find(',') + 1)) << bad;
    }
}

// A sink that takes no more after its first piece: the export stops there.
TEST(Export, StopsWhenTheSinkTakesNoMore) {
    struct REFUSING : EXPORTSINK {
        int calls = 0;
        bool write(const char*, size_t) override {
            ++calls;
            return false;
        }
    } sink;
    DBFRDR r;
    ASSERT_EQ(r.mOpen(SamplePath("people.dbf").c_str(), P_FIL_RDONLY), 1);
    EXPORTOPTIONS o;
    EXPECT_EQ(Export_Table(r, o, sink), EXPORT_STOPPED);
    EXPECT_EQ(sink.calls, 1);
}

// The corpus: every live record of each table, its values compared with
// the stored texts an independent reader found (NAME.expect.json) and the
// memo texts with NAME.memo.json.
void CheckCorpusTable(const fs::path& table) {
    SCOPED_TRACE(table.string());
    Json want;
    std::string why;
    fs::path expect = table;
    expect.replace_extension(".expect.json");
    if (!fs::exists(expect)) return;
    ASSERT_TRUE(Json::parseFile(expect.string(), &want, &why)) << why;
    if (!want["open"].boolean()) return;
    fs::path memoPath = table;
    memoPath.replace_extension(".memo.json");
    Json memos;
    const bool haveMemos = fs::exists(memoPath) && Json::parseFile(memoPath.string(), &memos, &why);

    ErrRecorder err;
    DBFRDR r;
    ASSERT_EQ(r.mOpen(table.c_str(), P_FIL_RDONLY), 1);
    EXPORTOPTIONS o;
    o.format = EXPORT_JSON;
    StringSink sink;
    ASSERT_EQ(Export_Table(r, o, sink), EXPORT_OK);
    const std::vector<std::string> lines = Lines(sink.text);
    const Json& rows = want["rows"];
    const Json& fields = want["fields"];
    const Json& live = want["live"];
    ASSERT_EQ(lines.size(), rows.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        Json got;
        ASSERT_TRUE(Json::parse(lines[i], &got, &why)) << lines[i] << ": " << why;
        ASSERT_EQ(got.members().size(), fields.size()) << lines[i];
        for (size_t f = 0; f < fields.size(); ++f) {
            const std::string name = fields[f][0].str(), type = fields[f][1].str();
            std::string stored;
            ASSERT_TRUE(rows[i][f].latin1(&stored));
            SCOPED_TRACE(name + " of record " + std::to_string(live[i].integer()) + ": '" + stored + "'");
            ASSERT_TRUE(got.has(name));
            const Json& v = got[name];
            const size_t b = stored.find_first_not_of(' ');
            const size_t e = stored.find_last_not_of(' ');
            const std::string trimmed = b == std::string::npos ? "" : stored.substr(b, e - b + 1);
            if (type == "N" || type == "F") {
                if (trimmed.empty()) {
                    EXPECT_TRUE(v.isNull());
                } else if (v.kind() == Json::Number) {
                    EXPECT_DOUBLE_EQ(v.number(), std::strtod(trimmed.c_str(), nullptr));
                } else {
                    EXPECT_EQ(v.str(), trimmed);
                }
            } else if (type == "M") {
                if (!haveMemos) continue;
                std::string bytes;
                ASSERT_TRUE(memos[std::to_string(live[i].integer())].latin1(&bytes));
                std::u32string text;
                r.m_CodePage.mDecode(bytes.data(), bytes.size(), text);
                EXPECT_EQ(v.str(), Utf8Of(text));
            } else if (type == "D") {
                if (trimmed.empty())
                    EXPECT_TRUE(v.isNull());
                else
                    EXPECT_EQ(v.str(),
                              trimmed.substr(0, 4) + "-" + trimmed.substr(4, 2) + "-" + trimmed.substr(6));
            } else if (type == "C") {
                std::u32string text;
                const std::string kept = stored.substr(0, stored.find_last_not_of(' ') + 1);
                r.m_CodePage.mDecode(kept.data(), e == std::string::npos ? 0 : kept.size(), text);
                EXPECT_EQ(v.str(), Utf8Of(text));
            }
        }
    }
    EXPECT_TRUE(err.reports().empty());
}

TEST(ExportCorpus, RealTables) {
    TAVO_NEED_CORPUS("real");
    for (auto& e : fs::directory_iterator(CorpusPath("real")))
        if (e.path().extension() == ".dbf") CheckCorpusTable(e.path());
}

TEST(ExportCorpus, MemoTables) {
    TAVO_NEED_CORPUS("memo");
    for (auto& e : fs::directory_iterator(CorpusPath("memo")))
        if (e.path().extension() == ".dbf") CheckCorpusTable(e.path());
}

}  // namespace
