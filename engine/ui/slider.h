#pragma once
// Slider: a track, a fill that grows from the left up to the value, and a knob at the value.
// A finger that goes down on the track or the knob moves the value to where it is, and
// keeps doing so while it drags; each change calls the value-changed callback. A disabled
// slider only shows its value (touches pass through it). The content size is the track's;
// the anchor starts at the centre.

#include <functional>
#include <string>

#include "engine/event/event_listener.h"
#include "engine/scene/node.h"
#include "engine/ui/progress_timer.h"
#include "engine/ui/sprite.h"

namespace eng {

class Slider : public Node {
public:
    using Callback = std::function<void(Slider* sender, float value)>;

    // Picture files of the track, the fill and the knob.
    static RefPtr<Slider> create(const std::string& trackFile, const std::string& fillFile,
                                 const std::string& knobFile);
    static RefPtr<Slider> createWithSprites(Ptr<Sprite> track, Ptr<Sprite> fill, Ptr<Sprite> knob);

    // The range; a maximum below the minimum is raised to it. The value is kept inside.
    void setMinimumValue(float v);
    void setMaximumValue(float v);
    float getMinimumValue() const { return m_min; }
    float getMaximumValue() const { return m_max; }
    // Clamped to the range; calls the callback when the value changes.
    void setValue(float v);
    float getValue() const { return m_value; }
    void setEnabled(bool on) { m_enabled = on; }
    bool isEnabled() const { return m_enabled; }
    void setCallback(Callback cb) { m_callback = std::move(cb); }
    // True while a finger drags the slider.
    bool isTracking() const { return m_tracking; }

    Sprite* getTrack() const { return m_track.get(); }
    ProgressTimer* getFill() const { return m_fill.get(); }
    Sprite* getKnob() const { return m_knob.get(); }

protected:
    Slider() = default;

private:
    bool initWithSprites(Sprite* track, Sprite* fill, Sprite* knob);
    void layout();
    float valueAt(Vec2 world) const;
    bool onTouchBegan(const Touch& t);

    RefPtr<Sprite> m_track;
    RefPtr<ProgressTimer> m_fill;
    RefPtr<Sprite> m_knob;
    RefPtr<TouchListener> m_listener;
    Callback m_callback;
    float m_min = 0, m_max = 1, m_value = 0;
    bool m_enabled = true;
    bool m_tracking = false;
};

}  // namespace eng
