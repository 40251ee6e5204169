/*
 * Maps resolved paths and run-time keys to shared textures. A request tries the name as given,
 * then the resolved path, and only then reads and decodes the file. Failed decodes are remembered
 * with a stamp of the file, so unchanged bad files cost no second decode.
 */
#include "engine/resource/texture_cache.h"

#include <filesystem>

#include "engine/resource/file_utils.h"
#include "engine/resource/missing_names.h"

namespace eng {
namespace {

std::pair<uintmax_t, int64_t> fileStamp(const std::string& path) {
    std::error_code ec;
    uintmax_t size = std::filesystem::file_size(path, ec);
    auto mtime = std::filesystem::last_write_time(path, ec);
    return {ec ? 0 : size, static_cast<int64_t>(mtime.time_since_epoch().count())};
}

}  // namespace

TextureCache& TextureCache::instance() {
    static TextureCache c;
    return c;
}

std::string TextureCache::keyFor(std::string_view name) const {
    // The literal key goes first, so that a run-time texture such as "drawn" is found without a
    // file of that name.
    if (m_textures.find(name) != m_textures.end()) return std::string(name);
    std::string full = FileUtils::instance().fullPathForFilename(name);
    return full.empty() ? std::string(name) : full;
}

RefPtr<Texture> TextureCache::addImage(std::string_view name) {
    if (auto it = m_textures.find(name); it != m_textures.end()) return it->second;
    FileUtils& fu = FileUtils::instance();
    std::string full = fu.fullPathForFilename(name);
    if (full.empty()) {
        MissingNames::report("texture", name);
        return nullptr;
    }
    // This catches a second spelling of a path that is already cached.
    if (auto it = m_textures.find(full); it != m_textures.end()) return it->second;
    // The stamp is taken before the bytes are read. If the file changes in between, the older
    // stamp is stored, and the next request sees a difference and tries again.
    auto stamp = fileStamp(full);
    if (auto bad = m_undecodable.find(full); bad != m_undecodable.end() && bad->second == stamp) {
        return nullptr;
    }
    auto bytes = fu.readBytes(full);
    if (!bytes) {
        MissingNames::report("texture", full);
        return nullptr;
    }
    RefPtr<Texture> t = Texture::createFromImage(*bytes, full);
    if (t) {
        m_textures[full] = t;
        m_undecodable.erase(full);
    } else {
        m_undecodable[full] = stamp;
    }
    return t;
}

void TextureCache::addTexture(std::string_view key, RefPtr<Texture> texture) {
    if (!texture) return;
    m_textures[std::string(key)] = std::move(texture);
}

Texture* TextureCache::getTexture(std::string_view name) const {
    auto it = m_textures.find(keyFor(name));
    return it == m_textures.end() ? nullptr : it->second.get();
}

void TextureCache::removeTexture(Texture* texture) {
    // One texture may sit under several keys, so the whole map is searched.
    std::erase_if(m_textures, [texture](const auto& kv) { return kv.second.get() == texture; });
}

void TextureCache::removeTextureForKey(std::string_view name) {
    auto it = m_textures.find(keyFor(name));
    if (it != m_textures.end()) m_textures.erase(it);
}

void TextureCache::removeUnusedTextures() {
    // A count of 1 is the map's own reference.
    std::erase_if(m_textures, [](const auto& kv) { return kv.second->referenceCount() == 1; });
}

void TextureCache::removeAll() {
    m_textures.clear();
    // Forgetting the failures too lets unchanged bad files be tried again.
    m_undecodable.clear();
}

}  // namespace eng
