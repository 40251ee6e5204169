/*
 * Opens fonts through SDL_ttf and keeps them for the life of the process or until clear. font
 * picks a file, falling back to the default, and open looks it up by path and size, starting the
 * font engine on first need. The cache owns the pointers it hands out, so clear makes them invalid
 * for their holders.
 */
#include "engine/ui/font_cache.h"

#include <SDL_ttf.h>

#include <algorithm>

#include "engine/base/log.h"
#include "engine/resource/file_utils.h"
#include "engine/resource/missing_names.h"

namespace eng {
namespace {

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

bool looksLikeFontFile(std::string_view name) {
    auto endsWith = [&](std::string_view s) {
        // Without this check the subtraction below would wrap for a name shorter than the suffix.
        if (name.size() < s.size()) return false;
        std::string tail(name.substr(name.size() - s.size()));
        std::transform(tail.begin(), tail.end(), tail.begin(), ::tolower);
        return tail == s;
    };
    return endsWith(".ttf") || endsWith(".otf") || endsWith(".ttc");
}

}  // namespace

FontCache& FontCache::instance() {
    static FontCache c;
    return c;
}

FontCache::FontCache() : m_defaultFile(kDejaVuSans) {}

FontCache::~FontCache() {
    // Fonts have to be closed while the engine is still running, so this comes before TTF_Quit.
    clear();
    if (m_startedTtf) TTF_Quit();
}

void FontCache::setDefaultFontFile(std::string path) { m_defaultFile = std::move(path); }

TTF_Font* FontCache::open(const std::string& path, int size) {
    auto key = std::make_pair(path, size);
    if (auto it = m_fonts.find(key); it != m_fonts.end()) return it->second;
    if (!TTF_WasInit()) {
        if (TTF_Init() != 0) {
            logOnce("ttf-init", "label: no font engine (%s)", TTF_GetError());
            return nullptr;
        }
        // Left false when the engine was already running, so that the destructor does not stop it
        // for its other users.
        m_startedTtf = true;
    }
    TTF_Font* f = TTF_OpenFont(path.c_str(), size);
    if (!f) {
        logOnce("font:" + path, "label: cannot open the font %s (%s)", path.c_str(), TTF_GetError());
        return nullptr;  // not cached: a font that appears later is opened then
    }
    m_fonts.emplace(key, f);
    return f;
}

TTF_Font* FontCache::font(std::string_view name, int size) {
    size = std::clamp(size, 1, 512);
    // A name such as "Arial" skips the lookup, so it is not reported as missing.
    if (!name.empty() && looksLikeFontFile(name)) {
        std::string path = FileUtils::instance().fullPathForFilename(name);
        if (path.empty()) {
            MissingNames::report("font", name);
        } else if (TTF_Font* f = open(path, size)) {
            return f;
        }
    }
    return open(m_defaultFile, size);
}

void FontCache::clear() {
    for (auto& [key, f] : m_fonts) TTF_CloseFont(f);
    m_fonts.clear();
}

}  // namespace eng
