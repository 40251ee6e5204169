/*
 * Keeps the red-packet record as a text file that is only ever appended to. append() adds one line
 * per packet, and read() loads the end of the file and hands it to parse(), which does the summing
 * and keeps the newest entries. Writer and reader depend on each other: parse() stops at a blank
 * line, so append() adds a line break only when the file lacks one.
 */
#include "hall/hongbao_record.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <deque>
#include <string>

#include "engine/base/log.h"
#include "engine/resource/file_utils.h"

namespace hongbao_record {
namespace {

// The leading decimal number of `field` as atoi reads it, clamped to 32 bits.
int number(std::string_view field) {
    // " 12x" gives 12, "-5" gives -5, and a field without leading digits gives 0.
    size_t i = 0;
    while (i < field.size() && (field[i] == ' ' || field[i] == '\t')) ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '-' || field[i] == '+')) negative = field[i++] == '-';
    int64_t v = 0;
    // The value stops at 2147483648, one above INT32_MAX, so that the lowest 32-bit number can
    // still be reached with a minus sign. Capping at each digit also keeps the 64-bit product from
    // overflowing, however long the field is.
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) v = std::min<int64_t>(v * 10 + (field[i] - '0'), INT32_MAX + int64_t{1});
    v = negative ? -v : v;
    return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

std::string path() { return eng::FileUtils::instance().writablePath(kFileName); }

}  // namespace

// The total and the count cover every accepted line, also those that no longer fit in newest. A
// line without a comma counts as a record with amount 0.
Records parse(std::string_view text, size_t keep) {
    Records out;
    std::deque<Record> newest;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        if (end == std::string_view::npos) break;  // the last line has no end: a torn write
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // A blank line, or one that starts differently, ends the reading; what follows it is not
        // counted.
        if (line.empty() || line.front() != '(') break;
        if (line.back() != ')') continue;  // cut off before its end by an earlier torn write
        // The line has at least two characters here, since a lone "(" fails the test above, so
        // size() - 2 cannot wrap around.
        line = line.substr(1, line.size() - 2);
        const size_t comma = line.find(',');
        Record r;
        r.head = number(line.substr(0, comma));
        if (comma != std::string_view::npos) r.amount = number(line.substr(comma + 1));
        out.total += r.amount;
        ++out.count;
        newest.push_back(r);
        // Adding first and dropping afterwards also works for keep = 0, which leaves the list
        // empty.
        if (newest.size() > keep) newest.pop_front();
    }
    out.newest.assign(newest.begin(), newest.end());
    return out;
}

Records read(size_t keep) {
    std::FILE* f = std::fopen(path().c_str(), "rb");
    if (!f) return {};
    std::string text;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        const long size = std::ftell(f);
        long from = 0;
        if (size > static_cast<long>(kMaxReadBytes)) {
            from = size - static_cast<long>(kMaxReadBytes);
            eng::log("red packets: the record is %ld bytes; only its last %zu are read", size, kMaxReadBytes);
        }
        std::fseek(f, from, SEEK_SET);
        // A failed ftell() gives -1, which becomes an empty buffer here. The next line shortens
        // the text to the bytes really read.
        text.resize(static_cast<size_t>(std::max(0L, size - from)));
        text.resize(std::fread(text.data(), 1, text.size(), f));
        // Read from the middle: the first line is a piece of one; start at the next.
        if (from > 0) {
            const size_t next = text.find('\n');
            text.erase(0, next == std::string::npos ? text.size() : next + 1);
        }
    }
    std::fclose(f);
    return parse(text, keep);
}

bool append(int amount) {
    const std::string p = path();
    bool needsBreak = false;
    if (std::FILE* r = std::fopen(p.c_str(), "rb")) {
        // Seeking to one byte before the end fails on an empty file, so neither an empty nor a
        // missing file gets a leading break.
        if (std::fseek(r, -1, SEEK_END) == 0) needsBreak = std::fgetc(r) != '\n';
        std::fclose(r);
    }
    std::FILE* f = std::fopen(p.c_str(), "ab");
    if (!f) {
        eng::log("red packets: cannot append to %s (errno %d)", kFileName, errno);
        return false;
    }
    // After a torn "(0,12" an append of 500 yields "(0,12\r\n(0,500)\r\n": the reader drops the
    // first line and counts the second.
    std::string line = needsBreak ? "\r\n" : "";
    line += "(0," + std::to_string(amount) + ")\r\n";
    const bool ok = std::fwrite(line.data(), 1, line.size(), f) == line.size();
    // fclose() comes first so that the file is closed even after a short write; it also reports
    // buffered data that could not be written.
    return (std::fclose(f) == 0) && ok;
}

}  // namespace hongbao_record
