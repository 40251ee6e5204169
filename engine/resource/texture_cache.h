#pragma once
// TextureCache: decoded textures by file name, so that each picture is decoded once.
// Names resolve as FileUtils::fullPathForFilename does (absolute, then resources, then
// writable directory) and the cache is keyed by the resolved path, so the same picture
// asked for by two spellings is one texture. Process-wide; main thread only.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/resource/texture.h"

namespace eng {

class TextureCache {
public:
    static TextureCache& instance();

    // The cached texture, or the file decoded and cached now. Null when the file is
    // missing (recorded as a missing texture) or cannot be decoded; a file that failed to
    // decode is not tried again until it changes on disk.
    RefPtr<Texture> addImage(std::string_view name);
    // Caches a texture made at run time under `key` (replacing one of the same key).
    void addTexture(std::string_view key, RefPtr<Texture> texture);
    // The cached texture for a name or key, without loading; null when not cached.
    Texture* getTexture(std::string_view name) const;

    void removeTexture(Texture* texture);
    void removeTextureForKey(std::string_view name);
    // Drops every texture that nothing but the cache holds.
    void removeUnusedTextures();
    void removeAll();
    size_t size() const { return m_textures.size(); }

private:
    TextureCache() = default;
    std::string keyFor(std::string_view name) const;

    std::map<std::string, RefPtr<Texture>, std::less<>> m_textures;
    // Files that failed to decode, with the size and modification time they had then.
    std::map<std::string, std::pair<uintmax_t, int64_t>, std::less<>> m_undecodable;
};

}  // namespace eng
