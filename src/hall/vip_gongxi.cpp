/*
 * Builds the VIP celebration layer and plays its timed reveal. init() sets up the dimmed screen,
 * the panel and the OK button; for kind 3 it goes on to addBadge(), the day picture and the coins.
 * Parts that appear later are added hidden at once, and showAfter() reveals each through an action
 * on the part itself, so the delays all count from the same start. exit() plays the closing and
 * then removes the layer.
 */
#include "hall/vip_gongxi.h"

#include "engine/action/actions.h"
#include "engine/base/log.h"
#include "engine/scene/conductor.h"
#include "hall/dialog_parts.h"
#include "hall/hall_links.h"

namespace {

using namespace eng;

// Shows `node` after `delay` seconds, then runs `then` on it (when given).
void showAfter(Node* node, float delay, RefPtr<Action> then = nullptr) {
    // The action runs on the node it points to, so a plain pointer is enough; a counted one would
    // have the node's own action keep it alive.
    ActionList steps{Delay::create(delay), CallBack::create([node] { node->setVisible(true); })};
    if (then) steps.push_back(then);
    node->runAction(Sequence::create(std::move(steps)));
}

// The given scale is where a later ScaleTo starts from. The sprite stays invisible until the
// caller passes it to showAfter().
RefPtr<Sprite> hiddenFrame(const std::string& frame, float scale, Vec2 at) {
    RefPtr<Sprite> s = Sprite::createFromFrame(frame);
    s->setScale(scale);
    s->setVisible(false);
    s->setPosition(at);
    return s;
}

}  // namespace

RefPtr<VIPgongxi> VIPgongxi::create(int kind) {
    RefPtr<VIPgongxi> p(new VIPgongxi());
    return p->init(kind) ? p : nullptr;
}

bool VIPgongxi::init(int kindIn) {
    if (!Layer::init()) return false;
    kind = kindIn;
    visibleSize = Conductor::instance().getVisibleSize();
    const Vec2 centre(visibleSize.width / 2, visibleSize.height / 2);

    addChild(dialog::dimLayer(120, 2));
    hallPlaySound("music/goumai_suc.mp3");
    dialog::swallowTouches(this);

    panel = Sprite::createFromFrame("vip_js_bg.png");
    panel->setPosition(centre);
    panel->setScale(0.45f);
    panel->runAction(ScaleTo::create(0.2f, 1.0f));
    addChild(panel, kPanelZ);
    const Size ps = panel->getContentSize();

    RefPtr<Menu> menu = dialog::frameButton("XR_qd.png", "XR_qd_d.png", {ps.width / 2, 55},
                                            [this](Ref*) { exit(); }, &okButton);
    panel->addChild(menu, 10);

    // Returning true keeps the layer, with its button visible from the start; false would make
    // create() return null.
    if (kind != 3) {
        log("VIPgongxi: kind %d is not a celebration kind; showing the plain panel", kind);
        return true;
    }
    addBadge();
    RefPtr<Sprite> day = hiddenFrame("VIP_dayR.png", 1.0f, {0.5f * ps.width, 0.44f * ps.height});
    panel->addChild(day, 10);
    // The wings and words start at 0.5 s and take 0.15 s, so the badge has settled at 0.65 s,
    // before this appears.
    showAfter(day.get(), 1.05f);
    // Needs the pointer that frameButton() filled in above. The button stays hidden for
    // kButtonDelay, 1.5 s.
    okButton->setVisible(false);
    showAfter(okButton, kButtonDelay);

    // Under the panel: the coins burst out from behind it and never cover its words.
    RefPtr<ParticleBatchNode> batch = ParticleBatchNode::create(500);
    addChild(batch);
    RefPtr<ParticleSystem> coins = ParticleSystem::create("jinbi.plist");
    coins->setPosition(visibleSize.width / 2, 0.45f * visibleSize.height);
    batch->addChild(coins);
    coins->resetSystem();
    return true;
}

void VIPgongxi::addBadge() {
    const Size ps = panel->getContentSize();
    RefPtr<Sprite> badge = Sprite::createFromFrame("RankYuan1.png");
    badge->setPosition(0.5f * ps.width, 0.795f * ps.height);
    panel->addChild(badge, 10);
    const Size bs = badge->getContentSize();
    // Takes fractions of the badge's size, so (0.5, 0.5) is its centre.
    auto at = [&](float fx, float fy) { return Vec2(fx * bs.width, fy * bs.height); };

    // The glow is a picture file of its own, not a frame of a sheet.
    RefPtr<Sprite> glow = Sprite::create("Ranklight1.png");
    glow->setScale(0.5f);
    glow->setVisible(false);
    glow->setPosition(at(0.5f, 0.5f));
    // Negative orders put the glow, ribbon and wings behind the badge's own picture, the glow
    // furthest back; the words and the VIP mark go in front.
    badge->addChild(glow, -2);
    showAfter(glow.get(), 0.1f, ScaleTo::create(0.1f, 1.0f));

    RefPtr<Sprite> ribbon = hiddenFrame("vip_js_saikai.png", 0.2f, at(0.5f, 1.0f));
    badge->addChild(ribbon, -1);
    showAfter(ribbon.get(), 0.1f, ScaleTo::create(0.1f, 1.0f));

    for (int side = 0; side < 2; ++side) {
        // Mirrors the second wing. Side 0 starts at -30 degrees, turns by +30 and moves 70 to the
        // right; side 1 is flipped, starts at +30, turns by -30 and moves 70 to the left. Both end
        // at 0 degrees, 20 higher.
        const float sign = side == 0 ? 1.0f : -1.0f;
        RefPtr<Sprite> wing = hiddenFrame("Rankchibang1.png", 0.8f, at(0.5f, 0.3f));
        wing->setFlippedX(side == 1);
        wing->setRotation(-30 * sign);
        badge->addChild(wing, -1);
        showAfter(wing.get(), 0.5f,
                  Spawn::create({ScaleTo::create(0.15f, 0.8f), RotateBy::create(0.15f, 30 * sign),
                                 MoveBy::create(0.15f, {70 * sign, 20})}));
    }

    RefPtr<Sprite> words = hiddenFrame("vip_gongxi.png", 0.0001f, at(0.5f, 0.1f));
    badge->addChild(words, 5);
    showAfter(words.get(), 0.5f, ScaleTo::create(0.15f, 1.0f));

    RefPtr<Sprite> vip = Sprite::createFromFrame("vip_js_vip.png");
    vip->setScale(3);
    // Hidden by opacity instead of visibility, because FadeIn brings it in. It waits 0.1 s, fades
    // in for 0.1 s at triple size, then shrinks to full size by 0.3 s.
    vip->setOpacity(0);
    vip->setPosition(at(0.5f, 0.5f));
    badge->addChild(vip, 4);
    vip->runAction(Sequence::create({Delay::create(0.1f), FadeIn::create(0.1f), ScaleTo::create(0.1f, 1.0f)}));
}

void VIPgongxi::exit() {
    // The layer lives on while the panel pops out, so a second click in that time must not start
    // the closing again.
    if (closing) return;
    closing = true;
    hallButtonSound();
    dialog::popOut(panel.get());
    // Removing the layer at once would cut the pop-out short.
    scheduleOnce([this](float) { removeFromParent(); }, dialog::kPopOutSeconds, "close");
}
