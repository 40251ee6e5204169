#pragma once
// Screenshots: the running scene drawn as a frame of the visible area at one pixel per
// design unit (1024 x visible height), by the same drawing code as the window, in memory.

#include <filesystem>
#include <string>

#include "engine/render/image.h"

namespace eng {

// The frame the running scene shows now; empty when there is no frame to draw into.
Image captureFrame();
// captureFrame written as a PNG file; false with `error` set when it cannot be.
bool saveScreenshot(const std::filesystem::path& file, std::string* error = nullptr);

}  // namespace eng
