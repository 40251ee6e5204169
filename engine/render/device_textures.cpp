#include "engine/render/device_textures.h"

#include <SDL.h>

#include <vector>

#include "engine/base/log.h"
#include "engine/resource/texture.h"

namespace eng {
namespace {

// The format of the frames the backends draw into: a texture in the same format is
// blended without a conversion per pixel.
constexpr Uint32 kDeviceFormat = SDL_PIXELFORMAT_ARGB8888;

SDL_Texture* upload(SDL_Renderer* device, const Texture& texture, SDL_Texture* reuse) {
    const int w = texture.width(), h = texture.height();
    const std::vector<uint8_t>& rgba = texture.pixels();
    if (w <= 0 || h <= 0 || rgba.size() != static_cast<size_t>(w) * h * 4) return nullptr;
    SDL_Texture* t = reuse;
    if (!t) {
        t = SDL_CreateTexture(device, kDeviceFormat, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!t) {
            logOnce("device-texture:" + texture.name(), "renderer: cannot upload %s (%s)",
                    texture.name().c_str(), SDL_GetError());
            return nullptr;
        }
    }
    std::vector<uint8_t> converted(rgba.size());
    SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4, kDeviceFormat,
                      converted.data(), w * 4);
    SDL_UpdateTexture(t, nullptr, converted.data(), w * 4);
    return t;
}

}  // namespace

DeviceTextures::~DeviceTextures() { clear(); }

SDL_Texture* DeviceTextures::get(const Texture& texture, bool* uploaded) {
    if (uploaded) *uploaded = false;
    auto it = m_entries.find(&texture);
    if (it != m_entries.end()) {
        Entry& e = it->second;
        if (e.generation == texture.generation()) return e.device;
        // A texture keeps its size, so the copy is refilled in place.
        SDL_Texture* refilled = upload(m_device, texture, e.device);
        if (!refilled) {
            SDL_DestroyTexture(e.device);
            m_entries.erase(it);
            return nullptr;
        }
        e.generation = texture.generation();
        if (uploaded) *uploaded = true;
        return e.device;
    }
    SDL_Texture* device = upload(m_device, texture, nullptr);
    if (!device) return nullptr;
    // Holding the texture keeps its address from being reused by another one while the copy
    // exists; sweepUnused lets go once nobody else holds it.
    m_entries.emplace(&texture, Entry{RefPtr<Texture>(const_cast<Texture*>(&texture)), device,
                                      texture.generation()});
    if (uploaded) *uploaded = true;
    return device;
}

void DeviceTextures::sweepUnused() {
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->second.keep->referenceCount() == 1) {
            SDL_DestroyTexture(it->second.device);
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
}

void DeviceTextures::clear() {
    for (auto& [key, e] : m_entries) SDL_DestroyTexture(e.device);
    m_entries.clear();
}

}  // namespace eng
