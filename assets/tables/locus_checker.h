#pragma once
// Test support: an independent reader of path files and of the archive, written from the
// game's reading rules (not from the generator), so the tests see the paths as the game will.

#include <zip.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace locuscheck {

struct Sample {
    float x = 0, y = 0, angle = 0;
};

struct Path {
    std::vector<Sample> points;
    std::vector<int> kinds;
    int minCount = 0, maxCount = 0;
    float interval = 0;
};

struct FileReport {
    std::vector<Path> paths;
    bool endedWithE = false;
    bool unclosedPathDropped = false;
};

// The game's parser: the text is one word (leading blanks skipped, the word ends at the first
// blank); digits, '.' and '-' collect a number, the terminators store it, anything else is
// skipped. x and y are scaled by sx and sy.
inline FileReport parseLocusText(std::string_view text, float sx = 1, float sy = 1) {
    FileReport report;
    size_t i = 0;
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (i < text.size() && blank(text[i])) ++i;
    Path path;
    Sample sample;
    bool inBraces = false;
    bool open = false;
    std::string number;
    auto take = [&]() {
        std::string n;
        n.swap(number);
        return n;
    };
    for (; i < text.size() && !blank(text[i]); ++i) {
        const char c = text[i];
        if ((c >= '0' && c <= '9') || c == '.' || c == '-') {
            number += c;
            open = true;
            continue;
        }
        switch (c) {
            case ',':
                if (inBraces) path.minCount = std::atoi(take().c_str());
                else sample.x = static_cast<float>(std::atof(take().c_str())) * sx;
                break;
            case ')': sample.y = static_cast<float>(std::atof(take().c_str())) * sy; break;
            case ']':
                sample.angle = static_cast<float>(std::atof(take().c_str()));
                path.points.push_back(sample);
                sample = {};
                break;
            case '{': inBraces = true; open = true; break;
            case '}': path.maxCount = std::atoi(take().c_str()); break;
            case '|': path.kinds.push_back(std::atoi(take().c_str())); break;
            case 'N':
            case 'E':
                path.interval = static_cast<float>(std::atof(take().c_str()));
                report.paths.push_back(path);
                path = {};
                inBraces = false;
                open = false;
                if (c == 'E') {
                    report.endedWithE = true;
                    return report;
                }
                break;
            default: break;
        }
    }
    report.unclosedPathDropped = open || !path.points.empty();
    return report;
}

// The map a path of the small files goes to: 0 small, 1 medium, 2 large, or none on a tie.
inline std::optional<int> classifySmall(const std::vector<int>& kinds) {
    int counts[3] = {0, 0, 0};
    for (int k : kinds) {
        if (k <= 7) ++counts[0];
        else if (k <= 14) ++counts[1];
        else if (k <= 19) ++counts[2];
        if (counts[0] >= 2 || counts[1] >= 2 || counts[2] >= 2) break;
    }
    int best = 0;
    for (int m = 1; m < 3; ++m)
        if (counts[m] > counts[best]) best = m;
    for (int m = 0; m < 3; ++m)
        if (m != best && counts[m] == counts[best]) return std::nullopt;
    return best;
}

// Entries of a zip archive by name.
inline std::map<std::string, std::string> readArchive(const std::string& path) {
    std::map<std::string, std::string> entries;
    int err = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &err);
    if (!archive) return entries;
    const zip_int64_t n = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) != 0) continue;
        zip_file_t* f = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        if (!f) continue;
        std::string data(st.size, '\0');
        const zip_int64_t got = zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        if (got == static_cast<zip_int64_t>(st.size)) entries[st.name] = data;
    }
    zip_close(archive);
    return entries;
}

// The maps the game builds, index = EnumFishType (0 small .. 8 welfare), 9 = tide groups.
struct LoadedMaps {
    std::vector<Path> maps[10];
    std::vector<std::string> filesRead;  // entry names in reading order
};

inline LoadedMaps loadLikeTheGame(const std::map<std::string, std::string>& entries, float sx = 1,
                                  float sy = 1) {
    LoadedMaps loaded;
    struct Family {
        int type;
        const char* s1;
        const char* s2;  // nullptr: no second series
    };
    const Family families[] = {{0, "small/small", "small/resmall"},
                               {3, "big/big", "big/rebig"},
                               {4, "boss/boss", "boss/reboss"},
                               {5, "special/special", "special/respecial"},
                               {6, "double/double", "double/redouble"},
                               {7, "change/change", "change/rechange"},
                               {8, "welfare/welfare", "welfare/rewelfare"},
                               {9, "group/group0-", nullptr}};
    for (const auto& family : families) {
        for (const char* prefix : {family.s1, family.s2}) {
            if (!prefix) break;
            for (int n = 0;; ++n) {
                const auto name = std::string(prefix) + std::to_string(n) + ".txt";
                const auto it = entries.find(name);
                if (it == entries.end() || it->second.empty()) break;
                loaded.filesRead.push_back(name);
                for (auto& path : parseLocusText(it->second, sx, sy).paths) {
                    if (family.type != 0) {
                        loaded.maps[family.type].push_back(path);
                    } else if (auto m = classifySmall(path.kinds)) {
                        loaded.maps[*m].push_back(path);
                    }
                }
            }
        }
    }
    return loaded;
}

}  // namespace locuscheck
