// Makes the sample tables of samples/: a table of people (names, dates,
// numbers, logicals), a table with memo texts and its memo file, a wide
// table of 45 fields and a table with deleted records.
//   tavo_mksamples DIR          writes them into DIR
//   tavo_mksamples --check DIR  exits 1 when DIR holds other bytes
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "support/dbf_writer.h"

using namespace tavo_test;

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

std::string People() {
    DbfWriter w;
    w.field("NAME", 'C', 20)
        .field("BORN", 'D', 8)
        .field("CITY", 'C', 14)
        .field("SALARY", 'N', 9, 2)
        .field("MARRIED", 'L', 1)
        .field("KIDS", 'N', 2);
    // The texts stand in the order of the field calls above. The last two rows hold the awkward
    // values: a logical of "?", then a record with a blank date and empty numbers.
    const char* rows[][6] = {
        {"Ada Lovelace", "18151210", "London", "5200.00", "T", "3"},
        {"Blaise Pascal", "16230619", "Clermont", "3100.50", "F", "0"},
        {"Charles Babbage", "17911226", "London", "7400.00", "T", "8"},
        {"Dorothy Vaughan", "19100920", "Kansas City", "4650.25", "T", "6"},
        {"Edsger Dijkstra", "19300511", "Rotterdam", "6100.00", "T", "3"},
        {"Frances Allen", "19320804", "Peru NY", "6875.75", "T", "0"},
        {"Grace Hopper", "19061209", "New York", "5900.00", "T", "0"},
        {"Hedy Lamarr", "19141109", "Vienna", "8800.00", "T", "3"},
        {"Ivan Sutherland", "19380516", "Hastings", "7020.10", "T", "2"},
        {"Joan Clarke", "19170624", "London", "2950.00", "T", "0"},
        {"Konrad Zuse", "19100622", "Berlin", "4400.00", "T", "5"},
        {"Lynn Conway", "19380102", "Mount Vernon", "6300.00", "?", "2"},
        {"Unknown", "        ", "", "", " ", ""},
    };
    // Takes the columns by index, so a new field needs a field call, a wider row type and another
    // entry here. A row with fewer than six texts would end in null pointers, which must not
    // become strings.
    for (const auto& r : rows) w.record({r[0], r[1], r[2], r[3], r[4], r[5]});
    return w.bytes();
}

// Each memo is stored while the arguments of its record are built, and marked() gives the number
// that goes into the NOTES field as text. Both files come from one run of these calls, so they
// belong together.
Files Notes() {
    DbtWriter dbt;
    dbt.tableName("NOTES");
    DbfWriter w;
    w.version(0x8B);
    w.field("ID", 'N', 4).field("TITLE", 'C', 24).field("NOTES", 'M', 10);
    w.record({"1", "Shopping", std::to_string(dbt.marked("Bread, milk, two lemons."))});
    w.record({"2", "No memo here", ""});
    std::string minutes;
    // Nine lines of 43 bytes and three of 44 make 519 bytes. The title below promises several
    // blocks, so the text must not get much shorter.
    for (int i = 1; i <= 12; ++i)
        minutes += "Item " + std::to_string(i) + ": the minutes of the meeting go on.\r\n";
    w.record({"3", "Minutes (several blocks)", std::to_string(dbt.marked(minutes))});
    w.record({"4", "Removed", std::to_string(dbt.marked("A deleted record's memo."))}, true);
    w.record({"5", "Recipe", std::to_string(dbt.marked("Flour 500 g\r\nWater 300 g\r\nSalt 10 g"))});
    return {{"notes.dbf", w.bytes()}, {"notes.dbt", dbt.bytes()}};
}

// The field loop and the value loop both pick the type by i % 4. The two switches must stay in
// step, or a value lands in a field of another type. The 45 columns give 12 character fields and
// 11 each of dates, logicals and numbers.
std::string Wide() {
    DbfWriter w;
    for (int i = 1; i <= 45; ++i) {
        char name[11];
        std::snprintf(name, sizeof name, "COL%02d", i);
        switch (i % 4) {
            case 0:
                w.field(name, 'N', 6, 1);
                break;
            case 1:
                w.field(name, 'C', 8);
                break;
            case 2:
                w.field(name, 'D', 8);
                break;
            default:
                w.field(name, 'L', 1);
                break;
        }
    }
    for (int r = 0; r < 6; ++r) {
        std::vector<std::string> v;
        for (int i = 1; i <= 45; ++i) {
            char t[16];
            switch (i % 4) {
                case 0:
                    std::snprintf(t, sizeof t, "%.1f", r * 10 + i / 10.0);
                    break;
                case 1:
                    std::snprintf(t, sizeof t, "r%dc%d", r, i);
                    break;
                case 2:
                    // The remainders give months 1 to 12 and days 1 to 28, so the date exists in
                    // any month. Row 0, column 42 gives 19900715.
                    std::snprintf(t, sizeof t, "%04d%02d%02d", 1990 + r, 1 + i % 12, 1 + i % 28);
                    break;
                default:
                    // i is 3, 7, 11 and so on here, thus odd, so a row has the same letter in all
                    // its logical fields: T in row 0, F in row 1.
                    std::snprintf(t, sizeof t, "%c", (r + i) % 2 ? 'T' : 'F');
                    break;
            }
            v.push_back(t);
        }
        w.record(v);
    }
    return w.bytes();
}

std::string Deleted() {
    DbfWriter w;
    w.field("CODE", 'C', 6).field("QTY", 'N', 5).field("STATUS", 'C', 10);
    const char* status[] = {"open", "shipped", "returned", "lost"};
    for (int i = 0; i < 12; ++i) {
        char code[8];
        std::snprintf(code, sizeof code, "A%03d", i + 1);
        // Records 2, 3, 7 and 11 are deleted, two of them next to each other.
        const bool del = i == 2 || i == 3 || i == 7 || i == 11;
        // i counts from 0, so the deleted record 2 has the code A003. QTY peaks at 11 * 37 = 407,
        // below the 500 where the remainder would begin to matter.
        w.record({code, std::to_string((i * 37) % 500), status[i % 4]}, del);
    }
    return w.bytes();
}

Files All() {
    Files f = {{"people.dbf", People()}, {"wide.dbf", Wide()}, {"deleted.dbf", Deleted()}};
    for (auto& n : Notes()) f.push_back(n);
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    const bool check = argc == 3 && std::strcmp(argv[1], "--check") == 0;
    if (!(argc == 2 || check)) {
        std::fprintf(stderr, "usage: tavo_mksamples [--check] DIR\n");
        return 2;
    }
    const std::string dir = argv[argc - 1];
    int status = 0;
    // A mismatch or a failed write sets the status and the loop goes on, so one run names all the
    // files concerned. Status 2 is kept for a wrong command line.
    for (const auto& [name, bytes] : All()) {
        const std::string path = dir + "/" + name;
        if (check) {
            if (ReadFile(path) != bytes) {
                std::fprintf(stderr, "%s differs from what tavo_mksamples makes\n", path.c_str());
                status = 1;
            }
        } else if (!WriteFile(path, bytes)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            status = 1;
        }
    }
    return status;
}
