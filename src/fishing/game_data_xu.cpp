/*
 * Reads fish paths from numbered text files in a zip archive, scales them to the visible size and
 * keeps them in one map per path family, plus one for groups. A loader returns early when its maps
 * are filled; otherwise it opens the archive, reads files 0, 1, 2 and so on until one fails,
 * parses each and stores the paths under consecutive ids. The isCreate marks live in these stored
 * maps and change through the store's own methods. Load before marking, because a mark reaches
 * just the paths already present.
 */
#include "fishing/game_data_xu.h"

#include <charconv>
#include <cmath>
#include <memory>
#include <string>

#include "engine/base/log.h"
#include "engine/resource/file_utils.h"
#include "engine/resource/zip_archive.h"
#include "engine/scene/conductor.h"

namespace {

// Path files are written for this field and scaled to the visible size.
constexpr float kFieldWidth = 960.0f;
constexpr float kFieldHeight = 640.0f;

// The table below is indexed by the EnumFishType value, so its rows must keep the order of that
// enum. A file name is the prefix, a number from 0 and ".txt", as in "big/big0.txt".
struct Family {
    const char* series1;
    const char* series2;  // null: no second series
};

// Types 0 to 2 share the small-fish files.
constexpr Family kFamilies[kFishTypeCount] = {
    {"small/small", "small/resmall"},       {"small/small", "small/resmall"},
    {"small/small", "small/resmall"},       {"big/big", "big/rebig"},
    {"boss/boss", "boss/reboss"},           {"special/special", "special/respecial"},
    {"double/double", "double/redouble"},   {"change/change", "change/rechange"},
    {"welfare/welfare", "welfare/rewelfare"},
};
constexpr const char* kGroupPrefix = "group/group0-";

// Tests fixed character codes, so the result depends neither on the locale nor on whether char is
// signed.
bool isCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The characters of one number as the parser collects them (digits, "." and "-"). Kept
// inline: this runs for every character of every path file.
class NumberBuffer {
public:
    void push(char c) {
        if (m_size < sizeof m_chars) {
            m_chars[m_size] = c;
        } else {
            // Reached with m_long empty at the 33rd character, when the 32 inline ones are copied
            // over once. Later characters are just appended.
            if (m_long.empty()) m_long.assign(m_chars, m_size);
            m_long += c;
        }
        ++m_size;
    }
    // Both parts must be reset: text left in m_long would make push skip the copy of the inline
    // characters for the next long number.
    void clear() {
        m_size = 0;
        m_long.clear();
    }
    // The view points into this buffer and holds until the next push or clear, so convert it at
    // once. m_size counts all characters pushed, which tells where the number lies.
    std::string_view view() const {
        return m_size <= sizeof m_chars ? std::string_view(m_chars, m_size) : std::string_view(m_long);
    }

private:
    char m_chars[32];
    size_t m_size = 0;
    std::string m_long;
};

// atof of the buffer: the leading number, 0 when there is none. Short decimals (the only
// kind path files hold) are converted exactly in double and rounded once to float; the
// rest go through from_chars.
float toFloat(std::string_view s) {
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && s[i] == '-') {
        negative = true;
        ++i;
    }
    // The digits are gathered as one whole number, with a count of those after the point: "-12.5"
    // gives mantissa 125 and fraction 1, then 125 / 10 = 12.5, and the sign comes last. Beyond 19
    // digits the mantissa may wrap, but it is not used then.
    uint64_t mantissa = 0;
    int digits = 0, fraction = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++digits) mantissa = mantissa * 10 + static_cast<uint64_t>(s[i] - '0');
    if (i < s.size() && s[i] == '.') {
        for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++digits, ++fraction) {
            mantissa = mantissa * 10 + static_cast<uint64_t>(s[i] - '0');
        }
    }
    // Covers an empty buffer as well as a lone "-" or ".".
    if (digits == 0) return 0.0f;
    static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    // Up to 15 digits both the mantissa and the power of ten are exact in a double, so the
    // division rounds just once. It also keeps the index into kPow10 at 15 or less.
    if (digits <= 15) {
        double v = static_cast<double>(mantissa) / kPow10[fraction];
        return static_cast<float>(negative ? -v : v);
    }
    float v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() ? v : 0.0f;
}

// atoi of the buffer, 0 when there is no leading number or it does not fit.
int32_t toInt(std::string_view s) {
    // Conversion stops at the first character that is not part of a whole number, so "12.7" gives
    // 12. On failure v is not relied on and 0 is returned.
    int32_t v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() ? v : 0;
}

bool validType(int type) { return type >= 0 && type < kFishTypeCount; }

eng::Size visibleSize() { return eng::Conductor::instance().getVisibleSize(); }

std::unique_ptr<eng::ZipArchive> openArchive() {
    return eng::ZipArchive::open(eng::FileUtils::instance().writablePath(GameDataXu::kArchiveName));
}

// Reads one path file; nothing when it is missing, empty or cannot be read (which ends
// its series).
bool readMember(const eng::ZipArchive& zip, const std::string& name, std::vector<uint8_t>* bytes) {
    // A missing name is the ordinary end of a series, so it is asked for first and not treated as
    // a failed read.
    if (!zip.has(name)) return false;
    auto read = zip.read(name);  // a damaged member is logged by the reader
    if (!read || read->empty()) return false;
    *bytes = std::move(*read);
    return true;
}

// The view borrows the vector's bytes, so parsing must be done before the next file is read into
// the same vector.
std::string_view asText(const std::vector<uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

void reportDamage(const std::string& name, const LocusParse& parsed) {
    if (parsed.droppedOpenPath) {
        eng::logOnce("locus-open:" + name, "path file %s: last path not closed, dropped", name.c_str());
    }
    if (parsed.droppedNonFinite > 0) {
        eng::logOnce("locus-range:" + name, "path file %s: %d path(s) with coordinates out of range dropped",
                     name.c_str(), parsed.droppedNonFinite);
    }
    if (parsed.textAfterWord) {
        eng::logOnce("locus-tail:" + name, "path file %s: text after white space ignored", name.c_str());
    }
}

}  // namespace

// Digits are collected until a delimiter says what the number was. In "[(480,320)90]{2,5}3|7|1.5N"
// the comma gives x, ")" gives y and "]" the angle and ends the sample; then come minCount 2,
// maxCount 5, kinds 3 and 7, and interval 1.5, where "N" ends the path.
LocusParse parseLocusFile(std::string_view text, eng::Size visible, bool group) {
    LocusParse out;
    size_t i = 0;
    while (i < text.size() && isCSpace(text[i])) ++i;
    // With a visible width of 1920 the factor is 2, so x = 480 in the file becomes 960. Both axes
    // scale on their own.
    const float sx = visible.width / kFieldWidth;
    const float sy = visible.height / kFieldHeight;

    pointFlag sample;
    locusInfo path;
    bool inBraces = false;
    bool open = false;  // something of the current path has been read
    bool finite = true;  // every coordinate of the current path is finite after scaling
    NumberBuffer number;
    for (; i < text.size(); ++i) {
        char c = text[i];
        // White space after the start ends the reading, even inside a path. The scan ahead decides
        // whether anything but blanks was left behind.
        if (isCSpace(c)) {
            for (size_t j = i; j < text.size(); ++j) {
                if (!isCSpace(text[j])) {
                    out.textAfterWord = true;
                    break;
                }
            }
            break;
        }
        if ((c >= '0' && c <= '9') || c == '.' || c == '-') {
            number.push(c);
            open = true;
            continue;
        }
        switch (c) {
            case ',':
                // The comma has two meanings. inBraces stays set after "}" until the path ends, so
                // the samples of a path have to come before its braces.
                if (inBraces) {
                    path.minCount = toInt(number.view());
                } else {
                    sample.x = toFloat(number.view()) * sx;
                }
                break;
            case ')': sample.y = toFloat(number.view()) * sy; break;
            case ']':
                sample.angle = toFloat(number.view());
                // A sample's coordinates may come from before the last path's end.
                finite = finite && std::isfinite(sample.x) && std::isfinite(sample.y);
                path.points.push_back(sample);
                // A fresh sample keeps a missing coordinate in the next one at 0 instead of
                // repeating the last value.
                sample = pointFlag();
                break;
            case '{': inBraces = true; open = true; continue;  // the number buffer is kept
            case '}':
                path.maxCount = toInt(number.view());
                path.isCreate = false;
                break;
            // A kind counts when its bar is read, so the last kind needs a bar too: "3|7|1.5N"
            // gives kinds 3 and 7, and 1.5 is the interval.
            case '|': path.fishKinds.push_back(toInt(number.view())); break;
            case 'N':
            case 'E':
                path.interval = toFloat(number.view());
                if (group) path.elapsed = path.interval;
                // One sample out of range drops the whole path, since a gap in the samples would
                // break its even steps.
                if (finite) {
                    out.paths.push_back(std::move(path));
                } else {
                    ++out.droppedNonFinite;
                }
                path = locusInfo();
                finite = true;
                inBraces = false;
                open = false;
                number.clear();
                // "E" closes the last path itself, in place of "N". The text after it is not
                // looked at and sets no flag.
                if (c == 'E') return out;
                continue;
            default: continue;  // brackets and anything else are skipped
        }
        number.clear();
        open = true;
    }
    // Still set here when the text ran out, or white space came, before "N" or "E" closed the
    // path.
    out.droppedOpenPath = open;
    return out;
}

// Returns the class of the kinds, 0 to 2, or -1 on a tie. Kinds above 19 are not counted, so an
// empty list or one with just such kinds is a tie at zero.
int classifySmallPath(const std::vector<int32_t>& kinds) {
    int counts[3] = {0, 0, 0};
    for (int32_t k : kinds) {
        if (k <= 7) {
            ++counts[0];
        } else if (k <= 14) {
            ++counts[1];
        } else if (k <= 19) {
            ++counts[2];
        }
        // The first class to reach two wins, so order matters: 3, 4, 9, 10, 11 gives class 0
        // although three of the five belong to class 1.
        if (counts[0] == 2 || counts[1] == 2 || counts[2] == 2) break;
    }
    int best = 0;
    for (int m = 1; m < 3; ++m) {
        if (counts[m] > counts[best]) best = m;
    }
    // Needs the final best, hence the second pass: kinds 3 and 9 give counts 1, 1, 0 and so -1.
    for (int m = 0; m < 3; ++m) {
        if (m != best && counts[m] == counts[best]) return -1;
    }
    return best;
}

// The store is built on the first call and shared by all callers, who must not delete it.
GameDataXu* GameDataXu::sharedStaticData() {
    static GameDataXu store;
    return &store;
}

void GameDataXu::loadLocusData() {
    // One reading fills all three small maps, so it is repeated while even one of them is empty.
    if (!m_maps[FishTypeSmall].empty() && !m_maps[FishTypeMedium].empty() &&
        !m_maps[FishTypeLarge].empty()) {
        return;
    }
    loadSeries(FishTypeSmall);
}

void GameDataXu::loadBigLocusData() { loadFile(FishTypeBig); }
void GameDataXu::loadBossLocusData() { loadFile(FishTypeBoss); }
void GameDataXu::loadSpecialLocusData() { loadFile(FishTypeSpecial); }
void GameDataXu::loadDoubleLocusData() { loadFile(FishTypeDouble); }
void GameDataXu::loadChangeLocusData() { loadFile(FishTypeChange); }
void GameDataXu::loadWelfareLocusData() { loadFile(FishTypeWelfare); }

void GameDataXu::loadFile(EnumFishType type) {
    if (!validType(type)) return;
    if (type <= FishTypeLarge) {
        loadLocusData();
        return;
    }
    // A filled map is kept with its marks. One that stayed empty, for instance because the archive
    // could not be opened, is tried again on the next call.
    if (!m_maps[type].empty()) return;
    loadSeries(type);
}

void GameDataXu::loadSeries(EnumFishType type) {
    auto zip = openArchive();
    if (!zip) return;
    const eng::Size visible = visibleSize();
    const bool small = type <= FishTypeLarge;
    // The counters run on across files and across both series, so ids have no gaps. They also
    // advance when an id is already taken, which gives a path the same id when unchanged files are
    // read again.
    int nextId[3] = {0, 0, 0};  // small files: one counter per map; otherwise only [0]
    std::vector<uint8_t> text;
    for (const char* prefix : {kFamilies[type].series1, kFamilies[type].series2}) {
        for (int n = 0;; ++n) {
            std::string name = std::string(prefix) + std::to_string(n) + ".txt";
            // Leaves just the inner loop, so the second series is still read. Files numbered after
            // a missing or unreadable one are not reached.
            if (!readMember(*zip, name, &text)) break;
            LocusParse parsed = parseLocusFile(asText(text), visible, false);
            reportDamage(name, parsed);
            for (locusInfo& path : parsed.paths) {
                int map = small ? classifySmallPath(path.fishKinds) : 0;
                // A small path whose kinds tie between classes belongs to no map. It is left out
                // and uses up no id.
                if (map < 0) continue;
                LocusMap& target = small ? m_maps[map] : m_maps[type];
                // emplace: a second reading (one small map stayed empty) keeps what is there
                target.emplace(nextId[map]++, std::move(path));
            }
        }
    }
}

void GameDataXu::loadAllMaps() {
    loadLocusData();
    loadBigLocusData();
    loadBossLocusData();
    loadSpecialLocusData();
    loadDoubleLocusData();
    loadChangeLocusData();
    loadWelfareLocusData();
    loadFirstGroupData(GroupTypeFirst);
}

void GameDataXu::loadFirstGroupData(EnumGroupType type) {
    if (type != GroupTypeFirst || !m_groups.empty()) return;
    auto zip = openArchive();
    if (!zip) return;
    const eng::Size visible = visibleSize();
    int nextId = 0;
    std::vector<uint8_t> text;
    for (int n = 0;; ++n) {
        std::string name = std::string(kGroupPrefix) + std::to_string(n) + ".txt";
        if (!readMember(*zip, name, &text)) break;
        LocusParse parsed = parseLocusFile(asText(text), visible, true);
        reportDamage(name, parsed);
        // Group paths are not sorted by kind, so each parsed path is stored, with ids running on
        // across files.
        for (locusInfo& path : parsed.paths) m_groups.emplace(nextId++, std::move(path));
    }
}

// Returns a copy: setting isCreate in it does not reach the store, which is what setLocusIsCreate
// is for. An unknown type gives an empty map.
LocusMap GameDataXu::getLocusMap(EnumFishType type) const {
    return validType(type) ? m_maps[type] : LocusMap();
}

LocusMap GameDataXu::getGroupMap(EnumGroupType) const { return m_groups; }

// A wrong type or an id that is not in the map is passed over without a message.
void GameDataXu::setLocusIsCreate(int id, bool inUse, EnumFishType type) {
    if (id < 0 || !validType(type)) return;
    auto it = m_maps[type].find(id);
    if (it != m_maps[type].end()) it->second.isCreate = inUse;
}

// Bars paths that pass the middle of the bottom edge, by setting isCreate. Marks already set stay,
// and group paths are not touched.
void GameDataXu::initMapForSingle() {
    const float mid = visibleSize().width / 2;
    for (LocusMap& map : m_maps) {
        for (auto& [id, path] : map) {
            for (const pointFlag& p : path.points) {
                // One sample in the zone is enough. At a visible width of 1280 the zone is x from
                // 540 to 740 and y from -10 to 10, ends included.
                if (p.y >= -10 && p.y <= 10 && p.x >= mid - 100 && p.x <= mid + 100) {
                    path.isCreate = true;
                    break;
                }
            }
        }
    }
}

// Clears the marks of paths in use and of those barred by initMapForSingle alike, so the bars have
// to be set again after a reset if they are still wanted. Group paths keep theirs.
void GameDataXu::resetAllMapData() {
    for (LocusMap& map : m_maps) {
        for (auto& [id, path] : map) path.isCreate = false;
    }
}
