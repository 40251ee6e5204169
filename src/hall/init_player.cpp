/*
 * Lets the player pick a name and an avatar, then returns to the hall. Each accepted choice goes
 * straight into the key-value store: onReturn() and suijiName() write the name, chooseAvatar() the
 * avatar. Confirming therefore sends what is stored, while closing must write back the values that
 * init() remembered. Both ways out end in leaveToHall(), and the done flag lets only the first of
 * them act.
 */
#include "hall/init_player.h"

#include "data/game_data.h"
#include "data/stored_keys.h"
#include "data/table_value.h"
#include "engine/action/actions.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/string_format.h"
#include "engine/scene/conductor.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/menu.h"
#include "engine/ui/menu_item.h"
#include "hall/dialog_parts.h"
#include "hall/game_hall_layer.h"
#include "hall/gongxi.h"
#include "hall/hall_replies.h"
#include "hall/hall_links.h"
#include "hall/sensitive_words.h"
#include "net/connections.h"
#include "net/hall_messages.h"

namespace {

constexpr float kSlideSeconds = 0.3f;
constexpr float kLockSeconds = 0.5f;
constexpr float kAvatarScale = 0.5f;
constexpr float kPortraitScale = 0.9f;
// 240 * 0.9 = 216, used as the side of the square portrait window and as the distance a new
// portrait slides.
constexpr float kPortraitWidth = 240 * kPortraitScale;
constexpr int kRobotNames = 2999;

eng::RefPtr<eng::Sprite> frame(const std::string& name) { return eng::Sprite::createFromFrame(name); }
std::string avatarFrame(int i) { return eng::stringFormat("tou%d.png", i); }
std::string tableText(const std::string& key) { return GameData::sharedGameData()->stringFromKey(key); }

// Writes both values before a single flush.
void storeProfile(const std::string& name, int avatar) {
    eng::KeyValueStore& kv = eng::KeyValueStore::instance();
    kv.setString(data::kPlayerName, name);
    kv.setInt(data::kPlayerTouxiang, avatar);
    kv.flush();
}

}  // namespace

// Returns null when the layer cannot be built, so callers have to check the scene.
eng::RefPtr<eng::Scene> InitPlayer::createScene() {
    eng::RefPtr<InitPlayer> layer = create();
    if (!layer) return nullptr;
    eng::RefPtr<eng::Scene> scene = eng::Scene::create();
    scene->addChild(layer);
    return scene;
}

eng::RefPtr<InitPlayer> InitPlayer::create() {
    eng::RefPtr<InitPlayer> p(new InitPlayer());
    return p->init() ? p : nullptr;
}

// Avatars are numbered from 1 and laid out four to a row, the second row 137 lower. Avatar 1 is at
// (350, 275); avatar 6 has column 5 % 4 = 1 and row 5 / 4 = 1, which gives (495, 138).
eng::Vec2 InitPlayer::avatarPosition(int i) {
    return {350.0f + 145.0f * static_cast<float>((i - 1) % 4), 275.0f - 137.0f * static_cast<float>((i - 1) / 4)};
}

bool InitPlayer::init() {
    if (!Layer::init()) return false;
    using namespace eng;
    visibleSize = Conductor::instance().getVisibleSize();
    KeyValueStore& kv = KeyValueStore::instance();
    // The values found on opening are kept so that exit() can restore them.
    openingName = kv.getString(data::kPlayerName);
    openingAvatar = kv.getInt(data::kPlayerTouxiang);
    // Only selected falls back to 1, which keeps the frame name and the highlight position valid.
    // openingAvatar keeps the stored number.
    if (openingAvatar < 1 || openingAvatar > kAvatars) {
        eng::log("profile: stored avatar %d is not one of the %d; avatar 1 is shown", openingAvatar, kAvatars);
        selected = 1;
    } else {
        selected = openingAvatar;
    }
    dialog::swallowTouches(this);

    RefPtr<Sprite> bg = Sprite::create("hall_BG.png");
    bg->setPosition(visibleSize.width / 2, visibleSize.height / 2);
    // Enlarges the background on screens higher than 768 and never shrinks it: a height of 1080
    // gives about 1.41, a height of 640 gives 1.
    bg->setScale(std::max(1.0f, visibleSize.height / 768));
    addChild(bg);
    panel = NineSlice::createFromFrame("bs_kuang.png", Rect(50, 50, 50, 50));
    panel->setContentSize({kPanelWidth, kPanelHeight});
    panel->setPosition(visibleSize.width / 2, visibleSize.height / 2);
    addChild(panel, 1);
    const Size ps = panel->getContentSize();
    panel->addChild(dialog::frameButton("hall_menu_X.png", "hall_menu_X_d.png", {ps.width - 10, ps.height - 10},
                                        [this](Ref*) { exit(); }),
                    100);
    RefPtr<Sprite> title = frame("XR_title.png");
    title->setPosition(ps.width / 2, ps.height);
    panel->addChild(title, 100);

    // The name box and the random-name button.
    RefPtr<NineSlice> boxBack = NineSlice::createFromFrame("kuang_3.png", Rect(20, 20, 20, 16));
    nameBox = EditBox::create({320, 56}, boxBack.get());
    nameBox->setFont(GameHallLayer::wordKind, 30);
    nameBox->setFontColor({255, 255, 255});
    // The current name is only a placeholder, so the box's text is empty until something is
    // entered, and onReturn() leaves the stored name alone in that case.
    nameBox->setPlaceHolder(openingName);
    nameBox->setMaxLength(kNameCharacters);
    nameBox->setInputMode(EditBoxInputMode::SingleLine);
    nameBox->setReturnKey(EditBox::ReturnKey::Done);
    // The box calls back into this layer; leaveToHall() has to detach it again.
    nameBox->setWatcher(this);
    nameBox->setPosition(500, 420);
    panel->addChild(nameBox, 10);

    RefPtr<Menu> buttons = Menu::create();
    buttons->setPosition(0, 0);
    RefPtr<SpriteButton> random = SpriteButton::create(frame("XR_suiji.png"), frame("XR_suiji_d.png"),
                                                       [this](Ref* s) { suijiName(s); });
    random->setPosition(770, 420);
    buttons->addChild(random);
    for (int i = 1; i <= kAvatars; ++i) {
        RefPtr<Sprite> face = frame(avatarFrame(i));
        RefPtr<Sprite> pressed = frame(avatarFrame(i));
        pressed->setColor({200, 200, 200});
        RefPtr<SpriteButton> b = SpriteButton::create(face, pressed, [this](Ref* s) { xz_touxiang(s); });
        b->setScale(kAvatarScale);
        // The tag carries the avatar number to xz_touxiang(), since all the faces share one
        // handler.
        b->setTag(i);
        b->setPosition(avatarPosition(i));
        buttons->addChild(b);
    }
    RefPtr<SpriteButton> ok = SpriteButton::create(frame("XR_qd.png"), frame("XR_qd_d.png"), [this](Ref*) { queding(); });
    ok->setPosition(ps.width / 2, 50);
    buttons->addChild(ok);
    panel->addChild(buttons, 20);

    highlight = frame("manquan.png");
    highlight->setScale(1.4f);
    highlight->setPosition(avatarPosition(selected));
    panel->addChild(highlight, 25);

    // The large portrait: two pictures in a window, one sliding out as the other slides in.
    portraitClip = ClipRect::create(Rect(0, 0, kPortraitWidth, kPortraitWidth));
    portraitClip->setPosition(50, 150);
    panel->addChild(portraitClip, 5);
    // portraits[0] is always the visible picture and portraits[1] the spare, parked at x 416,
    // outside the 216-wide window. chooseAvatar() relies on this order.
    for (size_t k = 0; k < portraits.size(); ++k) {
        portraits[k] = frame(avatarFrame(selected));
        portraits[k]->setScale(kPortraitScale);
        portraits[k]->setAnchorPoint({0, 0});
        portraits[k]->setPosition(k == 0 ? 0 : kPortraitWidth + 200, 0);
        portraitClip->addChild(portraits[k]);
    }
    return true;
}

// A sender that is not a node is ignored; the range of the tag is checked in chooseAvatar().
void InitPlayer::xz_touxiang(eng::Ref* sender) {
    auto* node = dynamic_cast<eng::Node*>(sender);
    if (node) chooseAvatar(node->getTag());
}

// Ignores numbers out of range, the avatar already selected and any tap while the lock is on.
// Otherwise the choice is stored at once, without waiting for the confirm button.
void InitPlayer::chooseAvatar(int i) {
    using namespace eng;
    if (i < 1 || i > kAvatars || i == selected || locked) return;
    hallButtonSound();
    locked = true;
    selected = i;
    highlight->stopAllActions();
    highlight->runAction(MoveTo::create(kSlideSeconds, avatarPosition(i)));
    // The hidden picture shows the new face and slides in; the shown one slides away.
    Sprite* shown = portraits[0].get();
    Sprite* next = portraits[1].get();
    next->stopAllActions();
    shown->stopAllActions();
    // The spare gets its new face while still out of view, then starts at the window's right edge
    // and reaches x 0 in the same 0.3 s in which the old one moves 400 to the left.
    next->setSpriteFrame(avatarFrame(i));
    next->setPosition(kPortraitWidth, 0);
    next->runAction(MoveTo::create(kSlideSeconds, {0, 0}));
    shown->runAction(MoveBy::create(kSlideSeconds, {-400, 0}));
    // Restores the rule that index 0 is the visible picture.
    std::swap(portraits[0], portraits[1]);
    KeyValueStore::instance().setInt(data::kPlayerTouxiang, i);
    KeyValueStore::instance().flush();
    // The lock lasts 0.5 s against a slide of 0.3 s, so both pictures are at rest before the next
    // choice can move them.
    scheduleOnce([this](float dt) { jinzhi(dt); }, kLockSeconds, "jinzhi");
}

// Without this call no further avatar could be chosen after the first.
void InitPlayer::jinzhi(float) { locked = false; }

void InitPlayer::suijiName(eng::Ref*) {
    hallButtonSound();
    // Dividing by 2 to the power of 31 gives a fraction below 1, so n runs from 1 to 2999: a
    // fraction of 0.5 gives 1500.5, cut to 1500.
    const double r = static_cast<double>(eng::Random::instance().next31()) / 2147483648.0;
    const int n = static_cast<int>(kRobotNames * r + 1);
    const std::string name = tableText(eng::stringFormat("robotNName%d", n));
    nameBox->setText(name);
    // Stores what the box holds after setText() and not the table text, so the stored name agrees
    // with the one displayed.
    eng::KeyValueStore::instance().setString(data::kPlayerName, nameBox->getText());
    eng::KeyValueStore::instance().flush();
}

// Stores the entered name once it fits the length limit and contains no listed word. An empty text
// changes nothing.
void InitPlayer::onReturn(eng::EditBox* box) {
    std::string name = box->getText();
    if (name.empty()) return;
    if (name.size() > hall_replies::kNameBytes) {
        // Seven characters fit the name field's 29 bytes; a longer text (typed by other
        // means, or not UTF-8) is cut there, without a broken character at its end.
        name = eng::utf8Prefix(name, kNameCharacters);
        // Still too long after the cut by characters means the text is not ordinary UTF-8, as
        // seven characters of at most four bytes need only 28.
        if (name.size() > hall_replies::kNameBytes) {
            // After the hard cut, trailing continuation bytes are removed and then the lead byte
            // they belonged to, so no partial character stays at the end.
            name.resize(hall_replies::kNameBytes);
            while (!name.empty() && (static_cast<unsigned char>(name.back()) & 0xC0) == 0x80) name.pop_back();
            if (!name.empty() && static_cast<unsigned char>(name.back()) >= 0xC0) name.pop_back();
        }
    }
    // Runs on the shortened name, so the text that is checked is exactly the text that would be
    // stored.
    const std::string word = sensitive_words::firstContained(name, sensitive_words::fromTable());
    eng::KeyValueStore& kv = eng::KeyValueStore::instance();
    if (!word.empty()) {
        // Removes an earlier notice first, so repeated refusals do not pile up.
        if (getChildByTag(kNoticeTag)) removeChildByTag(kNoticeTag);
        if (eng::RefPtr<Gongxi> g = Gongxi::create(2, data::fillText(tableText("init_feifa"), word))) addChild(g, 1000, kNoticeTag);
        // Puts the last accepted name back; the refused one never reaches the store.
        box->setText(kv.getString(data::kPlayerName));
        return;
    }
    kv.setString(data::kPlayerName, name);
    kv.flush();
}

// Sends the stored name and avatar and leaves without waiting for a reply. A missing connection
// only raises bNetOver; the choices are already stored on the device.
void InitPlayer::queding() {
    if (done) return;
    hallButtonSound();
    net::TcpClientSocket& hall = net::hallSocket();
    if (!hall.IsConnect()) GameHallLayer::bNetOver = 1;
    eng::KeyValueStore& kv = eng::KeyValueStore::instance();
    net::sendMessage(hall, net::hall::kPlayerInfo,
                     net::hall::buildPlayerInfo(kv.getString(data::kPlayerName), kv.getInt(data::kPlayerTouxiang)));
    leaveToHall();
}

// Cancels: name and avatar were stored as they were chosen, so both opening values are written
// back, and nothing is sent.
void InitPlayer::exit() {
    if (done) return;
    hallButtonSound();
    storeProfile(openingName, openingAvatar);
    leaveToHall();
}

// The watcher is detached before the scene changes, so a late onReturn() cannot store a typed name
// over the one exit() has just restored. Clearing the callbacks also drops a pending jinzhi().
void InitPlayer::leaveToHall() {
    done = true;
    nameBox->setWatcher(nullptr);
    stopAllActions();
    unscheduleAllCallbacks();
    if (eng::RefPtr<eng::Scene> hall = GameHallLayer::createScene()) {
        eng::Conductor::instance().replaceScene(hall);
    } else {
        eng::log("profile: the hall could not be built");
    }
}
