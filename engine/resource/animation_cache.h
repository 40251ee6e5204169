#pragma once
// AnimationCache: animations by name. Process-wide; main thread only.

#include <map>
#include <string>
#include <string_view>

#include "engine/resource/animation.h"

namespace eng {

class AnimationCache {
public:
    static AnimationCache& instance();

    // Stores `animation` under `name`, replacing one of that name.
    void add(std::string_view name, RefPtr<Animation> animation);
    // Null when absent; the name is then recorded as a missing animation.
    Animation* get(std::string_view name) const;
    // Asks without recording a missing name.
    bool has(std::string_view name) const;
    void remove(std::string_view name);
    void removeAll();
    size_t size() const { return m_animations.size(); }

private:
    AnimationCache() = default;
    std::map<std::string, RefPtr<Animation>, std::less<>> m_animations;
};

}  // namespace eng
