#pragma once
// SpriteFrameCache: every sprite frame the game can show, by frame name. Frames come from
// sprite sheets (sprite_sheet_format.md) or are added one by one. Adding a sheet reads
// only its property list; the texture is decoded when a frame is first drawn.
// Process-wide; main thread only.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resource/sprite_frame.h"

namespace eng {

class SpriteFrameCache {
public:
    static SpriteFrameCache& instance();

    // Adds every frame of the sheet at `plistPath` (absolute, or resolved as
    // FileUtils::fullPathForFilename does). A frame name already present is replaced.
    // Adding a sheet that is already in is a no-op. False when the file is missing
    // (recorded), damaged or holds no frame; frames with impossible rectangles are skipped
    // with a log line.
    bool addSheet(std::string_view plistPath);
    bool hasSheet(std::string_view plistPath) const;
    // Removes the frames the sheet added (those not replaced since by another sheet).
    void removeSheet(std::string_view plistPath);

    void addFrame(std::string_view name, RefPtr<SpriteFrame> frame);
    // Null when absent; the name is then recorded as a missing frame.
    SpriteFrame* getFrame(std::string_view name) const;
    // Asks without recording a missing name.
    bool hasFrame(std::string_view name) const;
    void removeFrame(std::string_view name);
    void removeAll();
    size_t frameCount() const { return m_frames.size(); }

private:
    SpriteFrameCache() = default;
    std::string sheetKey(std::string_view plistPath) const;

    struct Entry {
        RefPtr<SpriteFrame> frame;
        std::string sheet;  // key of the sheet that added it; empty when added alone
    };
    std::map<std::string, Entry, std::less<>> m_frames;
    std::map<std::string, std::vector<std::string>, std::less<>> m_sheets;
};

}  // namespace eng
