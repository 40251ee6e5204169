#pragma once
// The match odds file: ASCII numbers, each closed by "%". Numbers 0-32 are the first
// per-kind list, 33-65 the second, 66 and 67 two scalars (67: the percent chance of the
// match bonus roll), 68 the match second of the second roll, an integer. Reading number 68
// completes the file; anything after it is ignored.

#include <array>
#include <string>
#include <string_view>

#include "net/net_settings.h"

namespace net {

inline constexpr int kOddsKinds = 33;
inline constexpr int kOddsNumbers = 2 * kOddsKinds + 3;  // 69

struct OddsFile {
    std::array<float, kOddsKinds> jian{};  // gailv_jian
    std::array<float, kOddsKinds> jia{};   // gailv_jia
    float jianGailv = 0;
    float jiaGailv = 0;
    int shijian = -1;                      // gailv_shijian
};

// Parses the file as it arrives; one count of numbers runs across all deliveries. Text
// between two "%" is read like the C library reads a number (leading blanks and a sign
// allowed, reading stops at the first character that does not fit); an empty or unreadable
// number reads as 0. A number is at most 9 characters: characters beyond the ninth are
// ignored.
class OddsFileParser {
public:
    void feed(std::string_view bytes);
    // True once number 68 has been read; result() then holds the whole file.
    bool complete() const { return m_complete; }
    const OddsFile& result() const { return m_file; }
    // Numbers closed after the file was complete (a file of more kinds than the table).
    int extraNumbers() const { return m_extra; }

private:
    void closeNumber();

    OddsFile m_file;
    int m_count = 0;
    char m_number[10] = {};
    int m_length = 0;
    bool m_complete = false;
    int m_extra = 0;
};

// The whole file at once; true (and `out` replaced) only when it held all 69 numbers.
bool parseOddsFile(std::string_view text, OddsFile& out);

// What makes a complete file unusable, empty when nothing does: a per-kind value or a
// scalar that is no percentage (below 0, above 100, not a number), or numbers beyond the
// 69th (`extraNumbers`: the file has more kinds than the table, so every value after the
// first list would be read from the wrong place).
std::string oddsFileProblem(const OddsFile& file, int extraNumbers);

enum class OddsRequest {
    Loaded,      // `out` holds the new file
    Incomplete,  // the transfer completed with fewer than 69 numbers; `out` unchanged
    Refused,     // complete but unusable (oddsFileProblem); `out` unchanged
    Failed,      // no handle, a transfer error or an HTTP error status; `out` unchanged
};

// GET "/selk2/GooglePay/gailv<tier>_5.1.php" (tier 0 to 3, redirects followed). Other
// tiers fail without network traffic.
OddsRequest requestOddsFile(const NetSettings& settings, int tier, OddsFile& out);

}  // namespace net
