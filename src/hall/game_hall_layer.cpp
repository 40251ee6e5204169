// GameHallLayer: building the hall, its background and bars, and the decorative fish.
#include "hall/game_hall_layer.h"

#include <cmath>

#include "data/game_begin_services.h"
#include "data/game_data.h"
#include "data/save_file.h"
#include "data/stored_keys.h"
#include "engine/action/actions.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/string_format.h"
#include "engine/event/event_listener.h"
#include "engine/resource/animation_cache.h"
#include "engine/resource/sprite_frame_cache.h"
#include "engine/resource/texture_cache.h"
#include "engine/scene/conductor.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/label.h"
#include "engine/ui/nine_slice.h"
#include "engine/ui/particle_system.h"
#include "hall/gongxi.h"
#include "hall/hall_animations.h"
#include "hall/login_reward.h"
#include "hall/red_packet.h"
#include "net/connections.h"
#include "state/game_scene_state.h"

namespace {

// Orders among the hall's direct children: bars, then arrows, then the reconnect sign over both.
// kBackgroundZ is used in two ways: the background node itself goes in at kBackgroundZ - 10 = 0,
// and inside that node the fish get 10.
constexpr int kBackgroundZ = 10;  // the decorative fish swim in the background layer
constexpr int kBarZ = 50;
constexpr int kArrowZ = 60;
constexpr int kReconnectZ = 10000;

eng::RefPtr<eng::Sprite> frame(const std::string& name) { return eng::Sprite::createFromFrame(name); }

// Fading between two opacities every `seconds`, forever.
eng::RefPtr<eng::Action> breathe(uint8_t low, uint8_t high, float seconds) {
    using namespace eng;
    // The first fade starts from the opacity the node has at that moment and runs to `low`, the
    // second runs to `high`. The arguments may be given the other way round to begin with a rise,
    // as the waves do. One full cycle takes twice `seconds`.
    return RepeatForever::create(
        Sequence::create({FadeTo::create(seconds, low), FadeTo::create(seconds, high)}));
}

// Null when the particle file gives no system; the callers test for it and go on without bubbles.
eng::RefPtr<eng::ParticleSystem> bubbles(eng::Vec2 at) {
    eng::RefPtr<eng::ParticleSystem> p = eng::ParticleSystem::create("qipao.plist");
    if (p) p->setPosition(at);
    return p;
}

}  // namespace

// Null when the layer fails to initialise, so a caller must test the result before showing it.
eng::RefPtr<eng::Scene> GameHallLayer::createScene() {
    eng::RefPtr<GameHallLayer> layer = create();
    if (!layer) return nullptr;
    eng::RefPtr<eng::Scene> scene = eng::Scene::create();
    scene->addChild(layer);
    return scene;
}

eng::RefPtr<GameHallLayer> GameHallLayer::create() {
    eng::RefPtr<GameHallLayer> p(new GameHallLayer());
    return p->init() ? p : nullptr;
}

GameHallLayer::~GameHallLayer() {
    // The labels go with this hall: other screens must not reach them afterwards.
    if (yubiLabel == coinFigure.get()) yubiLabel = nullptr;
    // Cleared only while it still points to this hall's figure: if another hall has put its own
    // label there in the meantime, that one must stay.
    if (zuanshiLabel == diamondFigure.get()) zuanshiLabel = nullptr;
}

// Leaving the stage can come well before the last reference to the hall goes, so the label
// pointers are withdrawn here already. The destructor repeats it for a hall that was built but did
// not enter a scene.
void GameHallLayer::onExit() {
    if (yubiLabel == coinFigure.get()) yubiLabel = nullptr;
    if (zuanshiLabel == diamondFigure.get()) zuanshiLabel = nullptr;
    taker.reset();
    eng::Layer::onExit();
}

// The order of the steps matters. Sheet and animations are loaded before the parts that look them
// up by name, initBackground makes the node that the bubbles and fish are added to, and initDibu
// makes the badge that init_1 animates shortly afterwards.
bool GameHallLayer::init() {
    if (!Layer::init()) return false;
    eng::Conductor& conductor = eng::Conductor::instance();
    visibleSize = conductor.getVisibleSize();
    binGame = 0;
    bJiuji = 0;
    // A game connection still open from before is closed on the way into the hall.
    if (net::gameSocket().IsConnect()) net::gameSocket().CloseSocket();

    reconnectSign = eng::Sprite::create("chonglian.png");
    reconnectSign->setPosition(visibleSize.width / 2, visibleSize.height - 120);
    // The sign is built hidden and high above everything else, so showing it later needs no change
    // of order.
    reconnectSign->setVisible(false);
    addChild(reconnectSign, kReconnectZ, kReconnectTag);
    reconnectFrames = 0;
    scheduleOnce([this](float dt) { tcpRequestTimer(dt); }, 0.5f, "tcpRequestTimer");

    eng::TextureCache::instance().removeTextureForKey("logo.png");
    eng::SpriteFrameCache::instance().addSheet("gameHall/gameHall3.plist");
    hall_animations::build();

    loginDays = eng::KeyValueStore::instance().getInt(data::kLoginDays);
    scopeFileGrade = data::readSaveFile(data::kTypeJiGuang);
    laserFileGrade = data::readSaveFile(data::kTypeFanWei);

    initBackground();
    initCaiDan();
    initDingbu();
    initZhongJian();
    initArrows();
    initDibu();
    initSettings();
    startFace();
    // At z 2 these bubbles rise in front of the waves, floor, band and rays, which are at 1, and
    // behind the fish at 10.
    for (float x : {0.15f, 0.85f}) {
        if (auto p = bubbles({x * visibleSize.width, 0.1f * visibleSize.height})) background->addChild(p, 2);
    }
    // A stored 0 means no reward window. create may also return null, and the hall then opens
    // without it.
    if (loginDays != 0)
        if (eng::RefPtr<LoginReward> w = LoginReward::create(loginDays)) addChild(w, LoginReward::kZ);

    // Each call may add a fish or none, so the hall opens with zero, one or two of them.
    randomFish();
    randomFish();
    RefreshCoin(0);
    RefreshDiamond(0);
    // Listeners for touches on the layer and for the back key are added there, so the hall reacts
    // to neither in its first 0.1 s.
    scheduleOnce([this](float dt) { init_1(dt); }, 0.1f, "init_1");
    return true;
}

void GameHallLayer::initBackground() {
    using namespace eng;
    background = Node::create();
    addChild(background, kBackgroundZ - 10);
    const float w = visibleSize.width, h = visibleSize.height;
    RefPtr<Sprite> bg = Sprite::create("hall_BG.png");
    bg->setPosition(w / 2, h / 2);
    // Enlarges the picture on a screen higher than 768 and does not shrink it on a lower one: a
    // height of 960 gives 1.25, a height of 700 gives 1.
    bg->setScale(std::max(1.0f, h / 768));
    background->addChild(bg, 0);

    RefPtr<Sprite> waves = frame("hall_bolang.png");
    waves->setPosition(w / 2, h - 110);
    // Starting from 0 makes the first fade a rise. The band below runs its fades the other way
    // round with the same 2 s, so one comes up while the other goes down.
    waves->setOpacity(0);
    waves->runAction(breathe(255, 0, 2));
    background->addChild(waves, 1);

    RefPtr<Sprite> floor = frame("hall_jiaoshi.png");
    floor->setAnchorPoint({0.5f, 0});
    floor->setPosition(w / 2, 0);
    background->addChild(floor, 1);
    for (float x : {0.2f, 0.5f, 0.8f})
        if (auto p = bubbles({x * w, 40})) floor->addChild(p);

    RefPtr<NineSlice> band = NineSlice::createFromFrame("hall_yahei.png", Rect(3, 3, 3, 327));
    band->setContentSize({1024, 333});
    band->setAnchorPoint({0.5f, 0});
    band->setPosition(w / 2, 0);
    band->runAction(breathe(0, 255, 2));
    background->addChild(band, 1);

    // Two rays hang from the top edge at a quarter and three quarters of the width and turn in
    // opposite directions, one turn in 30 s. Turning and fading are separate actions on the same
    // sprite and run side by side.
    for (int i = 0; i < 2; ++i) {
        RefPtr<Sprite> ray = Sprite::create("hall_yangguang.png");
        ray->setPosition(i == 0 ? 0.25f * w : 0.75f * w, h);
        ray->runAction(RepeatForever::create(RotateBy::create(30, i == 0 ? 360.0f : -360.0f)));
        ray->runAction(breathe(125, 255, 2.5f));
        background->addChild(ray, 1);
    }
}

void GameHallLayer::initDingbu() {
    using namespace eng;
    RefPtr<Sprite> bar = frame("hall_dbbg.png");
    bar->setScale(0.8f);
    bar->setAnchorPoint({0.5f, 1});
    bar->setPosition(visibleSize.width / 2, visibleSize.height);
    addChild(bar, kBarZ);
    // The content size does not include the scale of 0.8. Everything placed on the bar below is in
    // these unscaled units and shrinks along with it.
    const Size bs = bar->getContentSize();
    const float mid = bs.height / 2;

    // Portrait: the avatar inside its frame, which opens the profile screen.
    const int avatar = KeyValueStore::instance().getInt(data::kPlayerTouxiang);
    // The stored number picks the picture by name: 3 shows tou3.png.
    RefPtr<Sprite> face = frame(eng::stringFormat("tou%d.png", avatar));
    face->setScale(0.36f);
    RefPtr<SpriteButton> portrait = SpriteButton::create(frame("manquan.png"), frame("manquan.png"),
                                                         [this](Ref*) { xzTouxiang(); });
    face->setPosition(portrait->getContentSize().width / 2, portrait->getContentSize().height / 2);
    // A negative order draws the avatar behind the button's own picture, so the frame lies over
    // its edge.
    portrait->addChild(face, -1);
    portrait->setPosition(150, mid);

    // The name: shown, not edited, here (the profile screen changes it).
    RefPtr<Sprite> nameBack = frame("hall_mz_k.png");
    nameBack->setPosition(310, mid + 18);
    bar->addChild(nameBack);
    RefPtr<Label> name = Label::createWithFont(KeyValueStore::instance().getString(data::kPlayerName), wordKind, 20);
    name->setPosition(97, 15.5f);
    nameBack->addChild(name);
    RefPtr<Label> level = Label::createWithFont(
        eng::stringFormat("Lv %d", data::readSaveFile(data::kGamePlayerlv)), wordKind, 20);
    level->setColor({255, 230, 140});
    level->setPosition(310, mid - 20);
    bar->addChild(level);

    RefPtr<SpriteButton> cup = SpriteButton::create(frame("hall_jb_k.png"), frame("hall_jb_kd.png"),
                                                    [this](Ref*) { trophy(); });
    RefPtr<Sprite> cupIcon = frame("hall_cup.png");
    cupIcon->setPosition(43, 48);
    cup->addChild(cupIcon);
    RefPtr<CharMapLabel> cupFigure = CharMapLabel::create("0", "img/hall_huangjinzi.png", 34, 41, '0');
    cupFigure->setScale(0.4f);
    cupFigure->setPosition(43, 14);
    cup->addChild(cupFigure);
    cup->setPosition(bs.width - 150, mid);
    bar->addChild(Menu::create({portrait, cup}), 5);

    // Coins above diamonds, 10 units apart.
    const float figureX = 0.56f * bs.width;
    // Adds an icon and a figure at height y and hands the figure back. The figure is anchored at
    // its left middle, so it grows to the right as the digits increase and stays clear of the icon
    // 30 units before it.
    auto balance = [&](const char* icon, float y) {
        RefPtr<Sprite> s = frame(icon);
        s->setPosition(figureX - 30, y);
        bar->addChild(s);
        RefPtr<CharMapLabel> figure = CharMapLabel::create("0", "img/hall_huangjinzi.png", 34, 41, '0');
        figure->setScale(0.55f);
        figure->setAnchorPoint({0, 0.5f});
        figure->setPosition(figureX, y);
        bar->addChild(figure);
        return figure;
    };
    coinFigure = balance("yubi.png", mid + 27);
    diamondFigure = balance("diamond.png", mid - 27);
    // These are plain pointers to labels that coinFigure and diamondFigure hold. They must not
    // outlive the hall, which is why onExit and the destructor clear them.
    yubiLabel = coinFigure.get();
    zuanshiLabel = diamondFigure.get();
}

void GameHallLayer::initCaiDan() {
    using namespace eng;
    const float w = visibleSize.width, h = visibleSize.height;
    // The left column: red packet, relief match, VIP.
    initHongbao({50, h - 150});
    RefPtr<SpriteButton> relief = SpriteButton::create(frame("helpme.png"), frame("helpme.png"),
                                                       [this](Ref*) { menujiujisai(); });
    relief->setScale(0.8f);
    relief->setPosition(50, h - 250);
    // Any stored value other than 0 counts as VIP; it changes the picture, while the button leads
    // to the same place either way.
    const bool vip = KeyValueStore::instance().getInt(data::kPlayerVip) != 0;
    const char* vipPicture = vip ? "Vip_icon1.png" : "Vip_icon.png";
    RefPtr<SpriteButton> vipButton = SpriteButton::create(frame(vipPicture), frame(vipPicture),
                                                          [this](Ref*) { menu_viptequan(); });
    vipButton->setScale(0.8f);
    vipButton->setPosition(w - 50, h - 150);
    // The match hall, under its turning glow.
    RefPtr<Sprite> glow = frame("bgguang.png");
    glow->setPosition(w - 60, h - 260);
    glow->setScale(0.6f);
    glow->runAction(RepeatForever::create(RotateBy::create(4, 360)));
    // One step below the menu that holds the match button, at the same centre, so the glow turns
    // behind the button without turning it.
    addChild(glow, kBarZ - 1);
    RefPtr<SpriteButton> match = SpriteButton::create(frame("hall_bisai.png"), frame("hall_bisai_ms.png"),
                                                      [this](Ref*) { hall_bisai_func(); });
    match->setScale(0.8f);
    match->setPosition(w - 60, h - 260);
    // hbButton comes from initHongbao, which therefore has to run before this line.
    addChild(Menu::create({hbButton, relief, vipButton, match}), kBarZ);
    startHbCountdown(red_packet::secondsUntilNextStored(eng::Clock::instance().nowSeconds()));
}

void GameHallLayer::initDibu() {
    using namespace eng;
    RefPtr<Sprite> bar = frame("hall_dibu_bg.png");
    bar->setAnchorPoint({0.5f, 0});
    bar->setPosition(visibleSize.width / 2, 0);
    addChild(bar, kBarZ);
    const Size bs = bar->getContentSize();
    // One row per button: picture, place as a share of the bar's width, and the method a press
    // calls. The order of the rows counts, since the code below takes items[0] as unlock, items[1]
    // as upgrade and items[2] as challenge.
    struct Slot {
        const char* picture;
        float x;
        void (GameHallLayer::*action)();
    };
    const Slot slots[] = {{"hall_jiesuo1.png", 0.2f, &GameHallLayer::hall_jiesuo_func},
                          {"hall_jineng1.png", 0.5f, &GameHallLayer::hall_jineng_func},
                          {"hall_tiaozhan1.png", 0.8f, &GameHallLayer::hall_tiaozhan_func}};
    RefPtr<Menu> menu = Menu::create();
    // With the menu at the bar's origin, item positions are also bar positions. The dots and the
    // badge rely on this: they are children of the bar but are placed from the coordinates of the
    // items.
    menu->setPosition(0, 0);
    std::array<MenuItem*, 3> items{};
    for (size_t i = 0; i < 3; ++i) {
        const Slot& s = slots[i];
        // The method pointer is copied into the callback, because the slots table is local and is
        // gone by the time a button is pressed.
        RefPtr<SpriteButton> b = SpriteButton::create(frame(s.picture), frame(s.picture),
                                                      [this, a = s.action](Ref*) { (this->*a)(); });
        b->setScale(0.7f);
        b->setPosition(s.x * bs.width, bs.height / 2 + 8);
        menu->addChild(b);
        items[i] = b.get();
    }
    bar->addChild(menu);

    // Makes a hidden marker at the upper right of a button, 40 across and 35 up from its position.
    // When the hall_ssxx animation is missing, the ring is still made, just without the spark, so
    // unlockDot and upgradeDot are set in either case.
    auto dot = [&](MenuItem* on) {
        RefPtr<Sprite> ring = frame("hall_ssxx_bg.png");
        ring->setPosition(on->getPositionX() + 40, on->getPositionY() + 35);
        if (Animation* a = AnimationCache::instance().get("hall_ssxx")) {
            RefPtr<Sprite> spark = frame("hall_ssxx_1.png");
            spark->setPosition(36, 36);
            if (auto play = Animate::create(a->frameNames(), a->delayPerUnit())) spark->runAction(RepeatForever::create(play));
            ring->addChild(spark);
        }
        ring->setScale(0.6f);
        ring->setVisible(false);
        bar->addChild(ring, 5);
        return ring;
    };
    unlockDot = dot(items[0]);
    upgradeDot = dot(items[1]);
    RefPtr<Sprite> badge = frame("hall_ssxx_bg.png");
    badge->setPosition(items[2]->getPositionX() + 40, items[2]->getPositionY() + 35);
    badge->setScale(0.75f);
    RefPtr<CharMapLabel> count = CharMapLabel::create("10", "img/hall_suoxiaozi.png", 14, 20, '0');
    count->setScale(1.6f);
    count->setPosition(36, 36);
    badge->addChild(count);
    bar->addChild(badge, 5);
    // Kept as a member because init_1 starts its pulse later.
    challengeBadge = badge;
}

void GameHallLayer::initArrows() {
    using namespace eng;
    auto arrow = [&](float fx, float outward, bool flipped) {
        RefPtr<Sprite> a = frame("hall_jitou.png");
        a->setFlippedX(flipped);
        a->setPosition(fx * visibleSize.width, 0.32f * visibleSize.height);
        // A cycle lasts 3.2 s: 1.1 s outward while shrinking and fading, 1.1 s back, 1 s of rest.
        // The two moves are relative and cancel each other, so the arrow does not drift however
        // often it repeats. `outward` is negative for the left arrow and positive for the right
        // one.
        a->runAction(RepeatForever::create(Sequence::create(
            {Spawn::create({MoveBy::create(1.1f, {outward, 0}), ScaleTo::create(1.1f, 0.9f), FadeOut::create(1.1f)}),
             Spawn::create({MoveBy::create(1.1f, {-outward, 0}), ScaleTo::create(1.1f, 1), FadeIn::create(1.1f)}),
             Delay::create(1)})));
        addChild(a, kArrowZ);
        return a;
    };
    leftArrow = arrow(0.05f, -3, false);
    rightArrow = arrow(0.95f, 3, true);
}

void GameHallLayer::startFace() {
    // The match hall is not built yet: the hall always opens on the rooms.
    if (eng::KeyValueStore::instance().getInt(data::kBisaimoshi) == 1)
        eng::log("hall: the match face is not built yet; showing the rooms");
    matchMode = false;
    GameBeginServices::stopMusic();
    GameBeginServices::playMusic("music/bgmusic.mp3", 1);
}

void GameHallLayer::init_1(float) {
    using namespace eng;
    // The pulse ends each round at 0.75, the scale initDibu gave the badge, so the first round
    // begins without a jump. A round takes 1.5 s, the pause included.
    challengeBadge->runAction(RepeatForever::create(
        Sequence::create({ScaleTo::create(0.5f, 0.6f), ScaleTo::create(0.5f, 0.75f), Delay::create(0.5f)})));
    hall_gengzheng();
    checkRedPoing = 1;

    RefPtr<TouchListener> touches = TouchListener::create();
    touches->setSwallowTouches(true);
    // The returned value decides whether the touch is claimed; a claimed one is swallowed and its
    // moves and end come to the handlers below.
    touches->onTouchBegan = [this](const Touch& t) { return onTouchBegan(t); };
    touches->onTouchMoved = [this](const Touch& t) { onTouchMoved(t); };
    touches->onTouchEnded = [this](const Touch& t) { onTouchEnded(t); };
    addListener(touches);
    RefPtr<KeyListener> keys = KeyListener::create();
    // Acts on release, so holding the key down does not trigger it, and keys other than Back are
    // ignored.
    keys->onKeyReleased = [this](KeyCode k) {
        if (k == KeyCode::Back) onBackKey();
    };
    addListener(keys);
}

void GameHallLayer::randomFish() {
    using namespace eng;
    Random& random = Random::instance();
    // Three outcomes of about equal chance: 0 no fish, 1 a fish seen from the side, 2 a fish
    // rising from below. A draw of 0.5 gives 50000, whose remainder is 2, so a rising one.
    const int r = static_cast<int>(random.uniform01() * 100000) % 3;
    if (r == 0) return;
    RefPtr<Sprite> fish;
    RefPtr<Action> swim;
    // Drawn before the branch and used in both for the length of the swim. The draws share one
    // generator, so adding or moving one changes every later result for a given seed.
    const float u = random.uniform01();
    if (r == 2) {
        fish = frame("hall_fish_shang_1 (1).png");
        // Starts between -200 and 1224, thus also somewhat beside a 1024 wide screen, and just
        // below its lower edge.
        const float x = -200 + random.uniform01() * 1424;
        float angle = random.uniform01() * 60;
        // Turns the fish towards the middle: right of 700 it leans left, left of 300 it keeps
        // leaning right, and in between a further draw decides. That draw is made for the middle
        // range alone.
        if (x > 700 || (x >= 300 && random.uniform01() < 0.5f)) angle = -angle;
        fish->setPosition(x, -30);
        fish->setRotation(angle);
        const float rad = angle * 3.14159265f / 180;
        // The path follows the angle the fish is turned to: 800 up and tan(angle) * 800 across, so
        // 45 degrees gives 800 to the right. It ends at y 770 after 18 to 33 s, depending on u.
        swim = MoveBy::create(3 + 15 * (1 + u), {std::tan(rad) * 800, 800});
        if (Animation* a = AnimationCache::instance().get("hall_fish_shang_animate_1"))
            if (auto play = Animate::create(a->frameNames(), a->delayPerUnit())) fish->runAction(RepeatForever::create(play));
    } else {
        fish = frame("hall_fish_ce_1_1.png");
        const float x = random.uniform01() * 1025;
        // Beyond 612 the fish is mirrored and swims right, otherwise left, in both cases outward
        // and down.
        const bool right = x > 612;
        fish->setFlippedX(right);
        fish->setPosition(x, 350);
        fish->setScale(0.01f);
        const float seconds = 15 * (1 + u);
        // Move and growth share one duration, 15 to 30 s, and one curve that starts very slowly
        // and speeds up at the end, so the fish seems to come nearer. From x 700 it ends at 1120,
        // -70, below the screen, at scale 1.7.
        swim = Spawn::create({Ease::create(MoveBy::create(seconds, {right ? 420.0f : -420.0f, -420}), EaseCurve::Exponential, EaseDirection::In),
                              Ease::create(ScaleTo::create(seconds, 1.7f), EaseCurve::Exponential, EaseDirection::In)});
        if (Animation* a = AnimationCache::instance().get("hall_fish_ce_animate_1"))
            if (auto play = Animate::create(a->frameNames(), a->delayPerUnit())) fish->runAction(RepeatForever::create(play));
    }
    // The fish removes itself when its path ends. The frame animation runs as a separate action
    // because it repeats forever: inside this sequence it would keep the removal from being
    // reached.
    fish->runAction(Sequence::create({swim, RemoveSelf::create()}));
    // In front of the other background pieces, yet behind the bars, since the whole background
    // node lies below them.
    background->addChild(fish, kBackgroundZ);
}
