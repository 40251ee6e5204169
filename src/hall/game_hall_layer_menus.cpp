// GameHallLayer: the buttons, the settings drop-down and the dialogs of the hall.
#include "hall/game_hall_layer.h"

#include "data/game_begin_sound.h"
#include "data/game_data.h"
#include "data/save_file.h"
#include "data/table_value.h"
#include "engine/action/actions.h"
#include "engine/base/log.h"
#include "engine/resource/animation_cache.h"
#include "engine/scene/conductor.h"
#include "hall/cannon_upgrade.h"
#include "hall/game_email.h"
#include "hall/game_help.h"
#include "hall/gongxi.h"
#include "hall/hall_links.h"
#include "hall/hong_bao.h"
#include "hall/init_player.h"
#include "hall/match_sign_up.h"
#include "hall/tishi.h"
#include "hall/unlock_layer.h"
#include "hall/vip_gift.h"

namespace {

constexpr float kSlideSeconds = 0.5f;
// Doubles as the resting place of the settings button and of the closed items, which lie
// underneath it.
constexpr float kSettingsMargin = 50;  // from the right and bottom edges
// How far each item rises when the drop-down opens: sound, help, mail, leave.
constexpr float kItemRise[GameHallLayer::kSettingsItems] = {130, 190, 250, 310};
// The items' pictures are 84 units across; drawn smaller they stand apart at 60 units.
constexpr float kItemScale = 0.68f;
constexpr int kHintZ = 3000;
constexpr int kHintTag = 3001;
constexpr int kHintHalfSeconds = 5;
constexpr int kSettingsZ = 70;

std::string tableText(const char* key) { return GameData::sharedGameData()->stringFromKey(key); }

eng::RefPtr<eng::Sprite> frame(const std::string& name) { return eng::Sprite::createFromFrame(name); }

// The pressed picture's name is the normal one with "_d" in front of its last four characters, so
// "XR_qd.png" needs an "XR_qd_d.png" beside it. The name must therefore end in a three-letter
// extension.
eng::RefPtr<eng::SpriteButton> pictureButton(const std::string& normal, eng::MenuItem::Callback cb) {
    std::string pressed = normal;
    pressed.insert(pressed.size() - 4, "_d");
    return eng::SpriteButton::create(frame(normal), frame(pressed), std::move(cb));
}

}  // namespace

// --- dialogs ---

void GameHallLayer::showNotice(int kind, const std::string& text, int z) {
    if (eng::RefPtr<Gongxi> g = Gongxi::create(kind, text)) addChild(g, z);
}

// Adds an OK button to a plain dialog and hands the press to onOk; it does not close the dialog
// itself. The returned pointer is not owned by the caller: the dialog lives as a child of the
// hall. Null means that no dialog was created and nothing was added.
eng::Node* GameHallLayer::showConfirm(const std::string& text, int tag, int z, std::function<void()> onOk) {
    eng::RefPtr<Gongxi> dialog = Gongxi::create(3, text);
    if (!dialog) return nullptr;
    eng::Node* panel = dialog->getChildByTag(Gongxi::kPanelTag);
    const eng::Size ps = panel->getContentSize();
    eng::RefPtr<eng::SpriteButton> ok = pictureButton("XR_qd.png", [onOk = std::move(onOk)](eng::Ref*) { onOk(); });
    ok->setPosition(ps.width / 2, 0.18f * ps.height);
    eng::RefPtr<eng::Menu> menu = eng::Menu::create({ok});
    menu->setPosition(0, 0);
    panel->addChild(menu, 100);
    addChild(dialog, z, tag);
    return dialog.get();
}

void GameHallLayer::showComingSoon(const char* featureKey, eng::Vec2 at) {
    hallButtonSound();
    // Only one hint exists at a time; a new one replaces the old even if that has not run out yet.
    if (eng::Node* old = getChildByTag(kHintTag)) old->removeFromParent();
    eng::RefPtr<TiShi> hint = TiShi::create(1, tableText("jingqingqidai"), tableText(featureKey), kHintHalfSeconds, false);
    if (!hint) return;
    // Kept inside the screen, whatever button it points at.
    const float halfWidth = 160, halfHeight = 90;
    // A hint at x = 140 is moved to 160, the half width, so that its left side stays visible. The
    // screen must be at least 320 by 180 units, as std::clamp needs its lower bound not to exceed
    // the upper one.
    hint->setPosition(std::clamp(at.x, halfWidth, visibleSize.width - halfWidth),
                      std::clamp(at.y, halfHeight, visibleSize.height - halfHeight));
    addChild(hint, kHintZ, kHintTag);
}

// --- top bar and feature buttons ---

void GameHallLayer::xzTouxiang() {
    if (leaving) return;
    hallButtonSound();
    leaveHallScreen();
    if (eng::RefPtr<eng::Scene> s = InitPlayer::createScene()) eng::Conductor::instance().replaceScene(s);
}

void GameHallLayer::trophy() {
    hallButtonSound();
    showNotice(2, tableText("jingqingqidai"), kDialogZ);
}

// Three outcomes: a notice while hall_hb_times is above 0, nothing when the window is already
// open, and otherwise a fresh window with its countdown restarted.
void GameHallLayer::menuQianghongbao() {
    hallButtonSound();
    if (hall_hb_times > 0) {
        showNotice(2, tableText("hall_hb_time_low"), HongBao::kZ);
        return;
    }
    if (hall_hb_kaiguan == 0 && getChildByTag(kRedPacketTag)) return;  // its window is open
    // The button's animation may have been stopped anywhere along its way, so the position is set
    // again from the remembered base point.
    hbButton->stopAllActions();
    hbButton->setPosition(hbButtonAt + eng::Vec2(0, 10));
    hall_hb_kaiguan = 0;
    // The old timer is cancelled first, so that updateHB runs once a second, counted from this
    // press.
    unschedule("updateHB");
    schedule([this](float dt) { updateHB(dt); }, 1.0f, "updateHB");
    if (eng::RefPtr<eng::Node> w = HongBao::createScene()) addChild(w, HongBao::kZ, kRedPacketTag);
}
void GameHallLayer::menujiujisai() {
    // The relief match is for players short of coins, from level 5 on; it needs no sign-up.
    const match_sign_up::Refusal why = match_sign_up::reliefCheck(data::readSaveFile(data::kGamePlayerlv),
                                                                 data::readSaveFile(data::kGameMoney));
    // Without a linked relief match showComingSoon plays the sound itself, so it is left out here
    // in that one case to keep the press from sounding twice.
    if (why != match_sign_up::Refusal::None || hallLinks().openReliefMatch) hallButtonSound();
    if (why == match_sign_up::Refusal::Level) {
        showNotice(2, data::fillNumber(tableText("gamehall_level_low"), match_sign_up::kReliefLevel), kDialogZ);
        return;
    }
    if (why == match_sign_up::Refusal::TooRich) {
        showNotice(2, tableText("qiantaiduo"), kDialogZ);
        return;
    }
    if (!hallLinks().openReliefMatch) {
        showComingSoon("hall_soon_jiuji", {140, visibleSize.height - 250});
        return;
    }
    // The link was tested above, so the match face can be hidden before the hand-over. It is
    // tested for null because this button also works without the match face.
    is_bs_xianshi = false;
    if (matchFace) matchFace->setVisible(false);
    hallOpenReliefMatch(this);
}
void GameHallLayer::menu_viptequan() {
    hallButtonSound();
    vip_gift::tap(*GetHallSocket(), bNetOver, this);
}

void GameHallLayer::hall_jiesuo_func() {
    // The dialog with this tag is taken away first, so it does not stay behind the notice or the
    // unlock window opened next.
    if (eng::Node* d = getChildByTag(kWeakCannonTag)) d->removeFromParent();
    // A value of 19 still opens the unlock window; from 20 on the player gets a notice instead.
    if (data::readSaveFile(data::kGameMaxPao) >= 20) {
        hallButtonSound();
        showNotice(1, tableText("shop_buy_libao_1"), kWindowZ);
        return;
    }
    if (getChildByTag(kUnlockTag)) return;
    if (eng::RefPtr<UnLockLayer> w = UnLockLayer::create(UnLockLayer::kHallMode)) addChild(w, UnLockLayer::kZ, kUnlockTag);
}

void GameHallLayer::hall_jineng_func() {
    if (data::readSaveFile(data::kGamePlayerlv) > 2) {
        if (leaving) return;
        hallButtonSound();
        // The page is created before the hall is shut down. If that fails the function returns
        // with the timers and buttons of the hall still working.
        eng::RefPtr<eng::Scene> page = CannonUpgrade::createScene();
        if (!page) return;
        leaveHallScreen();
        eng::Conductor::instance().replaceScene(page);
        return;
    }
    hallButtonSound();
    showNotice(2, tableText("gamehall_level_3"), kDialogZ);
}

void GameHallLayer::hall_tiaozhan_func() {
    hallButtonSound();
    showNotice(2, tableText("jingqingqidai"), kDialogZ);
}

// --- settings drop-down ---

void GameHallLayer::initSettings() {
    using namespace eng;
    // All four items start at the button's place, hidden and disabled, and slide out from under
    // it. The button is added with a higher order so that it covers them.
    const Vec2 home(visibleSize.width - kSettingsMargin, kSettingsMargin);
    RefPtr<Menu> menu = Menu::create();
    menu->setPosition(0, 0);
    const SoundButtonPictures sound = SoundButton::pictures();
    soundItem = SpriteButton::create(frame(sound.normal), frame(sound.pressed), [this](Ref*) { hall_shengyin_func(); });
    // The index of an item is also its index in kItemRise, so the order here decides the order on
    // the screen, from the bottom up. The sound item is kept in a second member as well, because
    // its pictures change with the setting.
    settingsItems[0] = soundItem;
    settingsItems[1] = pictureButton("hall_menu_kefu.png", [this](Ref*) { hall_bangzhu_func(); });
    settingsItems[2] = pictureButton("hall_menu_youjian.png", [this](Ref*) { hall_youjian_func(); });
    settingsItems[3] = pictureButton("hall_menu_tuichu.png", [this](Ref*) { hall_tuichu_func(); });
    for (const RefPtr<MenuItem>& item : settingsItems) {
        item->setScale(kItemScale);
        item->setPosition(home);
        item->setVisible(false);
        item->setEnabled(false);
        menu->addChild(item);
    }
    RefPtr<SpriteButton> button = SpriteButton::create(frame("hall_menu_shezhi_1.png"), frame("hall_menu_shezhi_1.png"),
                                                       [this](Ref*) { hall_shezhi_func(); });
    button->setPosition(home);
    settingsButton = button;
    menu->addChild(button, 1);
    addChild(menu, kSettingsZ);
}

void GameHallLayer::hall_shezhi_func() {
    using namespace eng;
    // A slide cannot be reversed halfway: presses are ignored until shezhi_MoveOver clears the
    // flag.
    if (settingsSliding) return;
    hallButtonSound();
    settingsSliding = true;
    settingsButton->setEnabled(false);
    // The spin is optional. Without the cached animation the items still slide; with it, the tag 1
    // is what shezhi_MoveOver uses to find and stop it.
    if (Animation* a = AnimationCache::instance().get("hall_set")) {
        if (auto play = Animate::create(a->frameNames(), a->delayPerUnit())) {
            RefPtr<Action> spin = RepeatForever::create(play);
            spin->setTag(1);
            static_cast<SpriteButton*>(settingsButton.get())->getNormalImage()->runAction(spin);
        }
    }
    const bool opening = !settingsOpen;
    // The state changes when the slide starts, not when it ends; shezhi_MoveOver reads it to
    // decide whether the items stay visible and enabled.
    settingsOpen = opening;
    for (size_t i = 0; i < settingsItems.size(); ++i) {
        MenuItem* item = settingsItems[i].get();
        item->stopAllActions();
        // Only opening changes the visibility here. When closing, the items have to stay visible
        // until they are back under the button.
        if (opening) item->setVisible(true);
        item->setEnabled(false);
        const Vec2 to(visibleSize.width - kSettingsMargin, kSettingsMargin + (opening ? kItemRise[i] : 0));
        RefPtr<Action> slide = MoveTo::create(kSlideSeconds, to);
        // Opening starts fast and slows towards the end, closing starts slowly and speeds up, so
        // the two look like mirror images.
        item->runAction(opening ? RefPtr<Action>(Ease::create(slide, EaseCurve::Rate, EaseDirection::Out, 2)) : RefPtr<Action>(Ease::create(slide, EaseCurve::Rate, EaseDirection::In, 2)));
    }
    // Runs on the layer for exactly the slide's time, so one callback finishes all four items
    // together.
    runAction(Sequence::create({Delay::create(kSlideSeconds), CallBack::create([this] { shezhi_MoveOver(); })}));
}

void GameHallLayer::shezhi_MoveOver() {
    settingsSliding = false;
    settingsButton->setEnabled(true);
    auto* button = static_cast<eng::SpriteButton*>(settingsButton.get());
    button->getNormalImage()->stopActionByTag(1);
    // The spin can stop on any of its frames, so the resting picture is put back.
    if (auto* s = dynamic_cast<eng::Sprite*>(button->getNormalImage())) s->setSpriteFrame("hall_menu_shezhi_1.png");
    for (const eng::RefPtr<eng::MenuItem>& item : settingsItems) {
        item->setEnabled(settingsOpen);
        item->setVisible(settingsOpen);
    }
}

// Puts the drop-down straight into its open state, with the positions and flags that a finished
// slide would leave, but without sound or animation.
void GameHallLayer::openSettingsNow() {
    settingsOpen = true;
    for (size_t i = 0; i < settingsItems.size(); ++i) {
        settingsItems[i]->setPosition(visibleSize.width - kSettingsMargin, kSettingsMargin + kItemRise[i]);
        settingsItems[i]->setVisible(true);
        settingsItems[i]->setEnabled(true);
    }
}

// hall_shezhi_func is a toggle, so calling it without this check would open a closed drop-down.
// During a slide nothing happens and the slide runs to its end.
void GameHallLayer::closeSettingsIfOpen() {
    if (settingsOpen && !settingsSliding) hall_shezhi_func();
}

void GameHallLayer::hall_shengyin_func() {
    closeSettingsIfOpen();
    // The toggle returns the pictures for the new state, so the item is redrawn from the result
    // and needs no flag of its own.
    const SoundButtonPictures p = SoundButton::toggle();
    soundItem->setNormalImage(frame(p.normal));
    soundItem->setSelectedImage(frame(p.pressed));
}

void GameHallLayer::hall_bangzhu_func() {
    closeSettingsIfOpen();
    if (eng::RefPtr<GameHelp> help = GameHelp::createScene()) addChild(help, kWindowZ);
}

void GameHallLayer::hall_youjian_func() {
    closeSettingsIfOpen();
    if (eng::RefPtr<GameEmail> mail = GameEmail::createScene()) addChild(mail, kWindowZ);
}

void GameHallLayer::hall_tuichu_func() {
    closeSettingsIfOpen();
    onBackKey();
}

// Shared by the back key and the leave item. exitIsCun is raised before the dialog is added, so
// pressing again while it is open does not stack a second one.
void GameHallLayer::onBackKey() {
    if (exitIsCun || leaving) return;
    exitIsCun = 1;
    hallButtonSound();
    showConfirm(tableText("gamehall_exit"), kDialogTag, kLeaveZ, [this] { queding(); });
}

void GameHallLayer::queding() {
    hallButtonSound();
    eng::Conductor::instance().end();
}

// Has to run before the hall's scene is replaced. The flag comes first, so that handlers which
// test `leaving` refuse further presses. Cancelling the timers then drops pending work such as a
// scheduled sign-up, which could otherwise open a match while the hall is being left.
void GameHallLayer::leaveHallScreen() {
    leaving = true;
    canEnter = false;
    stopAllActions();
    unscheduleAllCallbacks();
    unscheduleUpdate();
    taker.reset();
}
