#pragma once
// The device copies of textures for one SDL renderer. A copy is made on first use, made
// again when the texture's pixels change (its generation moves), and dropped once nothing
// but this table still holds the texture.

#include <cstdint>
#include <unordered_map>

#include "engine/base/ref.h"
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
    // Drops copies whose texture is held by nobody else.
    void sweepUnused();
    void clear();
    int size() const { return static_cast<int>(m_entries.size()); }

private:
    struct Entry {
        RefPtr<Texture> keep;  // keeps the key pointer valid and unique
        SDL_Texture* device = nullptr;
        uint64_t generation = 0;
    };
    SDL_Renderer* m_device;
    std::unordered_map<const Texture*, Entry> m_entries;
};

}  // namespace eng
