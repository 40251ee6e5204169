/*
 * Records what reached the game during a session and plays it back from a text file.
 * startRecording gathers the starting files, record appends events stamped with the frame last
 * given to setFrame, and finish writes the serialized text. A replay goes through loadReplay and
 * parse, which check the whole text before the mode turns to replaying; take and takeDue then
 * empty one queue per channel. The mode separates the two halves: record does nothing outside a
 * recording, and the takes return nothing outside a replay.
 */
#include "engine/platform/session_tape.h"

#include <libdeflate.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/base/log.h"
#include "engine/resource/file_utils.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// Kept outside the tape object, so reset() does not forget it.
std::string g_version = "0";

constexpr char kHex[] = "0123456789abcdef";

std::string toHex(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 15]);
    }
    return out;
}

// Accepts lower-case digits, the form toHex writes, and refuses an odd length; "2f" gives the byte
// 0x2f.
std::optional<std::string> fromHex(std::string_view hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::string out(hex.size() / 2, '\0');
    for (size_t i = 0; i < out.size(); ++i) {
        const int hi = nibble(hex[2 * i]), lo = nibble(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out[i] = static_cast<char>((hi << 4) | lo);
    }
    return out;
}

uint32_t crcOf(std::string_view text) {
    return static_cast<uint32_t>(libdeflate_crc32(0, text.data(), text.size()));
}

// The views point into line, so they must not outlive it. Two spaces in a row give an empty word
// between them.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    size_t at = 0;
    while (at < line.size()) {
        const size_t space = line.find(' ', at);
        const size_t end = space == std::string_view::npos ? line.size() : space;
        out.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

// The whole word has to be the number: "12x" fails because from_chars stops at the x, and a value
// too large for T fails through ec.
template <typename T>
bool number(std::string_view text, T& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size() && !text.empty();
}

// A path the file may name: relative, inside the directory, no empty or dot parts.
bool safeRelative(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    size_t at = 0;
    // The bound is inclusive so that a trailing slash counts: for "a/" the second pass starts at
    // 2, sees an empty part and refuses the path.
    while (at <= path.size()) {
        const size_t slash = path.find('/', at);
        const size_t end = slash == std::string_view::npos ? path.size() : slash;
        const std::string_view part = path.substr(at, end - at);
        if (part.empty() || part == "." || part == "..") return false;
        at = end + 1;
    }
    return path.find('\0') == std::string_view::npos;
}

}  // namespace

SessionTape& SessionTape::instance() {
    static SessionTape tape;
    return tape;
}

void SessionTape::setGameVersion(std::string version) { g_version = std::move(version); }

void SessionTape::reset() { *this = SessionTape(); }

// The mode changes on the last step, so after a failure record() still ignores what it is given.
bool SessionTape::startRecording(const std::string& path, uint32_t seed, float frameSeconds,
                                 const std::string& writableDir, FileFilter keepOut, std::string& error) {
    reset();
    m_path = path;
    m_seed = seed;
    m_frameSeconds = frameSeconds;
    std::error_code ec;
    const fs::path root(writableDir);
    if (fs::is_directory(root, ec)) {
        for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
            // Only the directory's own files: a link may point anywhere on the machine.
            if (it->is_symlink(ec) || !it->is_regular_file(ec)) continue;
            const std::string rel = fs::relative(it->path(), root, ec).generic_string();
            std::ifstream in(it->path(), std::ios::binary);
            if (!in) {
                error = "cannot read " + it->path().string() + " for the recording";
                return false;
            }
            std::string bytes((std::istreambuf_iterator<char>(in)), {});
            std::optional<std::string> kept = keepOut ? keepOut(rel, bytes) : std::optional<std::string>(bytes);
            if (kept) m_files.push_back({rel, std::move(*kept)});
        }
        if (ec) {
            error = "cannot list " + writableDir + " for the recording: " + ec.message();
            return false;
        }
    }
    // Directory iteration has no fixed order; sorting gives the same files the same text on the
    // tape.
    std::sort(m_files.begin(), m_files.end(), [](const TapeFile& a, const TapeFile& b) { return a.path < b.path; });
    // The file must be writable now, not only at the end of a long session.
    std::ofstream probe(path, std::ios::binary | std::ios::app);
    // Append mode leaves the bytes of an existing file alone. The probe comes after the directory
    // walk, so a file it creates is not among the starting files even when path lies under
    // writableDir.
    if (!probe) {
        error = "cannot write the recording " + path;
        return false;
    }
    m_mode = Mode::Recording;
    return true;
}

void SessionTape::record(std::string_view channel, uint64_t call, std::string_view data) {
    if (m_mode != Mode::Recording) return;
    m_events.push_back({m_frame, std::string(channel), call, std::string(data)});
}

// Looks only at the front of the queue. With calls 5 and 8 recorded, asking for 4 returns nothing
// and leaves 5 in place, so a caller must go through its calls in rising order. A recorded call
// that is passed over stays in front and hides the later ones.
std::optional<std::string> SessionTape::take(std::string_view channel, uint64_t call) {
    if (m_mode != Mode::Replaying) return std::nullopt;
    auto q = m_queues.find(channel);
    if (q == m_queues.end() || q->second.empty() || q->second.front().call != call) return std::nullopt;
    std::string data = std::move(q->second.front().data);
    q->second.pop_front();
    return data;
}

// Goes by frame and ignores the call number. It gives one event at a time, so a caller repeats it
// until it returns nothing to get all that are due.
std::optional<TapeEvent> SessionTape::takeDue(std::string_view channel, uint64_t frame) {
    if (m_mode != Mode::Replaying) return std::nullopt;
    auto q = m_queues.find(channel);
    if (q == m_queues.end() || q->second.empty() || q->second.front().frame > frame) return std::nullopt;
    TapeEvent e = std::move(q->second.front());
    q->second.pop_front();
    return e;
}

// Does not stop the replay; finish() turns the kept reason into a failure.
void SessionTape::diverge(const std::string& what) {
    if (!m_divergence.empty()) return;
    m_divergence = "the replay left the recording at frame " + std::to_string(m_frame) + ": " + what;
    log("replay: %s", m_divergence.c_str());
}

std::string SessionTape::serialize() const {
    std::ostringstream out;
    out << kMagic << ' ' << kFormat << '\n';
    out << "game " << g_version << '\n';
    out << "seed " << m_seed << '\n';
    char step[64];
    // Hexadecimal floating point is exact, so strtod in parse gives back the same frame time,
    // which a rounded decimal might not.
    std::snprintf(step, sizeof step, "%a", static_cast<double>(m_frameSeconds));
    out << "frame-seconds " << step << '\n';
    // Paths and bytes are written as hex because a space or newline in them would break the split
    // into words and lines.
    for (const TapeFile& f : m_files) out << "file " << toHex(f.path) << ' ' << toHex(f.bytes) << '\n';
    out << "events\n";
    for (const TapeEvent& e : m_events)
        out << e.frame << ' ' << e.channel << ' ' << e.call << ' ' << toHex(e.data) << '\n';
    std::string body = out.str();
    char end[64];
    // The checksum covers all text above this line, with its last newline. %08x pads to the eight
    // digits that parse insists on.
    std::snprintf(end, sizeof end, "end %zu %08x\n", m_events.size(), crcOf(body));
    return body + end;
}

bool SessionTape::parse(std::string_view text, const std::string& name, std::string& error) {
    reset();
    auto fail = [&](size_t line, const std::string& why) {
        error = name + (line ? " line " + std::to_string(line) : std::string()) + ": " + why;
        reset();
        return false;
    };
    // The first two lines first: a file of another version is refused for that, whatever
    // else may be wrong with it.
    const size_t first = text.find('\n');
    if (first == std::string_view::npos ||
        text.substr(0, first) != std::string(kMagic) + " " + std::to_string(kFormat)) {
        if (text.substr(0, std::string_view(kMagic).size()) == kMagic)
            return fail(1, "a replay file of another format (" + std::string(text.substr(0, first)) + "); this game reads format " +
                               std::to_string(kFormat));
        return fail(0, "not a reefshot replay file");
    }
    const size_t second = text.find('\n', first + 1);
    const std::string_view gameLine =
        text.substr(first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1);
    if (gameLine.substr(0, 5) != "game ") return fail(2, "no game version");
    if (gameLine.substr(5) != g_version)
        return fail(2, "recorded by reefshot " + std::string(gameLine.substr(5)) + "; this is reefshot " + g_version +
                           ", which cannot replay it");

    // Then the whole: the last line holds the count of events and the CRC of the rest.
    if (text.empty() || text.back() != '\n') return fail(0, "truncated (no end line)");
    // Searching from size - 2 steps over the final newline and finds the one before the last line:
    // in "ab\nend\n", 7 characters long, it finds index 2, so the body is the first three
    // characters.
    const size_t lastStart = text.rfind('\n', text.size() - 2);
    const std::string_view body = text.substr(0, lastStart + 1);
    const std::vector<std::string_view> endWords = words(text.substr(lastStart + 1, text.size() - lastStart - 2));
    uint64_t count = 0;
    uint32_t crc = 0;
    if (endWords.size() != 3 || endWords[0] != "end" || !number(endWords[1], count) || endWords[2].size() != 8 ||
        std::from_chars(endWords[2].data(), endWords[2].data() + 8, crc, 16).ptr != endWords[2].data() + 8)
        return fail(0, "truncated (no end line)");
    // The end line is not under the checksum, so its event count is compared separately after the
    // loop.
    if (crc != crcOf(body)) return fail(0, "damaged or edited (its checksum does not match)");

    size_t lineNo = 0, at = 0;
    bool inEvents = false;
    uint64_t events = 0;
    while (at < body.size()) {
        const size_t nl = body.find('\n', at);
        const std::string_view line = body.substr(at, nl - at);
        at = nl + 1;
        ++lineNo;
        // Already checked above, but counted so that messages give the file's own line numbers.
        if (lineNo <= 2) continue;
        const std::vector<std::string_view> w = words(line);
        if (!inEvents) {
            // seed and frame-seconds may be missing, and the defaults of 0 and 1/60 then stay.
            if (w.size() == 2 && w[0] == "seed") {
                if (!number(w[1], m_seed)) return fail(lineNo, "a bad seed");
            } else if (w.size() == 2 && w[0] == "frame-seconds") {
                const double step = std::strtod(std::string(w[1]).c_str(), nullptr);
                // Written as a negated range so that NaN is refused too; text that is no number
                // reads as 0 and fails as well.
                if (!(step > 0 && step < 1)) return fail(lineNo, "a bad frame time");
                m_frameSeconds = static_cast<float>(step);
            } else if (w.size() == 3 && w[0] == "file") {
                std::optional<std::string> name = fromHex(w[1]), bytes = fromHex(w[2]);
                if (!name || !bytes) return fail(lineNo, "a file's name or bytes are not hexadecimal");
                if (!safeRelative(*name)) return fail(lineNo, "a file outside the writable directory");
                m_files.push_back({std::move(*name), std::move(*bytes)});
            } else if (w.size() == 1 && w[0] == "events") {
                inEvents = true;
            } else {
                return fail(lineNo, "unknown line");
            }
            continue;
        }
        TapeEvent e;
        std::optional<std::string> data = w.size() == 4 ? fromHex(w[3]) : std::nullopt;
        if (w.size() != 4 || !number(w[0], e.frame) || w[1].empty() || !number(w[2], e.call) || !data)
            return fail(lineNo, "a bad event");
        e.channel = std::string(w[1]);
        e.data = std::move(*data);
        // Frames are not required to rise from line to line, so the largest is kept rather than
        // the last.
        m_lastFrame = std::max(m_lastFrame, e.frame);
        m_queues[e.channel].push_back(std::move(e));
        ++events;
    }
    if (!inEvents) return fail(0, "no events section");
    if (events != count) return fail(0, "holds " + std::to_string(events) + " events, its end line says " +
                                           std::to_string(count));
    m_mode = Mode::Replaying;
    return true;
}

bool SessionTape::loadReplay(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the replay file " + path;
        return false;
    }
    std::string text((std::istreambuf_iterator<char>(in)), {});
    return parse(text, path, error);
}

bool SessionTape::restoreFiles(const std::string& writableDir, std::string& error) const {
    std::error_code ec;
    const fs::path root(writableDir);
    if (fs::exists(root, ec) && !fs::is_empty(root, ec)) {
        error = "a replay starts from the recorded files; the writable directory " + writableDir +
                " is not empty (give an empty one with --writable)";
        return false;
    }
    FileUtils& files = FileUtils::instance();
    for (const TapeFile& f : m_files) {
        // An absolute f.path would replace root here; parse refuses those, along with dot-dot
        // parts.
        const fs::path target = root / f.path;
        fs::create_directories(target.parent_path(), ec);
        // rfind at position 0 tests for the prefix. Files under private/ get a mode that shuts out
        // group and others.
        const bool secret = f.path.rfind("private/", 0) == 0;
        if (!files.writeFileAtomic(target.string(), std::string_view(f.bytes), secret ? 0600 : 0644)) {
            error = "cannot write " + target.string() + " for the replay";
            return false;
        }
    }
    return true;
}

// With the tape off this returns true. A divergence is copied to error before reset() clears it.
bool SessionTape::finish(std::string& error) {
    bool ok = true;
    if (m_mode == Mode::Recording) {
        if (!FileUtils::instance().writeFileAtomic(m_path, std::string_view(serialize()))) {
            error = "cannot write the recording " + m_path;
            ok = false;
        }
    } else if (m_mode == Mode::Replaying && !m_divergence.empty()) {
        error = m_divergence;
        ok = false;
    }
    reset();
    return ok;
}

}  // namespace eng
