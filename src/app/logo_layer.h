#pragma once
// LogoLayer: the start-up screen. Behind the logo it learns the server addresses over HTTP,
// logs in to the hall (HallLogin: the stored account, or a new one on a first start, with
// the profile upload), stores the login reply, loads the shared graphics and sounds, puts
// the path archive in place and hands over to the next screen: the title screen, or what
// a developer entry asks for. It has no buttons of its own; touches are swallowed.
//
// When the hall server cannot be reached (address request failed or unusable, connection
// not made or lost) the reconnect picture shows for kLostPolls polls; then a dialog says
// why and offers to try again or to quit (the address goes to the log). A server that does
// not answer within the time-out gets a dialog too, with a new account as a third choice:
// the only way a stored account is ever replaced. A new account whose password the
// credential store refuses stops the start-up with a dialog.
//
// The server addresses it learns are in its holder, LogoState.

#include <functional>
#include <memory>
#include <string>

#include "app/hall_login.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "engine/ui/sprite.h"
#include "hall/gongxi.h"
#include "state/logo_state.h"

class LogoLayer : public eng::Layer, public LogoState {
public:
    static constexpr int kReconnectTag = 8888;
    static constexpr int kDialogTag = 1000;
    static constexpr int kLostPolls = 260;
    static constexpr float kFirstRequestDelay = 0.5f;
    static constexpr float kPollInterval = 0.01f;

    // Builds the screen that follows the start-up; null to stay (logged).
    using NextScene = std::function<eng::RefPtr<eng::Scene>()>;

    // The start-up then `next` (the title screen when empty).
    static eng::RefPtr<eng::Scene> createScene(NextScene next = {});
    static eng::RefPtr<LogoLayer> create(NextScene next = {});
    bool init() override;
    void onExit() override;

    void loadIpAndPort(float dt);
    void loadIpFinish(eng::Ref* sender);
    void tcpRequestTimer(float dt);
    void updataDisplay(float dt);
    // The path archive in the writable directory (see installPathArchive).
    static void copyZip();

    // Learns the server addresses over HTTP into gHIpStr ... gGPortStr, from the address
    // endpoint or, when it gives no usable answer, from the second one of the settings.
    // False, with what each endpoint gave in `problem` (logged, naming the endpoints), when
    // none named a usable hall and game server.
    static bool learnAddresses(std::string& problem);

    enum class Fault { None, NoServer, NoAnswer, AccountRefused, OldAccountLost, StoreUnwritable };
    Fault getFault() const { return m_fault; }
    bool isConnectionLost() const { return m_lost; }
    int getLostPolls() const { return m_lostPolls; }
    Gongxi* getDialog() const;
    const HallLogin* getLogin() const { return m_login.get(); }

    // The dialog's choices.
    void tryAgain();
    void newAccount();
    void quit();

private:
    LogoLayer() = default;
    using eng::Layer::init;
    void startHall(HallLogin::Account account);
    void showFault(Fault fault);
    void completion();

    NextScene m_next;
    eng::RefPtr<eng::Sprite> m_reconnect;
    std::unique_ptr<HallLogin> m_login;
    bool m_lost = false;
    int m_lostPolls = 0;
    Fault m_fault = Fault::None;
    bool m_done = false;
};
