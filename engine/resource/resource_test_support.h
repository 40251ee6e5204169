#pragma once
// Helpers for tests (header-only):
// - TempDir: a fresh directory under the system's temporary folder, removed with
//   everything in it when the object goes;
// - ScopedFileDirs: points FileUtils at a fresh resources and writable directory for the
//   life of the object and restores the previous ones afterwards;
// - LogCapture: collects the log lines written while it lives;
// - encodePicture: PNG or JPEG bytes of RGBA pixels, for picture fixtures.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <stdlib.h>

#include <cstring>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/base/log.h"

#include "engine/resource/file_utils.h"

namespace eng {

class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "reefshot-XXXXXX").string();
        if (::mkdtemp(tmpl.data())) m_path = tmpl + "/";
    }
    ~TempDir() {
        std::error_code ec;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Ends with "/".
    const std::string& path() const { return m_path; }
    std::string file(std::string_view name) const { return m_path + std::string(name); }
    // Writes `bytes` to `name` (parents created); returns the full path.
    std::string write(std::string_view name, std::string_view bytes) const {
        std::string full = file(name);
        std::filesystem::path p(full);
        std::error_code ec;
        std::filesystem::create_directories(p.parent_path(), ec);
        std::ofstream out(full, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return full;
    }

private:
    std::string m_path;
};

class ScopedFileDirs {
public:
    ScopedFileDirs() {
        FileUtils& fu = FileUtils::instance();
        m_oldResources = fu.resourcesDir();
        m_oldWritable = fu.writableDirSetting();
        fu.setResourcesDir(resources.path());
        fu.setWritableDir(writable.path());
    }
    ~ScopedFileDirs() {
        FileUtils& fu = FileUtils::instance();
        fu.setResourcesDir(m_oldResources);
        fu.setWritableDir(m_oldWritable);
    }

    TempDir resources;
    TempDir writable;

private:
    std::string m_oldResources, m_oldWritable;
};

class LogCapture {
public:
    LogCapture() {
        m_previous = setLogSink([this](const std::string& line) { m_lines.push_back(line); });
    }
    ~LogCapture() { setLogSink(m_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return m_lines; }
    void clear() { m_lines.clear(); }
    // Lines that contain `text`.
    size_t count(std::string_view text) const {
        size_t n = 0;
        for (const auto& l : m_lines) n += l.find(text) != std::string::npos;
        return n;
    }
    bool anyContains(std::string_view text) const { return count(text) > 0; }

private:
    LogSink m_previous;
    std::vector<std::string> m_lines;
};

// `rgba` holds width * height * 4 bytes, rows top to bottom. Empty on failure.
inline std::string encodePicture(int width, int height, const uint8_t* rgba, bool png = true) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return {};
    for (int y = 0; y < height; ++y) {
        std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch, rgba + y * width * 4,
                    static_cast<size_t>(width) * 4);
    }
    std::vector<uint8_t> buf(static_cast<size_t>(width) * static_cast<size_t>(height) * 8 + 4096);
    SDL_RWops* rw = SDL_RWFromMem(buf.data(), static_cast<int>(buf.size()));
    int rc = png ? IMG_SavePNG_RW(s, rw, 0) : IMG_SaveJPG_RW(s, rw, 0, 95);
    Sint64 size = SDL_RWtell(rw);
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    if (rc != 0 || size <= 0) return {};
    return std::string(buf.begin(), buf.begin() + size);
}

// A plain grey picture of the given size.
inline std::string encodePicture(int width, int height) {
    std::vector<uint8_t> px(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 128);
    return encodePicture(width, height, px.data());
}

}  // namespace eng
