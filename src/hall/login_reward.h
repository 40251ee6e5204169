#pragma once
// LoginReward: the login-day window over the hall. Seven day cards (d x 100 coins and
// d x 10 diamonds); only the card of the claimable day ("LoginDays", set by the hall
// server's login reply) can be tapped, which asks the hall server for it (hall message 85).
// The answer (hall message 86) is applied by applyReply, whichever screen reads it first,
// and closes the window.
//
// A claim is paid once: the card does nothing more while a claim is out; an answer is
// applied only while a day is claimable, and applying it makes none claimable, so a
// replayed answer pays nothing. A claim with no answer within kAnswerSeconds shows the
// no-answer notice and the card can be tapped again.

#include <array>
#include <optional>

#include "engine/scene/layer.h"
#include "engine/ui/menu_item.h"
#include "engine/ui/sprite.h"
#include "net/frame_taker.h"
#include "net/hall_messages.h"

class LoginReward : public eng::Layer {
public:
    static constexpr int kZ = 1000;
    static constexpr int kDays = 7;
    static constexpr float kAnswerSeconds = 10;
    static constexpr float kPollSeconds = 0.01f;

    // The window with day `day` claimable (no card is for a day outside 1..7).
    static eng::RefPtr<LoginReward> create(int day);
    using eng::Layer::init;
    bool init(int day);
    void onExit() override;

    // Applies a login-reward answer: the coins and diamonds, "LoginDays" = 0. Only while a
    // day is claimable; false (logged) otherwise. Returns whether it paid.
    static bool applyReply(const net::hall::LoginRewardReply& reply);

    // The claimable card's handler.
    void addYubi();
    // The close button.
    void exit();
    // The hall connection's poll (every kPollSeconds).
    void updataDisplay(float dt);

    int getDay() const { return m_day; }
    bool isClaimPending() const { return m_pending; }
    eng::MenuItem* getCard(int d) const { return m_cards[static_cast<size_t>(d - 1)].get(); }

private:
    LoginReward() = default;
    void finish(const net::hall::LoginRewardReply& reply);

    int m_day = 0;
    bool m_pending = false;
    float m_pendingSeconds = 0;
    bool m_closing = false;
    std::optional<net::FrameTaker> m_taker;
    std::array<eng::RefPtr<eng::MenuItem>, kDays> m_cards;
};
