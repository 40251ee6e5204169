/*
 * Builds an animation by moving the name list in and storing the settings unchecked; an empty list
 * is accepted and has duration 0.
 */
#include "engine/resource/animation.h"

namespace eng {

RefPtr<Animation> Animation::create(std::vector<std::string> frameNames, float delayPerUnit,
                                    int loops, bool restoreOriginalFrame) {
    RefPtr<Animation> a(new Animation());
    a->m_frames = std::move(frameNames);
    a->m_delay = delayPerUnit;
    a->m_loops = loops;
    a->m_restore = restoreOriginalFrame;
    return a;
}

}  // namespace eng
