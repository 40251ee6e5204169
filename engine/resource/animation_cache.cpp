/*
 * Keeps animations in one process-wide map; a failed get also reports to MissingNames, while has
 * leaves no trace.
 */
#include "engine/resource/animation_cache.h"

#include "engine/resource/missing_names.h"

namespace eng {

AnimationCache& AnimationCache::instance() {
    static AnimationCache c;
    return c;
}

void AnimationCache::add(std::string_view name, RefPtr<Animation> animation) {
    // Null is ignored, so an entry already under that name stays.
    if (!animation) return;
    m_animations[std::string(name)] = std::move(animation);
}

Animation* AnimationCache::get(std::string_view name) const {
    auto it = m_animations.find(name);
    if (it == m_animations.end()) {
        MissingNames::report("animation", name);
        return nullptr;
    }
    // The pointer is borrowed: a caller that needs it past a removal or replacement must hold its
    // own RefPtr.
    return it->second.get();
}

bool AnimationCache::has(std::string_view name) const {
    return m_animations.find(name) != m_animations.end();
}

void AnimationCache::remove(std::string_view name) {
    auto it = m_animations.find(name);
    if (it != m_animations.end()) m_animations.erase(it);
}

void AnimationCache::removeAll() { m_animations.clear(); }

}  // namespace eng
