/*
 * Saves a picture as a PNG through a temporary file next to the target, so a failed write leaves
 * an existing file as it was.
 */
#include "engine/render/image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <system_error>

#include "engine/base/log.h"

namespace eng {

bool writePng(const Image& image, const std::filesystem::path& path) {
    // The surface borrows this buffer without knowing its length, so a short one would be read
    // past its end.
    if (image.empty() || image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        log("screenshot: nothing to write to %s", path.c_str());
        return false;
    }
    // SDL only reads the pixels; the cast does not let it change them.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(image.rgba.data()), image.width, image.height, 32, image.width * 4,
        SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        log("screenshot: %s", SDL_GetError());
        return false;
    }
    std::filesystem::path temp = path;
    temp += ".part";
    const bool saved = IMG_SavePNG(surface, temp.c_str()) == 0;
    SDL_FreeSurface(surface);
    std::error_code ec;
    if (saved) std::filesystem::rename(temp, path, ec);
    if (!saved || ec) {
        // The message is built before the removal below, which overwrites `ec`.
        log("screenshot: cannot write %s (%s)", path.c_str(), saved ? ec.message().c_str() : IMG_GetError());
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace eng
