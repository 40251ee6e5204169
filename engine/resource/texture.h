#pragma once
// Texture: a decoded picture held as data, RGBA8 pixels with straight (not premultiplied)
// alpha, rows top to bottom, 4 * width bytes per row. Renderers upload it on first use
// and keep their copy keyed by (texture pointer, generation()).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/ref.h"
#include "engine/base/types.h"

namespace eng {

class Texture : public Ref {
public:
    // Decodes PNG or JPEG bytes. Null (and one log line naming `name`) when they cannot be
    // decoded.
    static RefPtr<Texture> createFromImage(std::span<const uint8_t> bytes, std::string_view name);
    // Takes ready pixels (drawn at run time); null when the size does not match.
    static RefPtr<Texture> createFromPixels(int width, int height, std::vector<uint8_t> rgba,
                                            std::string_view name = {});

    int width() const { return m_width; }
    int height() const { return m_height; }
    Size size() const { return Size(static_cast<float>(m_width), static_cast<float>(m_height)); }
    const std::vector<uint8_t>& pixels() const { return m_pixels; }
    // The file or name it was made from; for logs and lookups.
    const std::string& name() const { return m_name; }

    // Unique in the process: no two textures share one, and it changes whenever the pixels
    // do, so a renderer's copy keyed by (pointer, generation) is never stale.
    uint64_t generation() const { return m_generation; }
    // Replaces the pixels (same size); false when the size does not match.
    bool updatePixels(std::vector<uint8_t> rgba);

private:
    Texture() = default;

    int m_width = 0, m_height = 0;
    std::vector<uint8_t> m_pixels;
    std::string m_name;
    uint64_t m_generation = 0;
};

}  // namespace eng
