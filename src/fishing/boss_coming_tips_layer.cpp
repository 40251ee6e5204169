/*
 * Builds a timed boss banner from sprite frames and the boss's swimming animation. The removal
 * timer starts first, then the kind decides whether pictures are added, back to front in child
 * order. The boss picture depends on the animation cache and on the appearance number current at
 * creation, so both must be set up before the banner is made.
 */
#include "fishing/boss_coming_tips_layer.h"

#include "engine/action/actions.h"
#include "engine/base/log.h"
#include "engine/resource/animation_cache.h"
#include "engine/scene/conductor.h"
#include "engine/ui/sprite.h"
#include "fishing/boss_fish.h"
#include "fishing/fish_value.h"

eng::RefPtr<BossComingTipsLayer> BossComingTipsLayer::create(int kind) {
    eng::RefPtr<BossComingTipsLayer> layer(new BossComingTipsLayer());
    if (!layer->init(kind)) return nullptr;
    return layer;
}

bool BossComingTipsLayer::init(int kind) {
    if (!Layer::init()) return false;
    // Started before the kind is checked, so that a banner left empty also removes itself instead
    // of staying in the scene.
    runAction(eng::Sequence::create({eng::Delay::create(kShowSeconds), eng::RemoveSelf::create()}));
    if (kind != kSmallBossKind && kind != kBigBossKind) return true;

    using eng::Sprite;
    const eng::Size vs = eng::Conductor::instance().getVisibleSize();
    const float y = vs.height / 2;

    // Strip, title, light, boss: the light draws over the title.
    eng::RefPtr<Sprite> strip = Sprite::createFromFrame("fontbgkq.png");
    strip->setPosition(vs.width / 2, y);
    addChild(strip);

    eng::RefPtr<Sprite> title = Sprite::createFromFrame(kind == kSmallBossKind ? "smallfontkq.png" : "bigfontkq.png");
    title->setPosition(vs.width * 0.6f, y);
    title->setScale(0.9f);
    addChild(title);

    eng::RefPtr<Sprite> light = Sprite::createFromFrame("bossbgguangkq.png");
    light->setPosition(vs.width / 2, y);
    addChild(light);
    // One pulse takes 0.45 s out and 0.45 s in, 0.9 s together. It repeats without end and stops
    // with the banner's removal.
    light->runAction(eng::RepeatForever::create(eng::Sequence::create(
        {eng::FadeOut::create(kLightFadeSeconds), eng::FadeIn::create(kLightFadeSeconds)})));

    const std::string name = BossFish::animationName(BossFish::appearanceOf(kind));
    eng::AnimationCache& cache = eng::AnimationCache::instance();
    eng::Animation* swim = cache.get(name);  // a missing name is recorded
    // An animation without frames is treated like a missing one, because front() below needs at
    // least one name. The banner still counts as made and keeps its strip, title and light.
    if (!swim || swim->frameNames().empty()) {
        eng::logOnce("boss-banner:" + name, "boss banner: no animation %s; the banner shows no boss", name.c_str());
        return true;
    }
    eng::RefPtr<Sprite> boss = Sprite::createFromFrame(swim->frameNames().front());
    boss->setPosition(vs.width * 0.185f, y);
    addChild(boss);
    // The sprite already shows the first frame, so if no Animate can be made the boss stays as a
    // still picture.
    if (auto animate = eng::Animate::create(swim->frameNames(), swim->delayPerUnit()))
        boss->runAction(eng::RepeatForever::create(animate));
    return true;
}
