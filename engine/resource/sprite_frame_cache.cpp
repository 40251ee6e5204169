/*
 * Turns sprite sheet property lists into named frames and keeps two maps side by side: frames by
 * name, each tagged with the sheet that supplied it, and the names each loaded sheet added. The
 * resolved path of a list serves as the sheet's key, as the tag on its frames and as the base of
 * its texture path. Removing a sheet compares the tags, so a name taken over by a later sheet
 * stays.
 */
#include "engine/resource/sprite_frame_cache.h"

#include <filesystem>

#include "engine/base/log.h"
#include "engine/resource/file_utils.h"
#include "engine/resource/missing_names.h"
#include "engine/resource/plist.h"

namespace eng {
namespace {

// The texture of a sheet: meta.texture beside the property list, else the list's own
// name with ".png".
std::string sheetTexture(const std::string& plistFull, const Value& meta) {
    std::filesystem::path p(plistFull);
    std::string tex = meta.getString("texture");
    // With no texture named, "ui/a.plist" leads to "ui/a.png".
    if (tex.empty()) return p.replace_extension(".png").string();
    return (p.parent_path() / tex).string();
}

}  // namespace

SpriteFrameCache& SpriteFrameCache::instance() {
    static SpriteFrameCache c;
    return c;
}

std::string SpriteFrameCache::sheetKey(std::string_view plistPath) const {
    std::string full = FileUtils::instance().fullPathForFilename(plistPath);
    // A path that does not resolve is looked up as given, so it can still match a key of the same
    // text.
    return full.empty() ? std::string(plistPath) : full;
}

bool SpriteFrameCache::addSheet(std::string_view plistPath) {
    std::string full = FileUtils::instance().fullPathForFilename(plistPath);
    if (full.empty()) {
        MissingNames::report("file", plistPath);
        return false;
    }
    if (m_sheets.count(full)) return true;

    Value root = readPlistDict(full);
    const Value& frames = root["frames"];
    const Value& meta = root["meta"];
    std::string texture = sheetTexture(full, meta);
    int texW = meta.getInt("width"), texH = meta.getInt("height");

    std::vector<std::string> added;
    for (const auto& [name, f] : frames.asDict()) {
        int x = f.getInt("x"), y = f.getInt("y"), w = f.getInt("w"), h = f.getInt("h");
        bool rotated = f.getBool("rotated");
        // A rotated 60 x 20 frame covers 20 pixels across and 60 down. The 64-bit type keeps x +
        // coverW from overflowing an int when the list holds huge numbers.
        int64_t coverW = rotated ? h : w, coverH = rotated ? w : h;
        // A sheet that gives no positive width and height cannot be checked against its borders,
        // so its frames pass this test.
        bool fits = texW <= 0 || texH <= 0 || (x + coverW <= texW && y + coverH <= texH);
        if (!f.isDict() || x < 0 || y < 0 || w <= 0 || h <= 0 || !fits) {
            logOnce("sheet-frame:" + full + ":" + name, "sprite sheet %s: frame %s skipped (bad rectangle)",
                    full.c_str(), name.c_str());
            continue;
        }
        Vec2 offset(f.getFloat("offsetX"), f.getFloat("offsetY"));
        Size source(static_cast<float>(f.getInt("sourceW", w)), static_cast<float>(f.getInt("sourceH", h)));
        Rect rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
        // Replacing a name also replaces its tag. The earlier sheet still lists the name, which is
        // why removeSheet compares tags before erasing.
        m_frames[name] = Entry{SpriteFrame::create(texture, rect, rotated, offset, source), full};
        added.push_back(name);
    }
    // The sheet is not entered in m_sheets here, so a later call reads the list again.
    if (added.empty()) {
        logOnce("sheet-empty:" + full, "sprite sheet has no frame: %s", full.c_str());
        return false;
    }
    m_sheets.emplace(full, std::move(added));
    return true;
}

bool SpriteFrameCache::hasSheet(std::string_view plistPath) const {
    return m_sheets.count(sheetKey(plistPath)) != 0;
}

void SpriteFrameCache::removeSheet(std::string_view plistPath) {
    auto it = m_sheets.find(sheetKey(plistPath));
    if (it == m_sheets.end()) return;
    for (const std::string& name : it->second) {
        // The name may be gone already through removeFrame, or belong to another sheet or to
        // addFrame by now.
        auto f = m_frames.find(name);
        if (f != m_frames.end() && f->second.sheet == it->first) m_frames.erase(f);
    }
    m_sheets.erase(it);
}

void SpriteFrameCache::addFrame(std::string_view name, RefPtr<SpriteFrame> frame) {
    if (!frame) return;
    // The empty tag matches no resolved sheet path, so removing a sheet leaves this frame alone.
    m_frames[std::string(name)] = Entry{std::move(frame), {}};
}

SpriteFrame* SpriteFrameCache::getFrame(std::string_view name) const {
    auto it = m_frames.find(name);
    if (it == m_frames.end()) {
        MissingNames::report("frame", name);
        return nullptr;
    }
    return it->second.frame.get();
}

bool SpriteFrameCache::hasFrame(std::string_view name) const {
    return m_frames.find(name) != m_frames.end();
}

void SpriteFrameCache::removeFrame(std::string_view name) {
    auto it = m_frames.find(name);
    if (it != m_frames.end()) m_frames.erase(it);
}

void SpriteFrameCache::removeAll() {
    m_frames.clear();
    m_sheets.clear();
}

}  // namespace eng
