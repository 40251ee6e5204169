// Writing the generator's output: pictures (PNG, JPEG) and plain bytes, each written beside
// its old copy and renamed into place, and left untouched when the content is unchanged (so
// that what depends on it is not rebuilt).
#pragma once

#include "toolkit/image.h"

#include <filesystem>
#include <string>

namespace art {

namespace fs = std::filesystem;

struct WriteResult {
  bool ok = false;
  std::string error;  // set when !ok
  explicit operator bool() const { return ok; }
  static WriteResult success() { return {true, {}}; }
  static WriteResult failure(std::string why) { return {false, std::move(why)}; }
};

// Creates parent folders as needed.
WriteResult writeBytes(const fs::path& path, const std::string& bytes);
// PNG bytes of an image (straight alpha, as PNG stores it).
std::string encodePng(const Image& image);
// JPEG bytes of an opaque picture (alpha is dropped), quality 1..100.
std::string encodeJpeg(const Image& image, int quality);
bool readBytes(const fs::path& path, std::string& out);

}  // namespace art
