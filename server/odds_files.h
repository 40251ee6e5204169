#pragma once
// The match odds files served over HTTP: 69 numbers, each closed by "%": two per-kind lists
// of 33 numbers, two scalars (the second is the percent chance of the match bonus roll) and
// the match second of the second roll.

#include <string>
#include <string_view>

#include "server/settings.h"

namespace server {

inline constexpr int kOddsNumbers = 69;
inline constexpr int kOddsTiers = 4;

// The file name of tier 0..3 inside the odds directory.
std::string oddsFileName(int tier);
// The text written for tier 0..3 when the file is missing.
std::string defaultOdds(int tier, const Settings& s);
// True when `text` holds at least 69 numbers the client can read; `why` says what is wrong.
bool validOdds(std::string_view text, std::string& why);
// Writes the default file of every tier that has none. False (with `error`) when a file
// cannot be written.
bool ensureOddsFiles(const std::string& dir, const Settings& s, std::string& error);

}  // namespace server
