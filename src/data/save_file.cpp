#include "data/save_file.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>
#include <filesystem>

#include "engine/base/log.h"
#include "engine/resource/file_utils.h"

namespace data {
namespace {

constexpr size_t kMaxLine = 99;

bool isCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

uint64_t s_writes = 0;
std::vector<std::string> s_unsynced;  // paths written since the last sync
std::vector<std::string> s_failing;   // paths whose last write failed

// The rule of the save files: every write replaces the file whole (a temporary renamed over
// it), so a reader or a crash never sees half a value; but the writes reach the disk only
// when syncSaveFiles runs, which the application does at most twice a second and at once on
// going to the background, on leaving the fishing scene and on exit. A shot writes the coins
// file on the frame loop; syncing each write (about nine a second under hold-fire) stalled
// frames for nothing: only a power loss between two syncs can lose a write, and the server
// keeps the books and every login reply writes its values back, so what is lost is nothing
// the server has not got.
//
// A file that cannot be written (a full or read-only disk) keeps its old value whole and is
// named in the log once, with the reason, until a write of it succeeds again: a shot writes
// the coins many times a second, and a line per shot would bury everything else.
bool store(const std::string& file, int32_t value) {
    eng::FileUtils& fu = eng::FileUtils::instance();
    const std::string path = fu.writablePath(file);
    const auto failing = std::find(s_failing.begin(), s_failing.end(), path);
    if (fu.writeFileWhole(path, encodeSaveValue(value))) {
        ++s_writes;
        if (std::find(s_unsynced.begin(), s_unsynced.end(), path) == s_unsynced.end()) s_unsynced.push_back(path);
        if (failing != s_failing.end()) {
            s_failing.erase(failing);
            eng::log("save file written again: %s", file.c_str());
        }
        return true;
    }
    const int reason = errno;
    if (failing == s_failing.end()) {
        s_failing.push_back(path);
        eng::log("save file cannot be written, old value kept: %s (%s)", file.c_str(), std::strerror(reason));
    }
    return false;
}

}  // namespace

std::string selectSaveFile(std::string_view name) {
    std::string chosen;
    // An empty name is part of each entry, so it selects the last one rather than none.
    for (const char* file : kSaveFiles) {
        if (std::string_view(file).find(name) != std::string_view::npos) chosen = file;
    }
    return chosen;
}

int32_t saveFileDefault(std::string_view fileName) {
    if (fileName == kGameMoney) return 200;
    if (fileName == kGamePlayerlv) return 1;
    return 0;
}

std::string encodeSaveValue(int32_t value) {
    std::string text = value == 0 ? "/" : std::to_string(value);
    // For example -5 gives the codes 45 and 53, stored as 82 and 90 ("RZ"); 0 gives 47, stored as
    // 84 ("T").
    for (char& c : text) c = static_cast<char>(static_cast<unsigned char>(c) + kSaveOffset);
    return text;
}

int32_t decodeSaveText(std::string_view stored) {
    // One line as fgets would take it: up to the first line break, at most 99 characters.
    std::string line;
    for (char c : stored.substr(0, kMaxLine)) {
        line += c;
        if (c == '\n') break;
    }
    for (char& c : line) c = static_cast<char>(static_cast<unsigned char>(c) - kSaveOffset);
    // atoi, without its undefined overflow: the value saturates at the 32-bit limits.
    size_t i = 0;
    while (i < line.size() && isCSpace(line[i])) ++i;
    bool negative = false;
    if (i < line.size() && (line[i] == '-' || line[i] == '+')) negative = line[i++] == '-';
    int64_t v = 0;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
        v = v * 10 + (line[i] - '0');
        // Capping at 2147483648 keeps the next multiplication by ten well inside 64 bits and still
        // lets -2147483648 be reached, so only the positive side needs the clamp below.
        if (v > int64_t{INT32_MAX} + 1) v = int64_t{INT32_MAX} + 1;
    }
    if (negative) v = -v;
    if (v > INT32_MAX) v = INT32_MAX;
    return static_cast<int32_t>(v);
}

std::optional<int32_t> decodeSaveNumber(std::string_view stored) {
    std::string line;
    for (char c : stored.substr(0, kMaxLine)) {
        if (c == '\n' || c == '\r') break;
        line += static_cast<char>(static_cast<unsigned char>(c) - kSaveOffset);
    }
    if (line == "/") return 0;  // how the value 0 is written
    size_t i = 0;
    while (i < line.size() && isCSpace(line[i])) ++i;
    if (i < line.size() && (line[i] == '-' || line[i] == '+')) ++i;
    if (i >= line.size() || line[i] < '0' || line[i] > '9') return std::nullopt;
    return decodeSaveText(stored);
}

std::optional<int32_t> readSaveNumber(std::string_view name) {
    std::string file = selectSaveFile(name);
    if (file.empty()) file = std::string(name);
    if (auto bytes = eng::FileUtils::instance().readBytes(eng::FileUtils::instance().writablePath(file)))
        return decodeSaveNumber(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    return readSaveFile(name);
}

int32_t readSaveFile(std::string_view name) {
    std::string file = selectSaveFile(name);
    if (file.empty()) file = std::string(name);
    eng::FileUtils& fu = eng::FileUtils::instance();
    std::string path = fu.writablePath(file);
    if (auto bytes = fu.readBytes(path)) {
        return decodeSaveText(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    }
    int32_t def = saveFileDefault(file);
    std::error_code ec;
    // An error from the check itself counts as existing, since only a file known to be absent may
    // be created.
    if (std::filesystem::exists(path, ec) || ec) {
        // Overwriting a file that is there but cannot be read now would lose its value.
        eng::logOnce("save-read:" + file, "save file cannot be read, default used: %s", file.c_str());
        return def;
    }
    // The result is ignored: if creation fails the caller still gets the default, and a later read
    // tries again.
    store(file, def);
    return def;
}

uint64_t saveFileWrites() { return s_writes; }

bool hasUnsyncedSaveFiles() { return !s_unsynced.empty(); }

bool syncSaveFiles() {
    if (s_unsynced.empty()) return true;
    std::vector<std::string> paths;
    paths.swap(s_unsynced);
    if (eng::FileUtils::instance().syncFiles(paths)) return true;
    eng::logOnce("save-sync", "save files could not all be flushed to disk");
    return false;
}

bool writeSaveFile(std::string_view name, int32_t value) {
    std::string file = selectSaveFile(name);
    if (file.empty()) return false;
    return store(file, value);
}

}  // namespace data
