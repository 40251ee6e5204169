/*
 * Draws the start-up picture and fetches the server addresses. createStartupScreen wraps a fresh
 * scene around the backdrop that addStartupBackdrop can also put on another parent.
 * learnServerAddresses does not touch the picture: it carries the four LogoState strings into one
 * request and back out, so code that reads those statics gets the answer only after the call has
 * returned true.
 */
#include "app/startup_screen.h"

#include <string>

#include "engine/base/log.h"
#include "engine/scene/conductor.h"
#include "engine/ui/color_layer.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "net/net_settings.h"
#include "net/server_addresses.h"
#include "state/logo_state.h"

eng::RefPtr<eng::Scene> createStartupScreen() {
    eng::RefPtr<eng::Scene> scene = eng::Scene::create();
    if (!scene) return nullptr;
    addStartupBackdrop(scene);
    return scene;
}

void addStartupBackdrop(eng::Ptr<eng::Node> parent) {
    const eng::Size visible = eng::Conductor::instance().getVisibleSize();
    const eng::Vec2 centre(visible.width / 2, visible.height / 2);
    parent->addChild(eng::ColorLayer::create({8, 40, 78, 255}), 0);
    // The logo is product data; without it the name alone still says what is running.
    if (auto logo = eng::Sprite::create("logopng.png"); logo && logo->getContentSize().width > 0) {
        logo->setPosition(centre);
        parent->addChild(logo, 1);
    } else if (auto name = eng::Label::createWithFont("reefshot", "", 48)) {
        name->setPosition(centre);
        name->setColor({230, 244, 255});
        parent->addChild(name, 2);
    }
}

bool learnServerAddresses() {
    net::ServerAddresses a;
    a.hallIp = LogoState::gHIpStr;
    a.gameIp = LogoState::gGIpStr;
    // atoi gives 0 for an empty or non-numeric string, so a port not yet known goes into the
    // request as 0.
    a.hallPort = static_cast<uint16_t>(std::atoi(LogoState::gHPortStr.c_str()));
    a.gamePort = static_cast<uint16_t>(std::atoi(LogoState::gGPortStr.c_str()));
    if (!net::requestServerAddresses(net::currentSettings(), a)) {
        eng::log("start-up: the server addresses could not be learnt from %s",
                 net::currentSettings().serverHost.c_str());
        return false;
    }
    // Written back only after success; a failed request leaves all four strings as they were.
    LogoState::gHIpStr = a.hallIp;
    LogoState::gHPortStr = std::to_string(a.hallPort);
    LogoState::gGIpStr = a.gameIp;
    LogoState::gGPortStr = std::to_string(a.gamePort);
    return true;
}
