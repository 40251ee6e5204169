/*
 * Runs the start-up as a chain of timers: after a short delay it requests the server addresses,
 * announces them by notification, starts a hall login and polls it until it ends. Success goes to
 * completion(), which loads the shared resources and replaces the scene; a failure goes to
 * showFault(), which stops the polling and lets the player choose. Those choices re-enter the
 * chain at the address request or at the login. The steps share m_login, the lost-connection
 * counter and the current fault.
 */
#include "app/logo_layer.h"

#include "app/choice_dialog.h"
#include "app/game_begin.h"
#include "app/room_loading.h"
#include "data/game_data.h"
#include "engine/base/log.h"
#include "engine/event/event_listener.h"
#include "engine/event/notification_center.h"
#include "engine/resource/sprite_frame_cache.h"
#include "engine/scene/conductor.h"
#include "engine/ui/color_layer.h"
#include "engine/ui/label.h"
#include "host/host_bridge.h"
#include "net/connections.h"
#include "net/net_settings.h"
#include "net/server_addresses.h"
#include "net/server_failover.h"
#include "state/game_hall_state.h"

namespace {

// Posted by loadIpAndPort and observed in init(); both must use the same name or the login never
// starts.
constexpr const char* kLoadIpFinish = "loadIpFinish";

std::string text(const char* key) { return GameData::sharedGameData()->stringFromKey(key); }

}  // namespace

eng::RefPtr<eng::Scene> LogoLayer::createScene(NextScene next) {
    eng::RefPtr<LogoLayer> layer = create(std::move(next));
    if (!layer) return nullptr;
    eng::RefPtr<eng::Scene> scene = eng::Scene::create();
    scene->addChild(layer);
    return scene;
}

// Returns null when init() fails, and createScene passes that null on. An empty `next` is replaced
// here, so completion() can call m_next without testing it.
eng::RefPtr<LogoLayer> LogoLayer::create(NextScene next) {
    eng::RefPtr<LogoLayer> p(new LogoLayer());
    p->m_next = next ? std::move(next) : NextScene([] { return GameBegin::createScene(); });
    return p->init() ? p : nullptr;
}

bool LogoLayer::init() {
    if (!Layer::init()) return false;
    eng::NotificationCenter::instance().addObserver(this, kLoadIpFinish, [this](eng::Ref* s) { loadIpFinish(s); });
    const eng::Size vs = eng::Conductor::instance().getVisibleSize();

    // The water colour behind the logo, so that the screen never shows bare black.
    addChild(eng::ColorLayer::create({8, 40, 78, 255}), -1);
    // Created hidden and kept as a member because updataDisplay, showFault and tryAgain switch its
    // visibility. It sits at order 1, above the logo at 0 and below a dialog at 10.
    m_reconnect = eng::Sprite::create("chonglian.png");
    m_reconnect->setPosition(vs.width / 2, vs.height - 120);
    m_reconnect->setVisible(false);
    addChild(m_reconnect, 1, kReconnectTag);
    eng::RefPtr<eng::Sprite> logo = eng::Sprite::create("logopng.png");
    logo->setPosition(vs.width / 2, vs.height / 2);
    addChild(logo, 0);

    auto touch = eng::TouchListener::create();
    touch->setSwallowTouches(true);
    // Returning true claims the touch, which is what lets the listener swallow it.
    touch->onTouchBegan = [](const eng::Touch&) { return true; };
    addListener(touch);

    scheduleOnce([this](float dt) { loadIpAndPort(dt); }, kFirstRequestDelay, "loadIpAndPort");
    return true;
}

void LogoLayer::onExit() {
    // The observer's lambda holds a bare `this`, so it must be gone before the layer is.
    eng::NotificationCenter::instance().removeObserver(this, kLoadIpFinish);
    Layer::onExit();
}

bool LogoLayer::learnAddresses(std::string& problem) {
    const net::NetSettings& settings = net::currentSettings();
    if (net::learnServerAddresses(settings, problem)) return true;
    eng::log("start-up: no servers to play on: %s", problem.c_str());
    return false;
}

void LogoLayer::loadIpAndPort(float) {
    std::string problem;
    if (!learnAddresses(problem)) return showFault(Fault::NoServer);
    eng::NotificationCenter::instance().post(kLoadIpFinish);
}

void LogoLayer::loadIpFinish(eng::Ref*) {
    // The login starts from a timer of its own, not from inside the notification's delivery.
    scheduleOnce([this](float dt) { tcpRequestTimer(dt); }, 0.01f, "tcpRequestTimer");
}

void LogoLayer::tcpRequestTimer(float) { startHall(HallLogin::Account::Stored); }

// Replaces any earlier login, so both a first attempt and a repeated one begin with fresh state.
void LogoLayer::startHall(HallLogin::Account account) {
    m_login = std::make_unique<HallLogin>(net::hallSocket(), net::currentSettings().hallAnswerTimeoutS);
    const std::optional<uint16_t> port = net::portFromText(gHPortStr);
    // A port text that does not parse short-circuits the test, and start() is then not called.
    // Either failure only sets bNetOver; polling is scheduled regardless, and the player hears of
    // it through updataDisplay.
    if (!port || m_login->start(gHIpStr, *port, account) == HallLogin::State::Lost) GameHallState::bNetOver = 1;
    schedule([this](float dt) { updataDisplay(dt); }, kPollInterval, "updataDisplay");
}

void LogoLayer::updataDisplay(float) {
    // Once the connection is lost the login is no longer polled; this branch just counts. The
    // limit is in polls, not seconds: at one poll per frame and 60 frames a second, 260 polls take
    // about 4.3 s. The picture appears on the poll after the one that reported the loss.
    if (m_lost) {
        m_reconnect->setVisible(true);
        if (++m_lostPolls >= kLostPolls) {
            eng::log("start-up: the hall server at %s:%s cannot be reached", gHIpStr.c_str(), gHPortStr.c_str());
            showFault(Fault::NoServer);
        }
        return;
    }
    switch (m_login->poll()) {
        case HallLogin::State::Lost: m_lost = true; break;
        case HallLogin::State::NoAnswer: showFault(Fault::NoAnswer); break;
        case HallLogin::State::AccountRefused: showFault(Fault::AccountRefused); break;
        case HallLogin::State::OldAccountLost: showFault(Fault::OldAccountLost); break;
        case HallLogin::State::StoreUnwritable: showFault(Fault::StoreUnwritable); break;
        case HallLogin::State::Done: completion(); break;
        default: break;
    }
}

void LogoLayer::showFault(Fault fault) {
    // Polling has to stop first, otherwise the next tick could raise the same fault again behind
    // the dialog.
    unschedule("updataDisplay");
    m_fault = fault;
    m_reconnect->setVisible(false);  // nothing reconnects while the player decides
    // The dialog's panel and buttons live on the common sheet.
    eng::SpriteFrameCache::instance().addSheet("common/commons1.plist");
    // The order of the vector is the order of the buttons: trying again comes first, quitting
    // last, and a new account between them for NoAnswer and OldAccountLost.
    std::vector<DialogChoice> choices = {{text("logo_try_again"), [this] { tryAgain(); }}};
    // Stands for NoServer, which has no branch of its own below.
    const char* key = "logo_no_server";
    if (fault == Fault::NoAnswer) {
        key = "logo_no_answer";
        choices.push_back({text("logo_new_account"), [this] { newAccount(); }});
    } else if (fault == Fault::AccountRefused) {
        key = "logo_account_refused";
    } else if (fault == Fault::OldAccountLost) {
        key = "logo_old_account";
        choices.push_back({text("logo_new_account"), [this] { newAccount(); }});
    } else if (fault == Fault::StoreUnwritable) {
        key = "logo_store_unwritable";
    }
    choices.push_back({text("logo_quit"), [this] { quit(); }});
    // A dialog from an earlier fault would share the tag, and getDialog() expects to find one at
    // most.
    removeChildByTag(kDialogTag);
    if (eng::RefPtr<Gongxi> dialog = createChoiceDialog(text(key), std::move(choices))) {
        const eng::Size vs = eng::Conductor::instance().getVisibleSize();
        dialog->setPosition(vs.width / 2, vs.height / 2);
        addChild(dialog, 10, kDialogTag);
    }
}

Gongxi* LogoLayer::getDialog() const { return dynamic_cast<Gongxi*>(getChildByTag(kDialogTag)); }

// Clears everything the lost branch of updataDisplay looks at; with m_lost still set the new login
// would never be polled.
void LogoLayer::tryAgain() {
    removeChildByTag(kDialogTag);
    m_fault = Fault::None;
    m_lost = false;
    m_lostPolls = 0;
    m_reconnect->setVisible(false);
    GameHallState::bNetOver = 0;
    // From the address request on: the servers may have moved meanwhile.
    scheduleOnce([this](float dt) { loadIpAndPort(dt); }, kPollInterval, "loadIpAndPort");
}

// Keeps the addresses already learnt and goes straight to the login. The lost state needs no
// reset, since the faults offering this choice come from poll(), which runs only while m_lost is
// false.
void LogoLayer::newAccount() {
    removeChildByTag(kDialogTag);
    m_fault = Fault::None;
    eng::log("start-up: the player asked for a new account");
    startHall(HallLogin::Account::New);
}

void LogoLayer::quit() {
    eng::log("start-up: the player quit");
    eng::Conductor::instance().end();
}

void LogoLayer::copyZip() { installPathArchive(); }

void LogoLayer::completion() {
    // The hand-over must happen once, however often Done is reported.
    if (m_done) return;
    m_done = true;
    eng::log("start-up: logged in to the hall as %s%s", m_login->accountName().c_str(),
             m_login->createdAccount() ? " (a new account)" : "");
    m_login.reset();  // its frame types are the next screens' from here on
    host::startLoginWithType(host::kOrderLoggedIn);
    loadStartupResources();
    copyZip();
    removeAllChildren();
    // m_login is null by now, so another updataDisplay tick would dereference a null pointer. The
    // timers therefore go before the next screen is built, which also holds if that screen turns
    // out null and this layer stays.
    unscheduleAllCallbacks();
    eng::RefPtr<eng::Scene> next = m_next();
    if (!next) {
        eng::log("start-up: the next screen could not be built");
        return;
    }
    eng::Conductor::instance().replaceScene(next);
}
