/*
 * Builds a scene and sizes it to the Director's visible size when init runs.
 */
#include "engine/scene/scene.h"

#include "engine/scene/director.h"

namespace eng {

RefPtr<Scene> Scene::create() {
    RefPtr<Scene> s(new Scene());
    return s->init() ? s : nullptr;
}

bool Scene::init() {
    setContentSize(Director::instance().getVisibleSize());
    return true;
}

}  // namespace eng
