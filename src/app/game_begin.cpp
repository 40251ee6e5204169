/*
 * Runs the title screen as a layer driven by its per-frame update(). init() builds the sea, the
 * logo, the menu and, when due, the rating prompt. A start button only raises dengluCheng;
 * update() then counts loadingFrame up, loadHallFrame() does one piece of loading at chosen
 * frames, and leave() stores the mode and schedules ChangeTouXiang(), which replaces the scene.
 * The rating works the same way: pinglun() raises sj_flag1, update() sends the message, and
 * updataDisplay() polls for the reply that carries the coins.
 */
#include "app/game_begin.h"

#include <cmath>

#include "app/load_res.h"
#include "app/room_loading.h"
#include "app/screen_flow.h"
#include "data/game_data.h"
#include "data/save_file.h"
#include "data/stored_keys.h"
#include "data/table_value.h"
#include "engine/action/actions.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/string_format.h"
#include "engine/event/event_listener.h"
#include "engine/platform/analytics.h"
#include "engine/platform/open_url.h"
#include "engine/platform/settings.h"
#include "engine/resource/animation_cache.h"
#include "engine/resource/sprite_frame_cache.h"
#include "engine/resource/texture_cache.h"
#include "engine/scene/conductor.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/label.h"
#include "engine/ui/particle_system.h"
#include "engine/ui/sprite.h"
#include "data/settings_keys.h"
#include "hall/dialog_parts.h"
#include "hall/game_hall_layer.h"
#include "hall/gongxi.h"
#include "hall/hall_animations.h"
#include "hall/waiting.h"
#include "net/connections.h"
#include "net/hall_messages.h"

namespace {

using eng::RefPtr;

float random01() { return eng::Random::instance().uniform01(); }

std::string text(const std::string& key) { return GameData::sharedGameData()->stringFromKey(key); }

RefPtr<eng::Sprite> frame(const std::string& name) { return eng::Sprite::createFromFrame(name); }

// Fading between two opacities every `seconds`, forever.
RefPtr<eng::Action> breathe(uint8_t from, uint8_t to, float seconds) {
    using namespace eng;
    // The first fade goes to `to` from whatever opacity the node has, so `from` is reached only at
    // the end of a cycle. A cycle lasts twice `seconds`: breathe(255, 0, 2) repeats every 4 s.
    return RepeatForever::create(Sequence::create({FadeTo::create(seconds, to), FadeTo::create(seconds, from)}));
}

// Gives null when the cache lacks the animation or it has no frames. Callers test for that before
// runAction(), and the fish then drifts as a still picture.
RefPtr<eng::Action> animationForever(const std::string& name) {
    eng::Animation* a = eng::AnimationCache::instance().get(name);
    if (!a || a->frameNames().empty()) return nullptr;
    RefPtr<eng::Animate> animate = eng::Animate::create(a->frameNames(), a->delayPerUnit());
    return animate ? RefPtr<eng::Action>(eng::RepeatForever::create(animate)) : nullptr;
}

}  // namespace

eng::RefPtr<eng::Scene> GameBegin::createScene() {
    RefPtr<GameBegin> layer = create();
    if (!layer) return nullptr;
    RefPtr<eng::Scene> scene = eng::Scene::create();
    scene->addChild(layer);
    return scene;
}

// The RefPtr holds the new layer before init() runs, so a failed init() releases it and the caller
// gets null, which createScene() passes on.
eng::RefPtr<GameBegin> GameBegin::create() {
    RefPtr<GameBegin> p(new GameBegin());
    return p->init() ? p : nullptr;
}

bool GameBegin::init() {
    if (!Layer::init()) return false;
    visibleSize = eng::Conductor::instance().getVisibleSize();
    eng::TextureCache::instance().removeTextureForKey("logopng.png");
    curScene = 1;
    // Comes before addSea() and addLogoAndMenu(), which ask for sprites by frame name.
    eng::SpriteFrameCache::instance().addSheet("gameHall/gameHall1.plist");
    // The random generator is the process's one, seeded at launch (a fixed seed headless).

    stopMusic();
    playMusic("music/bgmusic.mp3", 1);
    addSea();
    addLogoAndMenu();

    auto touch = eng::TouchListener::create();
    touch->onTouchBegan = [](const eng::Touch&) { return true; };
    addListener(touch);
    auto keys = eng::KeyListener::create();
    // Back ends the program from this screen; for other keys the handler returns false, leaving
    // them unhandled.
    keys->onKeyPressed = [](eng::KeyCode key) {
        if (key != eng::KeyCode::Back) return false;
        eng::Conductor::instance().end();
        return true;
    };
    addListener(keys);

    scheduleUpdate();
    RefPtr<eng::Label> version = eng::Label::createWithFont(text("game_version"), "Arial", 20);
    version->setAnchorPoint({0, 0});
    version->setPosition(10, 10);
    addChild(version, 5);

    showRatingPrompt();
    // Two tries at once, since update() adds the next fish only after kFishSeconds. A try may also
    // add none.
    randomFish();
    randomFish();
    return true;
}

// The layer's z values stack the scene: background 0, waves and rays 1, rock 2, fish 3, version
// text 5, logo and menu 10, rating prompt 100, dialogs 150, waiting notice 200. A new node needs a
// value that fits this order.
void GameBegin::addSea() {
    using namespace eng;
    const float w = visibleSize.width, h = visibleSize.height;
    RefPtr<Sprite> bg = Sprite::create("hall_BG.png");
    bg->setPosition(w / 2, h / 2);
    // The picture is enlarged on views taller than 768 but not shrunk on lower ones: a height of
    // 1536 gives 2, a height of 600 gives 1.
    bg->setScale(std::max(1.0f, h / 768));
    addChild(bg, 0);

    RefPtr<Sprite> waves = frame("hall_bolang.png");
    waves->setAnchorPoint({0, 0});
    waves->setPosition(0, 0);
    waves->runAction(breathe(255, 0, 2));
    addChild(waves, 1);

    RefPtr<Sprite> rock = frame("hall_jiaoshi.png");
    rock->setAnchorPoint({0, 0});
    rock->setPosition(0, 0);
    addChild(rock, 2);
    const Size rs = rock->getContentSize();
    // The points are fractions of the rock's own size, because the particles become its children
    // and so follow it. A particle system that cannot be created is left out.
    for (Vec2 at : {Vec2(0.1f, 0.5f), Vec2(0.05f, 0.6f), Vec2(0.95f, 0.3f)}) {
        if (RefPtr<ParticleSystem> p = ParticleSystem::create("qipao.plist")) {
            p->setPosition(at.x * rs.width, at.y * rs.height);
            rock->addChild(p);
        }
    }
    // Two copies of the same light turn against each other about the top centre, one full turn in
    // 30 s each.
    for (int i = 0; i < 2; ++i) {
        RefPtr<Sprite> ray = Sprite::create("hall_yangguang.png");
        ray->setPosition(w / 2, h);
        ray->runAction(RepeatForever::create(RotateBy::create(30, i == 0 ? 360.0f : -360.0f)));
        ray->runAction(breathe(255, 125, 2.5f));
        addChild(ray, 1);
    }
}

void GameBegin::addLogoAndMenu() {
    using namespace eng;
    const float w = visibleSize.width, h = visibleSize.height;
    RefPtr<Sprite> logo = Sprite::create("logo.png");
    logo->setPosition(w / 2, 0.62f * h);
    // The logo starts upside down, tiny and transparent; turning by +180 brings it back to 0,
    // upright, while it grows to 0.7 of its size. The fade lasts 0.3 s longer than the turn.
    logo->setRotation(-180);
    logo->setScale(0.01f);
    logo->setOpacity(0);
    logo->runAction(Spawn::create({FadeIn::create(0.8f), RotateBy::create(0.5f, 180), ScaleTo::create(0.5f, 0.7f)}));
    addChild(logo, 10);

    std::vector<RefPtr<MenuItem>> buttons;
    for (const char* name : {"game_begin_dj.png", "game_begin_bs.png"}) {
        RefPtr<SpriteButton> b = SpriteButton::create(frame(name), frame(name), [this](Ref* s) { menuGo(s); });
        b->setScale(0.85f);
        // The tag is the count before the button is added, so the first gets 0 and the second 1.
        // menuGo() and leave() tell the modes apart by it, so changing the order of the names
        // changes what the buttons do.
        b->setTag(static_cast<int>(buttons.size()));
        buttons.push_back(b);
    }
    startMenu = Menu::create(buttons);
    startMenu->alignItemsHorizontally(100);
    // Starts at the bottom edge and slides up within a second to a fifth of the height, 153.6 on a
    // view 768 high.
    startMenu->setPosition(w / 2 + 4, 0);
    startMenu->runAction(MoveTo::create(1, {w / 2 + 4, 0.2f * h}));
    addChild(startMenu, 10);
}

void GameBegin::showRatingPrompt() {
    eng::KeyValueStore& kv = eng::KeyValueStore::instance();
    // Holds the number of earlier openings, or -1 once the player has gone to rate. The fourth
    // opening reads 3, stores 4 and passes the test below; -1 is neither counted up nor passes it,
    // so the prompt stays away for good.
    const int visits = kv.getInt(data::kDenglucishu);
    if (visits >= 0) {
        kv.setInt(data::kDenglucishu, visits + 1);
        kv.flush();
    }
    if (visits <= 2) return;
    RefPtr<Gongxi> prompt = Gongxi::create(99, text("denglucishu"));
    if (!prompt) return;
    eng::Node* panel = prompt->getPanel();
    const eng::Size ps = panel->getContentSize();
    panel->addChild(dialog::frameButton("XR_qd.png", "XR_qd_d.png", {ps.width / 2, 0.18f * ps.height},
                                        [this](eng::Ref*) { pinglun(); }),
                    Gongxi::kLineZ + 1);
    panel->addChild(dialog::frameButton("hall_menu_X.png", "hall_menu_X_d.png",
                                        {ps.width / 2 + 200, 0.95f * ps.height}, [this](eng::Ref*) { fanhuiGame(); }),
                    Gongxi::kLineZ + 1);
    prompt->setPosition(visibleSize.width / 2, visibleSize.height / 2);
    // pinglun() and fanhuiGame() find the prompt again by this tag.
    addChild(prompt, 100, kRatingTag);
}

void GameBegin::menuGo(eng::Ref* sender) {
    // Recorded before the checks below, so a press during loading still changes it, and leave()
    // acts on the last button pressed.
    pressedTag = static_cast<eng::Node*>(sender)->getTag();
    buttonSound();
    if (pressedTag == 1 && levelTooLow()) return showLevelDialog();
    // Without this, another press would add a second waiting notice under the same tag, while
    // leave() removes by tag only once.
    if (dengluCheng) return;  // already leading on
    dengluCheng = 1;
    if (RefPtr<Waiting> waiting = Waiting::create()) {
        waiting->setLabel(text("begin_login"));
        addChild(waiting, 200, kWaitingTag);
    }
}

// Level 4 is too low and level 5 passes. The save file is read at each call, so leave() can ask
// again after the loading.
bool GameBegin::levelTooLow() { return data::readSaveFile(data::kGamePlayerlv) < kMatchLevel; }

void GameBegin::showLevelDialog() {
    if (RefPtr<Gongxi> d = Gongxi::create(2, data::fillNumber(text("gamehall_level_low"), kMatchLevel))) {
        d->setPosition(visibleSize.width / 2, visibleSize.height / 2);
        addChild(d, 150);
    }
}

void GameBegin::pinglun() {
    buttonSound();
    removeChildByTag(kRatingTag);
    // Only a flag: the next update() sends the message and starts waiting for the reward.
    sj_flag1 = 1;
    eng::Analytics::instance().trackEvent(eng::Settings::instance().get(settings::kAnalyticsEventRating));
    eng::openUrl(eng::Settings::instance().get(settings::kStorePageUrl));
}

// Closes the prompt without touching the stored count, so the next opening asks again.
void GameBegin::fanhuiGame() {
    buttonSound();
    if (eng::Node* prompt = getChildByTag(kRatingTag)) dialog::popOut(prompt);
}

void GameBegin::update(float dt) {
    if (sj_flag1) {
        // Cleared first, so one rating sends one message and not one for each frame.
        sj_flag1 = 0;
        net::TcpClientSocket& hall = net::hallSocket();
        net::sendMessage(hall, net::hall::kRated, net::hall::buildRated());
        // Takes only the reward message from the hall connection; updataDisplay() polls it from
        // the timer set up on the next line.
        rewardTaker.emplace(hall, std::initializer_list<uint8_t>{net::hall::kMissionCoins});
        schedule([this](float t) { updataDisplay(t); }, 0.01f, "updataDisplay");
        // The negative count makes showRatingPrompt() stop counting and asking. It is flushed at
        // once, so it does not depend on a later write.
        eng::KeyValueStore::instance().setInt(data::kDenglucishu, -1);
        eng::KeyValueStore::instance().flush();
    }
    fishTimer += dt;
    if (fishTimer > kFishSeconds) {
        fishTimer = 0;
        randomFish();
    }
    // loadingFrame rests at -1, so the first call gets frame 0 and leave() comes on the 30th
    // update after the press.
    if (dengluCheng) loadHallFrame(++loadingFrame);
}

// Spreads the loading over separate updates, so frames can be drawn between the pieces instead of
// one long stop. The sheets come first and the animations after them; the frames without a case
// just pass.
void GameBegin::loadHallFrame(int frame) {
    eng::SpriteFrameCache& sheets = eng::SpriteFrameCache::instance();
    switch (frame) {
        case 0: sheets.addSheet("common/commons2.plist"); break;
        case 4: sheets.addSheet("gameHall/gameHall2.plist"); break;
        case 9: sheets.addSheet("gameHall/gameHall3.plist"); break;
        case 14: buildMarqueeAnimation(); break;
        case 19: hall_animations::build(); break;
        case 24: buildBossAnimations(); break;
        case kLoadingFrames: leave(); break;
        default: break;
    }
}

void GameBegin::leave() {
    dengluCheng = 0;
    // Back to the resting value, so that if the player stays on the title, a later press loads
    // from frame 0 again.
    loadingFrame = -1;
    buttonSound();
    eng::KeyValueStore& kv = eng::KeyValueStore::instance();
    if (pressedTag == 1) {
        // menuGo() checked the level for its own press, but this check decides on the state at the
        // end of the loading. When it fails, the notice goes, the mode is not stored and the menu
        // stays enabled.
        if (levelTooLow()) {
            removeChildByTag(kWaitingTag);
            return showLevelDialog();
        }
        kv.setInt(data::kBisaimoshi, 1);
    } else {
        kv.setInt(data::kBisaimoshi, 0);
    }
    kv.flush();
    // Prevents further presses between now and the scene change, which runs from its own timer
    // rather than inside update().
    startMenu->setEnabled(false);
    scheduleOnce([this](float t) { ChangeTouXiang(t); }, 0.01f, "ChangeTouXiang");
}

void GameBegin::ChangeTouXiang(float) {
    stopAllActions();
    // Ends the timers and then the frame updates, so no loading, fish or polling step runs on this
    // layer while the next screen is built.
    unscheduleAllCallbacks();
    unscheduleUpdate();
    eng::KeyValueStore& kv = eng::KeyValueStore::instance();
    RefPtr<eng::Scene> next;
    // Zero means the profile screen has not been opened yet; the flag is set below, so later
    // starts go straight to the hall.
    if (kv.getInt(data::kXuanzetouxiang) != 0) {
        next = hallScene();
    } else {
        // Picks one of the numbered robot names, counted from 1: a random value of 0.5 gives
        // 1500.5, cut to 1500, and so the key robotNName1500.
        const int n = static_cast<int>(2999 * random01() + 1);
        const std::string name = text(eng::stringFormat("robotNName%d", n));
        kv.setString(data::kPlayerName, name);
        net::TcpClientSocket& hall = net::hallSocket();
        // The name is already stored at this point; the server is told only when the connection is
        // up.
        if (hall.IsConnect()) {
            net::sendMessage(hall, net::hall::kPlayerInfo,
                             net::hall::buildPlayerInfo(name, kv.getInt(data::kPlayerTouxiang)));
        }
        next = profileScene();
        kv.setInt(data::kXuanzetouxiang, 1);
        kv.flush();
    }
    if (!next) {
        eng::log("title: the next screen could not be built");
        return;
    }
    eng::Conductor::instance().replaceScene(next);
}

void GameBegin::updataDisplay(float) {
    if (!rewardTaker) return;
    // Runs every 0.01 s and mostly finds nothing; an empty result simply waits for the next tick.
    const std::optional<net::Frame> f = rewardTaker->poll();
    if (!f) return;
    int16_t coins = 0;
    if (!net::hall::readMissionCoins(f->payload, f->length, coins)) {
        eng::log("title: message 90 of %u bytes is too short; dropped", unsigned{f->length});
        return;
    }
    // Adds to the balance on file instead of overwriting it. The amount travels as a signed 16-bit
    // value, so one message can bring at most 32,767.
    data::writeSaveFile(data::kGameMoney, data::readSaveFile(data::kGameMoney) + coins);
    if (RefPtr<Gongxi> d = Gongxi::create(4, data::fillNumber(data::fillNumber(text("mission_2"), 1000), 0))) {
        d->setPosition(visibleSize.width / 2, visibleSize.height / 2);
        addChild(d, 150);
    }
}

void GameBegin::randomFish() {
    using namespace eng;
    // The remainder by 3 chooses the kind: 2 swims up from the bottom edge, 1 comes nearer from
    // the middle, 0 adds no fish, so about a third of the calls leave the sea as it is.
    const int x = static_cast<int>(100000 * random01());
    const float seconds = 15 * (1 + random01());
    if (x % 3 == 2) {
        RefPtr<Sprite> fish = frame("hall_fish_shang_1 (1).png");
        if (RefPtr<Action> swim = animationForever("hall_fish_shang_animate_1")) fish->runAction(swim);
        // Starts below the edge, at an x from -200 to 1224, so some fish enter from beyond the
        // sides of a view 1024 wide.
        fish->setPosition(-200 + 1424 * random01(), -30);
        const float heading = -60 + 120 * random01();  // degrees off straight up, clockwise
        fish->setRotation(heading);
        // The rotation counts clockwise from up, so sine gives x and cosine gives y, and the fish
        // moves where it points: a heading of 30 degrees travels 400 right and about 693 up.
        const float rad = heading * 3.14159265f / 180;
        // RemoveSelf ends the sequence; without it the fish would pile up as children of the
        // layer. The swim animation runs beside it as an action of its own.
        fish->runAction(Sequence::create({MoveBy::create(seconds, {800 * std::sin(rad), 800 * std::cos(rad)}),
                                          RemoveSelf::create()}));
        addChild(fish, 3);
    } else if (x % 3 == 1) {
        RefPtr<Sprite> fish = frame("hall_fish_ce_1_1.png");
        if (RefPtr<Action> swim = animationForever("hall_fish_ce_animate_1")) fish->runAction(swim);
        const float startX = 1024 * random01();
        fish->setPosition(startX, 350);
        fish->setScale(0.01f);
        // Sends the fish towards the farther side: from x 300 it goes right to 720, from 700 left
        // to 280. The picture is mirrored only when going right.
        const bool right = startX < 612;
        fish->setFlippedX(right);
        // Movement and growth share the same curve, slow at first and fast at the end, so the fish
        // seems to swim up to the viewer. It finishes at y -70, below the edge, and is then
        // removed.
        fish->runAction(Sequence::create({Spawn::create({Ease::create(MoveBy::create(seconds, {right ? 420.0f : -420.0f, -420}), EaseCurve::Exponential, EaseDirection::In),
                                                          Ease::create(ScaleTo::create(seconds, 1.7f), EaseCurve::Exponential, EaseDirection::In)}),
                                          RemoveSelf::create()}));
        addChild(fish, 3);
    }
}

void GameBegin::removeSouce(int kind) {
    eng::SpriteFrameCache& sheets = eng::SpriteFrameCache::instance();
    eng::TextureCache& textures = eng::TextureCache::instance();
    if (kind == 1) {
        // This is the sheet loadHallFrame() adds at frame 9, so the next way through the title
        // loads it again. The other two sheets loaded there are not released here.
        sheets.removeSheet("gameHall/gameHall3.plist");
        for (const char* t : {"hall_BG.png", "hall_yangguang.png", "Ranklight1.png", "guanchoosetwo.png"})
            textures.removeTextureForKey(t);
    } else if (kind == 3) {
        // The animations go before the sheets whose frames they may name. LoadRes::RoomType must
        // still hold the room being left, because the last call below derives from it which
        // resources to release.
        LoadRes::removeAnimations();
        for (const char* s : {"scene/gameScene1.plist", "scene/gameScene2.plist", "scene/gameScene3.plist",
                              "scene/bullet_comp.plist"})
            sheets.removeSheet(s);
        LoadRes::removeResource(LoadRes::RoomType + 1);
    }
}
