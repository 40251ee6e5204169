#include "app/startup_screen.h"

#include "engine/scene/director.h"
#include "engine/ui/label.h"
#include "engine/ui/color_layer.h"
#include "engine/ui/sprite.h"

eng::RefPtr<eng::Scene> createStartupScreen() {
    eng::RefPtr<eng::Scene> scene = eng::Scene::create();
    if (!scene) return nullptr;
    const eng::Size visible = eng::Director::instance().getVisibleSize();
    const eng::Vec2 centre(visible.width / 2, visible.height / 2);

    scene->addChild(eng::ColorLayer::create({8, 40, 78, 255}), 0);
    // The logo is product data; without it the name alone still says what is running.
    if (auto logo = eng::Sprite::create("logopng.png"); logo && logo->getContentSize().width > 0) {
        logo->setPosition(centre);
        scene->addChild(logo, 1);
    } else if (auto name = eng::Label::createWithTTF("reefshot", "", 48)) {
        name->setPosition(centre);
        name->setColor({230, 244, 255});
        scene->addChild(name, 2);
    }
    return scene;
}
