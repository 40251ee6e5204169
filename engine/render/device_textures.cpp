/*
 * Keeps one entry per texture with up to two forms made from its pixels: a device texture and a
 * premultiplied array for software drawing. Each form carries the generation it was made from, and
 * a mismatch makes the next request rebuild that form alone. Entries are keyed by address and hold
 * a reference, so they last until a sweep finds no other holder or the table is cleared.
 */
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

// The size must match exactly because the conversion reads h rows of w * 4 bytes: a 2 x 3 texture
// needs 24.
bool hasPixels(const Texture& texture) {
    const int w = texture.width(), h = texture.height();
    return w > 0 && h > 0 && texture.pixels().size() == static_cast<size_t>(w) * h * 4;
}

// Refills `reuse` when given, otherwise creates a texture that the caller then owns.
SDL_Texture* upload(SDL_Renderer* device, const Texture& texture, SDL_Texture* reuse) {
    if (!hasPixels(texture)) return nullptr;
    const int w = texture.width(), h = texture.height();
    const std::vector<uint8_t>& rgba = texture.pixels();
    SDL_Texture* t = reuse;
    if (!t) {
        t = SDL_CreateTexture(device, kDeviceFormat, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!t) {
            // The key contains the name, so a texture refused on every frame does not flood the
            // log.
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

DeviceTextures::Entry& DeviceTextures::entry(const Texture& texture) {
    auto it = m_entries.find(&texture);
    if (it != m_entries.end()) return it->second;
    // Holding the texture keeps its address from being reused by another one while the copy
    // exists; sweepUnused lets go once nobody else holds it.
    Entry& e = m_entries[&texture];
    e.keep.reset(const_cast<Texture*>(&texture));
    return e;
}

void DeviceTextures::drop(Entry& e) {
    if (e.device) SDL_DestroyTexture(e.device);
    e.device = nullptr;
}

// A form that was never made does not count as changed, so an unknown texture gives false.
bool DeviceTextures::changedSinceCopied(const Texture& texture) const {
    auto it = m_entries.find(&texture);
    if (it == m_entries.end()) return false;
    const Entry& e = it->second;
    return (e.device && e.generation != texture.generation()) ||
           (!e.premultiplied.empty() && e.pictureGeneration != texture.generation());
}

SDL_Texture* DeviceTextures::get(const Texture& texture, bool* uploaded) {
    if (uploaded) *uploaded = false;
    auto it = m_entries.find(&texture);
    if (it != m_entries.end() && it->second.device && it->second.generation == texture.generation()) {
        return it->second.device;
    }
    if (!hasPixels(texture)) return nullptr;
    Entry& e = it != m_entries.end() ? it->second : entry(texture);
    // A texture keeps its size, so a copy is refilled in place.
    SDL_Texture* device = upload(m_device, texture, e.device);
    if (!device) {
        drop(e);
        return nullptr;
    }
    e.device = device;
    e.generation = texture.generation();
    if (uploaded) *uploaded = true;
    return device;
}

RasterPicture DeviceTextures::picture(const Texture& texture) {
    if (!hasPixels(texture)) return {};
    Entry& e = entry(texture);
    // The empty test is needed as well: a new entry's generation is 0, which could equal the
    // texture's own.
    if (e.premultiplied.empty() || e.pictureGeneration != texture.generation()) {
        premultiply(texture.pixels(), e.premultiplied);
        e.pictureGeneration = texture.generation();
    }
    return {e.premultiplied.data(), texture.width(), texture.height()};
}

void DeviceTextures::sweepUnused() {
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        // A count of 1 is the entry's own reference. The device copy has to be destroyed before
        // the erase, since Entry holds it as a plain pointer and would leak it.
        if (it->second.keep->referenceCount() == 1) {
            drop(it->second);
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
}

void DeviceTextures::clear() {
    for (auto& [key, e] : m_entries) drop(e);
    m_entries.clear();
}

}  // namespace eng
