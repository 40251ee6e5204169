#pragma once
// Animation: a list of sprite-frame names shown one after another, `delayPerUnit` seconds
// each, `loops` times (0 or less: forever). With restoreOriginalFrame the sprite shows
// its frame from before the animation once it ends. Frames are looked up by name in the
// SpriteFrameCache when shown, so an animation can be built before its sheet is added.

#include <string>
#include <vector>

#include "engine/base/ref.h"

namespace eng {

class Animation : public Ref {
public:
    static RefPtr<Animation> create(std::vector<std::string> frameNames, float delayPerUnit,
                                    int loops = 1, bool restoreOriginalFrame = false);

    const std::vector<std::string>& frameNames() const { return m_frames; }
    float delayPerUnit() const { return m_delay; }
    int loops() const { return m_loops; }
    bool restoreOriginalFrame() const { return m_restore; }
    void setLoops(int loops) { m_loops = loops; }
    void setRestoreOriginalFrame(bool restore) { m_restore = restore; }
    // Length of one loop in seconds.
    float duration() const { return m_delay * static_cast<float>(m_frames.size()); }

private:
    Animation() = default;

    std::vector<std::string> m_frames;
    float m_delay = 0;
    int m_loops = 1;
    bool m_restore = false;
};

}  // namespace eng
