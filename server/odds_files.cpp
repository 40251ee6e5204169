/*
 * Builds, checks and stores the per-tier odds files, each a run of numbers that all end in '%'.
 * Missing files are created from the settings at hand, while existing ones are left as they are.
 * The check is separate from the creation, so a caller has to run it on the text it reads.
 */
#include "server/odds_files.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace server {
namespace {

constexpr int kKinds = 33;
// Kind values; the bosses take the middle of their value range.
constexpr int kValues[kKinds] = {2,  2,  2,  2,  3,  3,  4,  4,   5,   5,   6, 6, 7,  7,  8,  8,  9,
                                 10, 20, 30, 35, 40, 80, 120, 250, 375, 5, 4, 27, 30, 18, 48, 75};
constexpr std::size_t kMaxNumberLength = 9;

// Three decimals with trailing zeros removed: 48.44 becomes "48.440", then "48.44". The point
// stops the trimming, so 100 ends as "100" and not "1".
std::string formatNumber(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

}  // namespace

std::string oddsFileName(int tier) {
    return "gailv" + std::to_string(tier) + "_5.1.txt";
}

// The order is fixed: 33 chances, the same 33 raised by a fifth, a zero, then the bonus percent
// and bonus second, 69 in all. For value 2 the lists hold 48.44 and 58.128.
std::string defaultOdds(int tier, const Settings& s) {
    std::string out;
    // The two lists follow the robots' per-kind chances (about 96.88 % / value); the game
    // stores them without playing with them.
    for (int k = 0; k < kKinds; ++k) out += formatNumber(96.88 / kValues[k]) + "%";
    for (int k = 0; k < kKinds; ++k) out += formatNumber(96.88 * 1.2 / kValues[k]) + "%";
    out += "0%";
    out += std::to_string(s.oddsBonusPercent[tier]) + "%";
    out += std::to_string(s.oddsBonusSecond[tier]) + "%";
    return out;
}

// Positions in `why` count from 0. Text after the last required '%' is ignored, and `why` is left
// untouched on success.
bool validOdds(std::string_view text, std::string& why) {
    int count = 0;
    std::size_t start = 0;
    while (count < kOddsNumbers) {
        const auto end = text.find('%', start);
        if (end == std::string_view::npos) {
            why = "only " + std::to_string(count) + " of " + std::to_string(kOddsNumbers) + " numbers";
            return false;
        }
        const std::string number(text.substr(start, end - start));
        if (number.size() > kMaxNumberLength) {
            why = "number " + std::to_string(count) + " is longer than 9 characters";
            return false;
        }
        // An empty number, as in "1%%2%", is accepted and still counts.
        if (!number.empty()) {
            char* stop = nullptr;
            // The last number must be whole: "12.5" stops the integer parse at the point and is
            // refused there, but passes in any earlier position.
            if (count == kOddsNumbers - 1) std::strtol(number.c_str(), &stop, 10);
            else std::strtod(number.c_str(), &stop);
            if (*stop != '\0') {
                why = "number " + std::to_string(count) + " (\"" + number + "\") is not a number";
                return false;
            }
        }
        ++count;
        start = end + 1;
    }
    return true;
}

bool ensureOddsFiles(const std::string& dir, const Settings& s, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    for (int tier = 0; tier < kOddsTiers; ++tier) {
        const auto path = std::filesystem::path(dir) / oddsFileName(tier);
        // Keeps an operator's edited file across restarts.
        if (std::filesystem::exists(path, ec)) continue;
        // Written beside the target and then renamed, so the final name never shows a half-written
        // file; the inner block closes the stream before the rename.
        const auto temp = path.string() + ".tmp";
        {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            out << defaultOdds(tier, s);
            if (!out.flush()) {
                error = "cannot write " + temp;
                return false;
            }
        }
        std::filesystem::rename(temp, path, ec);
        if (ec) {
            error = "cannot create " + path.string() + ": " + ec.message();
            return false;
        }
    }
    return true;
}

}  // namespace server
