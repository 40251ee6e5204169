#pragma once
// The device copies of textures for one SDL renderer, and the premultiplied pictures the
// context's own software path reads (quad_raster.h). A copy is made on first use, made again
// when the texture's pixels change (its generation moves), and dropped once nothing but this
// table still holds the texture.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/base/ref.h"
#include "engine/render/quad_raster.h"
#include "engine/resource/texture.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace eng {

class DeviceTextures {
public:
    // `device` is borrowed and must outlive the table.
    explicit DeviceTextures(SDL_Renderer* device) : m_device(device) {}
    ~DeviceTextures();
    DeviceTextures(const DeviceTextures&) = delete;
    DeviceTextures& operator=(const DeviceTextures&) = delete;

    // The device copy of `texture`, uploading it when needed; null when the device refuses
    // it or the texture has no pixels. `uploaded` is set when an upload happened.
    SDL_Texture* get(const Texture& texture, bool* uploaded = nullptr);
    // True when a copy or picture of `texture` was made from pixels it no longer has: the
    // next get or picture makes it again in place.
    bool changedSinceCopied(const Texture& texture) const;
    // The premultiplied picture of `texture`, made (again) when needed; empty (null pixels)
    // when the texture has none. Valid until the texture's pixels change or it is dropped.
    RasterPicture picture(const Texture& texture);
    // Drops copies whose texture is held by nobody else.
    void sweepUnused();
    void clear();
    int size() const { return static_cast<int>(m_entries.size()); }

private:
    struct Entry {
        RefPtr<Texture> keep;  // keeps the key pointer valid and unique
        SDL_Texture* device = nullptr;
        uint64_t generation = 0;  // of the device copy
        std::vector<uint32_t> premultiplied;
        uint64_t pictureGeneration = 0;
    };
    Entry& entry(const Texture& texture);
    void drop(Entry& e);

    SDL_Renderer* m_device;
    std::unordered_map<const Texture*, Entry> m_entries;
};

}  // namespace eng
