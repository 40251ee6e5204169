/*
 * Prepares a layer as a short-lived pop-up and hands its panel back for the caller to fill, or
 * null when the panel could not be made. The layer then runs by itself: a scheduled tick counts up
 * and finally removes it.
 */
#include "hall/reward_popup.h"

#include <memory>
#include <string>

#include "engine/action/actions.h"
#include "engine/scene/conductor.h"
#include "engine/ui/char_map_label.h"

namespace reward_popup {

eng::RefPtr<eng::NineSlice> setUp(eng::Layer* layer, const char* background, eng::Size size, float heightShare) {
    const eng::Size vs = eng::Conductor::instance().getVisibleSize();
    eng::RefPtr<eng::NineSlice> panel = eng::NineSlice::createFromFrame(background);
    if (panel) {
        panel->setContentSize(size);
        panel->setPosition(vs.width / 2, vs.height * heightShare);
        layer->addChild(panel, 1);
    }
    // Grow about the middle of the screen.
    layer->setContentSize(vs);
    layer->setAnchorPoint({0.5f, 0.5f});
    layer->setPosition(vs.width / 2, vs.height / 2);
    layer->setScale(0.7f);
    layer->runAction(eng::Ease::create(eng::ScaleTo::create(0.5f, 1.0f), eng::EaseCurve::Exponential, eng::EaseDirection::Out));
    // Kept on the heap so that copies of the callback share one count.
    auto ticks = std::make_shared<int>(0);
    // A counted reference held by the layer's own callback would keep the layer alive.
    eng::Layer* self = layer;
    layer->schedule(
        [self, ticks](float) {
            if (++*ticks >= kTicks) {
                // Unscheduled first, because the removal may drop the last reference to the layer.
                self->unschedule("countdown");
                self->removeFromParent();
            }
        },
        kTickSeconds, "countdown");
    return panel;
}

eng::RefPtr<eng::Node> digits(int value) {
    return eng::CharMapLabel::create(std::to_string(value), "img/lvupnum.png", 25, 30, '0');
}

}  // namespace reward_popup
