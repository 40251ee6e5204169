/*
 * Construction takes two steps: create() allocates, init() sizes, and a failed init() yields null.
 */
#include "engine/scene/scene.h"

#include "engine/scene/conductor.h"

namespace eng {

RefPtr<Scene> Scene::create() {
    RefPtr<Scene> s(new Scene());
    return s->init() ? s : nullptr;
}

bool Scene::init() {
    setContentSize(Conductor::instance().getVisibleSize());
    return true;
}

}  // namespace eng
