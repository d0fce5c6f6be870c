// The exports' progress callback: called between blocks with the records
// gone through, and able to stop the export there.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "data/dbfrdr.h"
#include "data/export.h"
#include "data_test_util.h"
#include "support/dbf_writer.h"

namespace {

using tavo_test::StringSink;

// Exports a table of fifty records in small blocks and checks what the progress callback is given,
// first letting the export finish, then ending it early. The block size is a static of DBFRDR, so
// TearDown sets it to 1 MiB again even when a failed assertion leaves the test early.
class ExportProgress : public ::testing::Test {
protected:
    void TearDown() override { DBFRDR::s_PassBlockBytes = 1u << 20; }
};

TEST_F(ExportProgress, CountsUpToEveryRecordAndStopsWhenAsked) {
    tavo_test::TempDir tmp("tavo-export-progress");
    tavo_test::DbfWriter w;
    w.field("N", 'N', 4);
    // Every seventh record is deleted, 7 to 49, leaving 43 live rows; record 50 is live, so a
    // complete export has to contain it.
    for (int i = 1; i <= 50; ++i) w.record({std::to_string(i)}, i % 7 == 0);
    const std::string path = tmp.file("fifty.dbf");
    ASSERT_TRUE(w.write(path));
    DBFRDR r;
    ASSERT_EQ(r.mOpen(path.c_str(), P_FIL_RDONLY), 1);
    // The 5 is the deletion flag plus the four bytes of N.
    DBFRDR::s_PassBlockBytes = 8 * 5;  // 8 records a block

    std::vector<std::pair<int32_t, int32_t>> calls;
    EXPORTOPTIONS o;
    o.progress = [&](int32_t done, int32_t total) {
        calls.push_back({done, total});
        return true;
    };
    StringSink whole;
    ASSERT_EQ(Export_Table(r, o, whole), EXPORT_OK);
    ASSERT_FALSE(calls.empty());
    for (size_t i = 1; i < calls.size(); ++i) EXPECT_GE(calls[i].first, calls[i - 1].first);
    for (const auto& c : calls) EXPECT_EQ(c.second, 50);
    EXPECT_EQ(calls.back(), (std::pair<int32_t, int32_t>{50, 50})) << "deleted records count as gone through";
    StringSink plain;
    ASSERT_EQ(Export_Table(r, EXPORTOPTIONS(), plain), EXPORT_OK);
    EXPECT_EQ(whole.text, plain.text);

    // false ends it there: what follows is not written.
    calls.clear();
    o.progress = [&](int32_t done, int32_t total) {
        calls.push_back({done, total});
        return done < 16;
    };
    StringSink part;
    EXPECT_EQ(Export_Table(r, o, part), EXPORT_STOPPED);
    ASSERT_FALSE(calls.empty());
    EXPECT_GE(calls.back().first, 16);
    EXPECT_LT(calls.back().first, 50);
    // Line ends on both sides make this match a whole row.
    EXPECT_EQ(part.text.find("\r\n50\r\n"), std::string::npos);
}

}  // namespace
