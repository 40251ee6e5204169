#pragma once
// Path archives for tests and benchmarks (header-only): writes a zip of path files, and
// makes the text of generated paths in the archive's format.

#include <zip.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

using Member = std::pair<std::string, std::string>;  // name in the archive, content

// False when the archive cannot be written.
inline bool writeArchive(const std::string& path, const std::vector<Member>& members) {
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) return false;
    for (const auto& [name, content] : members) {
        // libzip reads the buffer at close, while `members` is still alive.
        zip_source_t* src = zip_source_buffer(z, content.data(), content.size(), 0);
        if (!src || zip_file_add(z, name.c_str(), src, ZIP_FL_OVERWRITE) < 0) {
            if (src) zip_source_free(src);
            zip_discard(z);
            return false;
        }
    }
    return zip_close(z) == 0;
}

// One path of `samples` samples crossing the 960 x 640 field from left to right along a
// gentle wave at height `y`, with the given kinds, counts and interval; `last` closes the
// file with E instead of N.
inline std::string pathText(int samples, float y, const std::vector<int>& kinds, int minCount,
                            int maxCount, float interval, bool last) {
    std::string out;
    out.reserve(static_cast<size_t>(samples) * 22 + 64);
    char buf[64];
    for (int i = 0; i < samples; ++i) {
        float x = -100.0f + 1160.0f * static_cast<float>(i) / static_cast<float>(samples > 1 ? samples - 1 : 1);
        float yy = y + 40.0f * std::sin(static_cast<float>(i) * 0.01f);
        float angle = std::atan2(0.4f * std::cos(static_cast<float>(i) * 0.01f), 1.0f) * 57.2958f;
        std::snprintf(buf, sizeof buf, "(%.1f,%.1f)%.1f]", x, yy, angle);
        out += buf;
    }
    for (int k : kinds) out += std::to_string(k) + "|";
    std::snprintf(buf, sizeof buf, "{%d,%d}%.2f%c", minCount, maxCount, interval, last ? 'E' : 'N');
    out += buf;
    return out;
}

// A file of `paths` paths.
inline std::string fileText(int paths, int samples, const std::vector<int>& kinds) {
    std::string out;
    for (int p = 0; p < paths; ++p) {
        out += pathText(samples, 100.0f + static_cast<float>(p * 37 % 440), kinds, 1, 3, 1.5f, p + 1 == paths);
    }
    return out;
}

// An archive shaped like the shipped one: every family in both series (groups in one),
// `filesPerSeries` files of `pathsPerFile` paths of `samples` samples each.
inline std::vector<Member> fullArchive(int filesPerSeries, int pathsPerFile, int samples) {
    std::vector<Member> members;
    struct Family {
        const char* s1;
        const char* s2;
        std::vector<std::vector<int>> kinds;  // cycled over the files
    } families[] = {
        {"small/small", "small/resmall", {{1, 2, 3}, {8, 9, 10}, {15, 16}}},
        {"big/big", "big/rebig", {{20, 21}}},
        {"boss/boss", "boss/reboss", {{22}}},
        {"special/special", "special/respecial", {{23}}},
        {"double/double", "double/redouble", {{5, 6}}},
        {"change/change", "change/rechange", {{10, 11}}},
        {"welfare/welfare", "welfare/rewelfare", {{3}}},
    };
    for (const auto& f : families) {
        for (const char* prefix : {f.s1, f.s2}) {
            for (int n = 0; n < filesPerSeries; ++n) {
                const auto& kinds = f.kinds[static_cast<size_t>(n) % f.kinds.size()];
                members.emplace_back(std::string(prefix) + std::to_string(n) + ".txt",
                                     fileText(pathsPerFile, samples, kinds));
            }
        }
    }
    for (int n = 0; n < filesPerSeries; ++n) {
        members.emplace_back("group/group0-" + std::to_string(n) + ".txt", fileText(pathsPerFile, samples, {4}));
    }
    return members;
}

}  // namespace test_support
