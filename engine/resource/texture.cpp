#include "engine/resource/texture.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <png.h>

#include <atomic>
#include <cstring>

#include "engine/base/log.h"

namespace eng {
namespace {

uint64_t nextGeneration() {
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}

// Far above any picture of the game; a damaged header must not ask for gigabytes.
constexpr png_uint_32 kMaxSide = 16384;

bool isPng(std::span<const uint8_t> bytes) { return bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0; }

// PNG pictures are decoded by libpng straight into the texture's pixels: the sheets are the
// largest pictures the game loads, and a surface converted and copied twice cost a third of
// their loading time. False with `why` set when the bytes are not a whole, sound PNG.
bool decodePng(std::span<const uint8_t> bytes, int& width, int& height, std::vector<uint8_t>& rgba,
               std::string& why) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        why = image.message;
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    if (image.width > kMaxSide || image.height > kMaxSide) {
        why = "larger than " + std::to_string(kMaxSide) + " px a side";
        png_image_free(&image);
        return false;
    }
    rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        why = image.message;
        png_image_free(&image);
        return false;
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return true;
}

}  // namespace

RefPtr<Texture> Texture::createFromImage(std::span<const uint8_t> bytes, std::string_view name) {
    std::string label(name);
    if (isPng(bytes)) {
        int w = 0, h = 0;
        std::vector<uint8_t> pixels;
        std::string why;
        if (!decodePng(bytes, w, h, pixels, why)) {
            logOnce("texture-bad:" + label, "picture cannot be decoded: %s (%s)", label.c_str(), why.c_str());
            return nullptr;
        }
        return createFromPixels(w, h, std::move(pixels), label);
    }
    SDL_Surface* decoded = nullptr;
    if (!bytes.empty() && bytes.size() <= INT32_MAX) {
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        if (rw) decoded = IMG_Load_RW(rw, 1);
    }
    if (!decoded) {
        logOnce("texture-bad:" + label, "picture cannot be decoded: %s (%s)", label.c_str(),
                bytes.empty() ? "empty" : IMG_GetError());
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (!rgba) {
        logOnce("texture-bad:" + label, "picture cannot be converted: %s (%s)", label.c_str(),
                SDL_GetError());
        return nullptr;
    }
    int w = rgba->w, h = rgba->h;
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    SDL_LockSurface(rgba);
    const auto* src = static_cast<const uint8_t*>(rgba->pixels);
    for (int y = 0; y < h; ++y) {
        std::memcpy(pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(w) * 4,
                    src + static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch),
                    static_cast<size_t>(w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return createFromPixels(w, h, std::move(pixels), label);
}

RefPtr<Texture> Texture::createFromPixels(int width, int height, std::vector<uint8_t> rgba,
                                          std::string_view name) {
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        return nullptr;
    }
    RefPtr<Texture> t(new Texture());
    t->m_width = width;
    t->m_height = height;
    t->m_pixels = std::move(rgba);
    t->m_name = std::string(name);
    t->m_generation = nextGeneration();
    return t;
}

bool Texture::updatePixels(std::vector<uint8_t> rgba) {
    if (rgba.size() != m_pixels.size()) return false;
    m_pixels = std::move(rgba);
    m_generation = nextGeneration();
    return true;
}

}  // namespace eng
