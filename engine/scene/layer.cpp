/*
 * Builds a node sized to the Conductor's visible area, read once when init runs.
 */
#include "engine/scene/layer.h"

#include "engine/scene/conductor.h"

namespace eng {

RefPtr<Layer> Layer::create() {
    RefPtr<Layer> l(new Layer());
    return l->init() ? l : nullptr;
}

bool Layer::init() {
    setContentSize(Conductor::instance().getVisibleSize());
    return true;
}

}  // namespace eng
