// The position text of a table window's frame: the current record's number
// and how many records the window shows, in the longest form that fits the
// room the frame gives it ("12,345 / 4,500,000", "12345/4.5M", ... nothing).
#pragma once

#include <cstdint>
#include <string>

// What the position text tells.
struct TABLE_POS {
    int64_t current = 0;  // the current record's number (1 = the file's first); 0 for none
    int64_t widest = 0;   // the largest number `current` can take in this window
    int64_t shown = 0;    // the records the window shows
    int64_t deleted = 0;  // how many of them are deleted (counted only with `withDeleted`)
    bool withDeleted = false;
    // While the records are still counted behind the screen: how far the
    // count has read the table, 0 to 100 (the forms then tell it in place
    // of the count); -1 once the count is whole.
    int counting = -1;
};

// The text for p in at most `width` cells: the longest form whose widest
// instance (current = p.widest) fits, with the current number padded on
// the left to that instance's width, so that the text keeps its width
// while the window scrolls. The forms, longest first:
//   "12,345 / 5,000,000 incl. 500,000 deleted"  (with deleted records shown)
//   "12,345 / 4,500,000"
//   "12345/4500000"
//   "12345/4.5M"  (the count cut down to thousands, millions, billions)
//   "12345"
//   ""            (nothing fits)
// and while the records are counted (deleted ones or not):
//   "12,345 / counting 37%"
//   "12345/counting 37%"
//   "12345/37%"
//   "12345"
//   ""
std::string TablePos_Text(const TABLE_POS& p, int width);

// A count in at most four or five characters: as it is below 10,000, else
// cut down (never rounded up) to K, M or G with one decimal below ten:
// 12,345 "12K", 4,500,000 "4.5M", 1,000,000 "1M".
std::string TablePos_Short(int64_t n);
