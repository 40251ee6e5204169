#pragma once
// Open TrueType fonts by (file, size), for labels. A font name resolves as a resource file
// ("minijianling.ttf", "fonts/x.ttf", an absolute path); an empty name, a name without a
// file (a system font name such as "Arial") or a file that cannot be opened falls back to
// the default font, so a label always has a font. A missing file is recorded as a missing
// "font"; a damaged one is logged once. Process-wide; main thread only.

#include <map>
#include <string>
#include <string_view>
#include <utility>

typedef struct _TTF_Font TTF_Font;

namespace eng {

class FontCache {
public:
    static FontCache& instance();

    // The font for `name` at `size` points (clamped to 1..512); null only when not even the
    // default font can be opened.
    TTF_Font* font(std::string_view name, int size);
    // The default font file (DejaVu Sans unless replaced).
    void setDefaultFontFile(std::string path);
    const std::string& defaultFontFile() const { return m_defaultFile; }
    // Closes every font (tests, shutdown).
    void clear();

private:
    FontCache();
    // At exit: closes the fonts and the font engine this cache started.
    ~FontCache();
    TTF_Font* open(const std::string& path, int size);

    std::string m_defaultFile;
    bool m_startedTtf = false;  // TTF_Init was this cache's
    std::map<std::pair<std::string, int>, TTF_Font*> m_fonts;  // by resolved file and size
};

}  // namespace eng
