/*
 * Builds the water around the fish and shows banners when notifications arrive. init() adds the
 * bubbles and caustics once and then registers two observers, so the banners need no call from the
 * scene. Missing bubble or caustic art leaves out that decoration without making init() fail.
 */
#include "fishing/fish_layer.h"

#include <charconv>
#include <string>

#include "engine/action/actions.h"
#include "engine/base/log.h"
#include "engine/event/notification_center.h"
#include "engine/resource/animation_cache.h"
#include "engine/scene/conductor.h"
#include "engine/ui/sprite.h"
#include "fishing/boss_coming_tips_layer.h"
#include "fishing/notice_text.h"


eng::RefPtr<FishLayer> FishLayer::create() { eng::RefPtr<FishLayer> p(new FishLayer()); return p->init() ? p : nullptr; }

bool FishLayer::init() {
    if (!Layer::init()) return false;
    // This flag is shared state that halts FishManager::update() and addFish() while set, so a new
    // layer starts with the spawners free to run.
    bDingping = false;
    addBubbles();
    addCaustics();
    eng::NotificationCenter* nc = &eng::NotificationCenter::instance();
    nc->addObserver(this, "fishGroupComing", [this](eng::Ref*) { showTideBanner(); });
    nc->addObserver(this, "bossComing", [this](eng::Ref* object) {
        const NoticeText* text = dynamic_cast<const NoticeText*>(object);
        int kind = -1;
        // from_chars() leaves `kind` untouched when the text is no number, and a post without a
        // NoticeText skips the parse, so both cases pass on -1; "21" passes on 21.
        if (text) std::from_chars(text->text.data(), text->text.data() + text->text.size(), kind);
        showBossBanner(kind);
    });
    return true;
}

void FishLayer::addBubbles() {
    const eng::Size vs = eng::Conductor::instance().getVisibleSize();
    const float w = vs.width, h = vs.height;
    // On a view of 800 by 600 these are (100, 10), (600, 10), (400, 450) and (700, 525).
    const eng::Vec2 places[] = {{w / 8, 10}, {3 * w / 4, 10}, {w / 2, 3 * h / 4}, {7 * w / 8, 7 * h / 8}};
    for (eng::Vec2 p : places) {
        eng::RefPtr<eng::ParticleSystem> bubbles = eng::ParticleSystem::create("qipaoGame.plist");
        // An emitter that could not be made is skipped, so m_bubbles holds no null for the restart
        // to trip over.
        if (!bubbles) continue;
        bubbles->setPosition(p);
        bubbles->setOpacity(200);
        addChild(bubbles, kBubbleZ);
        m_bubbles.push_back(bubbles);
    }
    schedule(
        [this](float) {
            for (auto& b : m_bubbles) b->resetSystem();
        },
        kBubbleRestartSeconds, "bubbles");
}

void FishLayer::addCaustics() {
    eng::AnimationCache& cache = eng::AnimationCache::instance();
    eng::Animation* waves = cache.get("shuibo");  // a missing name is recorded
    if (!waves || waves->frameNames().empty()) {
        eng::logOnce("fish-layer-shuibo", "fish layer: no \"shuibo\" animation; the water has no caustics");
        return;
    }
    const eng::Vec2 places[] = {{0, 0}, {512, 0}, {0, 512}, {512, 512}};
    for (eng::Vec2 p : places) {
        eng::RefPtr<eng::Sprite> sheet = eng::Sprite::createFromFrame(waves->frameNames().front());
        // With the anchor in the corner, the sheets start exactly at the four positions, 512
        // apart. At scale 2, a frame 256 wide fills one step.
        sheet->setAnchorPoint({0, 0});
        sheet->setPosition(p);
        sheet->setScale(2);
        sheet->setOpacity(50);
        addChild(sheet, kCausticZ);
        if (auto animate = eng::Animate::create(waves->frameNames(), waves->delayPerUnit()))
            sheet->runAction(eng::RepeatForever::create(animate));
    }
}

void FishLayer::showTideBanner() {
    const eng::Size vs = eng::Conductor::instance().getVisibleSize();
    // A second tide announced within 3 s replaces the banner instead of stacking another over it.
    removeChildByTag(kTideBannerTag);
    eng::RefPtr<eng::Sprite> banner = eng::Sprite::createFromFrame("yuchao.png");
    banner->setPosition(vs.width / 2, vs.height / 2);
    addChild(banner, kBannerZ, kTideBannerTag);
    banner->runAction(eng::Sequence::create({eng::Delay::create(kTideBannerSeconds), eng::RemoveSelf::create()}));
}

void FishLayer::showBossBanner(int kind) {
    if (auto banner = BossComingTipsLayer::create(kind)) addChild(banner, kBannerZ);
}
