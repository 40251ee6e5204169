#pragma once
// Test support: how large the drawn fish are, read from the generated sprite sheets of every
// room (the resources' "BSscene" sheets and the room packages' "scene%dfishlist%d" sheets) and
// the boss sheets, so that path tests can measure against the pictures the game will show.

#include <plist/plist.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "locus_checker.h"

namespace locuscheck {

// The largest side of any frame of each kind (trimmed, in pixels, before any scaling).
struct DrawnSizes {
    std::map<int, double> largestSide;
    double of(int kind) const {
        const auto it = largestSide.find(kind);
        return it == largestSide.end() ? 0 : it->second;
    }
};

inline void addSheetFrames(const std::string& plistBytes, DrawnSizes& sizes) {
    plist_t root = nullptr;
    plist_from_memory(plistBytes.data(), static_cast<uint32_t>(plistBytes.size()), &root);
    if (!root) return;
    plist_t frames = plist_dict_get_item(root, "frames");
    plist_dict_iter it = nullptr;
    if (frames) plist_dict_new_iter(frames, &it);
    for (;;) {
        char* key = nullptr;
        plist_t frame = nullptr;
        if (!it) break;
        plist_dict_next_item(frames, it, &key, &frame);
        if (!key) break;
        int kind = -1, a = 0, b = 0;
        // "fish_%d_%d.png" in the room sheets, "fish_%d_0 (%d).png" in the boss sheets.
        if (std::sscanf(key, "fish_%d_%d", &kind, &a) == 2 || std::sscanf(key, "fish_%d_0 (%d)", &kind, &b) == 2) {
            uint64_t w = 0, h = 0;
            if (plist_t n = plist_dict_get_item(frame, "w")) plist_get_uint_val(n, &w);
            if (plist_t n = plist_dict_get_item(frame, "h")) plist_get_uint_val(n, &h);
            double& side = sizes.largestSide[kind];
            side = std::max(side, static_cast<double>(std::max(w, h)));
        }
        std::free(key);
    }
    std::free(it);
    plist_free(root);
}

inline DrawnSizes readDrawnSizes(const std::filesystem::path& resources, const std::filesystem::path& packages) {
    DrawnSizes sizes;
    auto readFile = [](const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    };
    for (const char* folder : {"BSscene", "boss"}) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(resources / folder, ec))
            if (entry.path().extension() == ".plist" && entry.path().filename().string().find("fishlist") != std::string::npos)
                addSheetFrames(readFile(entry.path()), sizes);
    }
    for (int room = 4; room <= 12; ++room)
        for (const auto& [name, bytes] : readArchive((packages / ("scene" + std::to_string(room) + ".zip")).string()))
            if (name.find("fishlist") != std::string::npos && name.size() > 6 && name.substr(name.size() - 6) == ".plist")
                addSheetFrames(bytes, sizes);
    return sizes;
}

}  // namespace locuscheck
