#pragma once
// Save files: one 32-bit signed value per small file in the writable directory, kept as
// scrambled decimal text. The value is written as "%d" would (the value 0 as "/", the
// character before "0"), then every character is raised by kSaveOffset; reading lowers
// the first line by the same offset and takes its leading number as atoi does.
//
// A name selects a file when it is the file's name or a part of it ("typeJiGuang" selects
// "typeJiGuang.txt"); the names are tried in the order of kSaveFiles and the last match
// wins. Main thread only; there is no cache, every read opens the file.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace data {

inline constexpr const char* kGameMoney = "gameMoney.txt";       // coins
inline constexpr const char* kGameExp = "gameExp.txt";           // experience within the level
inline constexpr const char* kGameZuanshi = "gameZuanshi.txt";   // diamonds
inline constexpr const char* kGamePlayerlv = "gamePlayerlv.txt"; // player level
inline constexpr const char* kGameMaxPao = "gameMaxPao.txt";     // highest unlocked multiplier index
inline constexpr const char* kTypeJiGuang = "typeJiGuang.txt";   // scope cannon grade
inline constexpr const char* kTypeFanWei = "typeFanWei.txt";     // laser cannon grade
inline constexpr const char* kHbLastTime = "hb_last_time.txt";   // last red packet, epoch seconds
// Not a save file (the red-packet screen keeps plain lines in it), but names select it too.
inline constexpr const char* kHongbao = "hongbao1.txt";

// In selection order.
inline constexpr std::array<const char*, 9> kSaveFiles = {
    kGameMoney, kGameExp, kGameZuanshi, kGamePlayerlv, kGameMaxPao,
    kTypeJiGuang, kTypeFanWei, kHbLastTime, kHongbao};

// Raises every stored character; keeps them clear of NUL and line breaks.
inline constexpr int kSaveOffset = 37;

// The file `name` selects; empty when it selects none.
std::string selectSaveFile(std::string_view name);
// The value a missing file reads as: 200 coins, level 1, 0 for the rest.
int32_t saveFileDefault(std::string_view fileName);

std::string encodeSaveValue(int32_t value);
// The leading number of the first line (at most 99 characters) after lowering; 0 when
// there is none. Damaged text reads as whatever number survives, clamped to 32 bits.
int32_t decodeSaveText(std::string_view stored);

// The value of `stored` when its first line holds a number as the game writes one (the
// value 0 as its one character); nothing when it holds no number at all, so that a reader
// can refuse a damaged file rather than take it as 0.
std::optional<int32_t> decodeSaveNumber(std::string_view stored);

// Reads the file `name` selects (a name that selects none is taken as the file name).
// A missing file is created holding its default, which is returned. A file that exists
// but cannot be read returns the default and is left as it is.
int32_t readSaveFile(std::string_view name);
// Replaces the value of the file `name` selects, whole or not at all (temporary file and
// rename). False when `name` selects no file or the file cannot be written; the old value
// then stays and one line is logged per file. The new value reaches the disk at the next
// syncSaveFiles.
bool writeSaveFile(std::string_view name, int32_t value);
// As readSaveFile, but nothing when the file is there and holds no number.
std::optional<int32_t> readSaveNumber(std::string_view name);
// Flushes every save file written since the last call to disk. The application calls it on
// a short timer and at once when the game goes to the background, leaves a scene or ends.
bool syncSaveFiles();
bool hasUnsyncedSaveFiles();
// Counts the save-file writes of this process, so a display can tell cheaply that a value
// it shows may have changed.
uint64_t saveFileWrites();

}  // namespace data
