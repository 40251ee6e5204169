#pragma once
// The red-packet record "hongbao1.txt" in the writable directory: plain text, one line
// "(0,AMOUNT)\r\n" per packet received on this device, appended and never shortened.
//
// The file is outside input when it is read back (a crash may leave a half-written line, a
// user may edit it), so the reader takes what it can: lines are taken in order while they
// begin with "("; a line cut off before its ")" (a torn write) is dropped, never merged
// with the next; a file larger than kMaxReadBytes is read from its last kMaxReadBytes.
// The appender starts a new line first when the file does not end in one, so a new amount
// never joins a torn line.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hongbao_record {

inline constexpr const char* kFileName = "hongbao1.txt";
inline constexpr size_t kMaxReadBytes = 1 << 20;  // some 90 000 packets

struct Record {
    int head = 0;    // the first number of the line (written as 0)
    int amount = 0;  // coins
};

struct Records {
    std::vector<Record> newest;  // the most recent records, oldest first, at most `keep`
    int64_t total = 0;           // the sum of the amounts of every record read
    int64_t count = 0;           // records read
};

// Parses the text of a record file, keeping the last `keep` records.
Records parse(std::string_view text, size_t keep);

// Reads the file (missing or unreadable: no records).
Records read(size_t keep);

// Appends one record; false when the file cannot be written (logged).
bool append(int amount);

}  // namespace hongbao_record
