/*
 * Builds a panel that pops in over a dimmed screen, with three cards and a claim button for each,
 * of which at most one is enabled. A tap on that button goes through buyYuBi to the claim call the
 * owner set, and the result decides whether the button comes back. exit shrinks the panel and then
 * removes the layer; once m_closing is set, neither method does anything more.
 */
#include "hall/online_reward.h"

#include "engine/action/actions.h"
#include "engine/base/log.h"
#include "engine/base/string_format.h"
#include "engine/scene/conductor.h"
#include "engine/ui/menu.h"
#include "engine/ui/sprite.h"
#include "hall/dialog_parts.h"
#include "hall/hall_links.h"

namespace {

using namespace eng;

// The opening grows the panel from 0.1 past this size to 0.9, then settles here.
constexpr float kShownScale = 0.85f;

}  // namespace

RefPtr<OnlineReward> OnlineReward::createScene(int n) {
    RefPtr<OnlineReward> w(new OnlineReward());
    return w->init(n) ? w : nullptr;
}

bool OnlineReward::init(int n) {
    if (!Layer::init()) return false;
    // The window still opens: no k below equals such an n, so every claim button stays disabled.
    if (n < 1 || n > kClaims) log("online reward: claim %d is not one of the day's three; nothing can be claimed", n);
    m_n = n;
    const Size vs = Conductor::instance().getVisibleSize();
    addChild(dialog::dimLayer(150, 2));

    m_panel = NineSlice::createFromFrame("bs_kuang.png", Rect(99, 99, 20, 20));
    m_panel->setContentSize({kPanelWidth, kPanelHeight});
    m_panel->setAnchorPoint({0.5f, 0.5f});
    m_panel->setPosition(vs.width / 2, vs.height / 2);
    addChild(m_panel, 10);
    m_panel->setScale(0.1f);
    m_panel->runAction(Sequence::create({ScaleTo::create(0.2f, 0.9f), ScaleTo::create(0.1f, kShownScale)}));

    RefPtr<Sprite> title = Sprite::createFromFrame("lingjiang_title.png");
    title->setPosition(kPanelWidth / 2, kPanelHeight);
    m_panel->addChild(title, 20);
    // Only measured, never added: its size puts the button's centre half a picture plus 10 units
    // in from the corner.
    RefPtr<Sprite> probe = Sprite::createFromFrame("hall_menu_X.png");
    const Size xs = probe->getContentSize();
    m_panel->addChild(dialog::frameButton("hall_menu_X.png", "hall_menu_X_d.png",
                                          {kPanelWidth - 10 - xs.width / 2, kPanelHeight - 10 - xs.height / 2},
                                          [this](Ref*) { exit(); }),
                      30);

    std::vector<RefPtr<MenuItem>> items;
    for (int k = 1; k <= kClaims; ++k) {
        RefPtr<Sprite> card = Sprite::createFromFrame(stringFormat("zaixianlj_%d.png", k));
        // k - 2 gives -1, 0 and 1, so the cards stand at x = 172, 475 and 778.
        card->setPosition(kPanelWidth / 2 + 303.0f * static_cast<float>(k - 2), 0.56f * kPanelHeight);
        m_panel->addChild(card, 5);
        RefPtr<SpriteButton> b = SpriteButton::create(Sprite::createFromFrame("zaixianlj_lq1.png"),
                                                      Sprite::createFromFrame("zaixianlj_lq2.png"),
                                                      Sprite::createFromFrame("zaixianlj_lq3.png"),
                                                      [this](Ref*) { buyYuBi(); });
        b->setPosition(card->getPosition().x, 0.12f * kPanelHeight);
        b->setEnabled(k == n);
        m_buttons[static_cast<size_t>(k - 1)] = b;
        items.push_back(b);
    }
    RefPtr<Menu> menu = Menu::create(items);
    menu->setPosition(0, 0);
    m_panel->addChild(menu, 6);
    dialog::swallowTouches(this);
    return true;
}

void OnlineReward::buyYuBi() {
    // The range check must come before getClaimButton, which indexes the array with m_n - 1.
    if (m_closing || m_n < 1 || m_n > kClaims) return;
    MenuItem* button = getClaimButton(m_n);
    if (!button->isEnabled()) return;
    hallButtonSound();
    // Disabled before the call, so a tap arriving while m_claim runs stops at the check above. An
    // unset m_claim counts as not sent.
    button->setEnabled(false);
    const bool sent = m_claim && m_claim(m_n);
    if (!sent) button->setEnabled(true);
}

void OnlineReward::exit() {
    if (m_closing) return;
    m_closing = true;
    for (auto& b : m_buttons) b->setEnabled(false);
    // An opening still in progress would otherwise go on setting the scale against the shrink.
    m_panel->stopAllActions();
    m_panel->runAction(Sequence::create({ScaleTo::create(0.1f, 0.9f), ScaleTo::create(0.2f, 0.1f)}));
    // The delay equals the shrink's 0.1 + 0.2 s; a longer shrink needs a longer delay, or the
    // panel vanishes before it ends.
    runAction(Sequence::create({Delay::create(0.3f), RemoveSelf::create()}));
}
