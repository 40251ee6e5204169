#pragma once
// OnlineReward: the online-time reward window of the fishing scene. Three cards, one per
// claim of the day; only the claim button of card n can be pressed. The window only asks:
// what a claim sends and when it is paid belong to its owner (the scene's online clock),
// which gives the window its claim call and closes it when the answer came.
//
// It claims every touch while open. Its claim button is disabled from the first tap until
// the window closes, so one window never sends two claims; a claim that could not go out
// (no connection) gives the button back.

#include <array>
#include <functional>

#include "engine/scene/layer.h"
#include "engine/ui/menu_item.h"
#include "engine/ui/nine_slice.h"

class OnlineReward : public eng::Layer {
public:
    static constexpr int kZ = 2100;
    static constexpr int kClaims = 3;
    static constexpr float kPanelWidth = 950, kPanelHeight = 500;

    // Sends claim n; false when it could not go out.
    using Claim = std::function<bool(int n)>;

    // The window for claim n (1..3); another n opens with no card claimable (logged).
    static eng::RefPtr<OnlineReward> createScene(int n);
    using eng::Layer::init;
    bool init(int n);

    void setClaim(Claim claim) { m_claim = std::move(claim); }
    // The claim button of card n.
    void buyYuBi();
    // The close button; also how the owner closes the window once the claim is answered.
    void exit();

    int getClaimNumber() const { return m_n; }
    bool isClosing() const { return m_closing; }
    eng::MenuItem* getClaimButton(int k) const { return m_buttons[static_cast<size_t>(k - 1)].get(); }
    eng::NineSlice* getPanel() const { return m_panel.get(); }

private:
    OnlineReward() = default;

    int m_n = 1;
    bool m_closing = false;
    Claim m_claim;
    eng::RefPtr<eng::NineSlice> m_panel;
    std::array<eng::RefPtr<eng::MenuItem>, kClaims> m_buttons;
};
