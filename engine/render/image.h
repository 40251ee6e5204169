#pragma once
// A picture in memory (RGBA, 8 bits a channel, top row first) and its PNG file: what a
// screenshot is, and what tests compare.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/base/types.h"

namespace eng {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes

    bool empty() const { return width <= 0 || height <= 0; }
    // The pixel at (x, y) from the top-left; transparent black outside the picture.
    Rgba8 at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

// Writes `image` as a PNG file, replacing `path` only once the new file is complete.
// False, with a log line, when the image is empty or the file cannot be written.
bool writePng(const Image& image, const std::filesystem::path& path);

}  // namespace eng
