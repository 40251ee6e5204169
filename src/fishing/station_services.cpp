/*
 * Opens the dialogs and hints that the cannon station asks for. The unlock screen and the level
 * dialog go through a process-wide set of replaceable functions; message boxes and hints are built
 * directly. An empty function means the built-in behaviour, which for the level dialog is just a
 * log line.
 */
#include "fishing/station_services.h"

#include "engine/base/log.h"
#include "hall/gongxi.h"
#include "hall/tishi.h"
#include "hall/unlock_layer.h"

namespace station_services {
namespace {

// Built on first use, so it exists whichever function is called first.
Services& current() {
    static Services s;
    return s;
}

}  // namespace

void install(Services services) {
    // Installs add up: an empty member keeps what an earlier install set.
    Services& s = current();
    if (services.openUnlockScreen) s.openUnlockScreen = std::move(services.openUnlockScreen);
    if (services.showLevelDialog) s.showLevelDialog = std::move(services.showLevelDialog);
}

void reset() { current() = Services{}; }

void showMessage(eng::Node* parent, const std::string& text, int z) {
    if (!parent) return;
    if (eng::RefPtr<Gongxi> dialog = Gongxi::create(1, text)) parent->addChild(dialog, z);
}

void openUnlockScreen(eng::Node* scene) {
    if (current().openUnlockScreen) return current().openUnlockScreen(scene);
    // Checked after the installed function, which therefore also receives a null scene.
    if (!scene) return;
    if (eng::RefPtr<UnLockLayer> window = UnLockLayer::create(UnLockLayer::kSceneMode))
        scene->addChild(window, UnLockLayer::kZ);
}

void showLevelDialog(eng::Node* parent, int mode, int level, int coins, int third) {
    if (current().showLevelDialog) return current().showLevelDialog(parent, mode, level, coins, third);
    eng::log("station: level dialog (mode %d, level %d, coins %d, %d) is not installed", mode, level, coins, third);
}

eng::RefPtr<eng::Node> makeTip(int style, const std::string& title, const std::string& text, int halfSeconds,
                               bool keep) {
    return eng::RefPtr<eng::Node>(TiShi::create(style, title, text, halfSeconds, keep).get());
}

void showTipAgain(eng::Node* tip) {
    // A null tip or another kind of node is ignored.
    if (auto* t = dynamic_cast<TiShi*>(tip)) {
        t->setVisible(true);
        t->yuyue();
    }
}

}  // namespace station_services
