#pragma once
// CannonLayer: the player's station in the fishing scene. It holds the player's cannon, the
// Weapon with every bullet in flight, the coin, diamond, level and experience displays, the
// minus and plus buttons and the side buttons (min, max, unlock) that fold away. It owns
// the multiplier table and the rules for changing the multiplier, pays for every shot,
// reports each shot to the game server (game message 3) and runs the station's per-frame
// work.
//
// For the fishing scene: create the station, forward touches to aimAt and shootTo (false
// means the coins do not cover the bet: show the out-of-coins layer), and call
// updateCannonLayer once per frame; the station does not schedule it itself. The scene's
// collision pass walks getWeapon()'s seat lists.
//
// Multiplier indices: the table cBeiShu has 20 entries (indices 0..19); the room allows
// sceneLowPao - 1 .. sceneHighPao - 1 (GameHallLayer). cNowMaxPao is the highest unlocked
// index and is -1 while nothing is unlocked. Every index that reads the table or builds a
// cannon is clamped into 0..19 and the room's range first, so no configuration, save file
// or room range can index past the table or build an unknown cannon.
//
// The process-wide values (the table, the selected index, the requests, the balance
// labels) are in the holder CannonLayerState.

#include <array>
#include <cstdint>
#include <string>

#include "engine/scene/layer.h"
#include "engine/ui/char_map_label.h"
#include "engine/ui/label.h"
#include "engine/ui/menu.h"
#include "engine/ui/menu_item.h"
#include "engine/ui/sprite.h"
#include "fishing/cannon.h"
#include "fishing/skill_bar.h"
#include "fishing/weapon.h"
#include "state/cannon_layer_state.h"

class CannonLayer : public eng::Layer, public CannonLayerState {
public:
    static constexpr int kMaxBet = 65535;        // the bet travels as an unsigned 16-bit field
    static constexpr int kMaxUnlockPrice = 32767;  // its negative travels as a signed 16-bit field
    static constexpr int kBulletCap = 51;        // live player bullets; one more is refused
    static constexpr int kCannonZ = 100;
    static constexpr int kWeaponZ = 99;
    static constexpr int kTipZ = 120;
    static constexpr float kButtonSpacing = 77;  // minus and plus, each side of the cannon
    static constexpr float kRecoil = 15;
    static constexpr float kGlowSeconds = 0.4f;
    static constexpr float kFoldSeconds = 0.2f;
    static constexpr float kFollowUpSeconds = 0.08f;
    // The shot tips stand right of the cannon with their pointer on its muzzle.
    inline static const eng::Vec2 kShotTipPos{628, 176};

    static eng::RefPtr<CannonLayer> create();
    ~CannonLayer() override;
    bool init() override;

    // --- the multiplier table and the room ---
    // Fills cBeiShu from "bljs_rate_1".."bljs_rate_20". A value outside 0..65535 cannot
    // travel as a bet: it is logged and replaced by the nearest one that can.
    static void loadMultipliers();
    // The room's lowest and highest usable index, within 0..19 (a missing room key reads
    // as 0 and gives index 0, never -1).
    static int roomLowIndex();
    static int roomHighIndex();
    // `index` moved into the table and the room's range.
    static int clampIndex(int index);
    // The diamond price of unlocking the n-th multiplier ("bljs_zuanshi_%d"). A price that
    // cannot travel in message 8 is logged and reads as 0, which no unlock accepts.
    static int unlockPrice(int n);
    // The bet of the selected multiplier.
    static int currentBet() { return cBeiShu[clampIndex(_type)]; }

    // --- play ---
    // Turns the player's cannon towards `target` (the barrel angle is kept across rebuilds);
    // with recoil and muzzle flash when `fired` (a shot left), else the barrel only.
    void aimAt(eng::Vec2 target, bool fired = true);
    // Tries to fire one shot at `target`. False exactly when the coins are below the bet.
    // Refused without a shot (true) while the connection is lost or its login unanswered,
    // while paused or locked, with 51 bullets out, or without a direction.
    bool shootTo(eng::Vec2 target);
    // Whether the latest shootTo fired a bullet.
    bool lastShotFired() const { return m_lastShotFired; }

    // The minus and plus buttons (`sender` tells which).
    void switchCannon(eng::Ref* sender);
    void menuMax(eng::Ref* sender);
    void menuMin(eng::Ref* sender);
    void menuJieSuo(eng::Ref* sender);
    void ToMax();

    // The side buttons: unfold two (min, max) or three (and unlock), fold them again.
    void MoveOutOne();
    void MoveOutTwo();
    void MoveInOne();
    void MoveInTwo();
    void menuMoveTrue();
    void menuMoveTrueTwo();
    void menuMoveOver();
    void menuMoveOverTwo();

    // Adds `delta` coins to a seat: the player (4, or 5) in "gameMoney.txt" and the coin
    // display, a robot (0..3) in RobotMoney. Balances stay within 32 bits.
    static void GameCoinRefresh(int delta, bool withExperience, char seat);
    // Adds `delta` diamonds to "gameZuanshi.txt" and the display, and refreshes the skill
    // buttons' use counters.
    static void GameCoinZuanshi(int delta);
    // Adds `delta` experience (saturating at the 32-bit top) and performs the level-up it
    // makes due: k levels crossed pay k levels' rewards, send one game message 6 and raise
    // one dialog. No level beyond the table's top; the display follows in every case.
    static void GameExpRefresh(int delta);

    // The five skill buttons (SkillBar does the work).
    void menuDingping(eng::Ref* sender);
    void menuJiasu(eng::Ref* sender);
    void menuFanWei(eng::Ref* sender);
    void menuJiGuang(eng::Ref* sender);
    void menuVipPao(eng::Ref* sender);

    // Every second outside a match: the shine that walks over the skill buttons.
    void updateJineng(float dt);
    // The scope and laser grades in play on their skill buttons' badges.
    void updateDapao();

    // The per-frame work: bullets, requests, the glow timer, the speed-up follow-up shot.
    void updateCannonLayer(float dt);
    // A short glow at a seat's cannon (seat 5 outside a match: the middle of the screen).
    void ShowGuangAni(char seat, bool inMatch);

    // Replaces the player's cannon by one of `kind` (0..30) showing the current bet and
    // keeping the barrel angle: a cannon skill's cannon while the skill runs. An unknown
    // kind keeps the cannon there is.
    void setCannonKind(int kind);

    // For the skills: the locked-multiplier tip, folding the side buttons, and the automatic
    // unlock a level-up deferred while a cannon skill ran.
    void showLockedTip() { showShotTip(m_unlockTip, "jiesuopaoone", "jiesuopaotwo"); }
    void foldSideButtons();
    void completeDeferredUnlock();

    Weapon* getWeapon() const { return m_weapon.get(); }
    SkillBar* getSkillBar() const { return m_skills.get(); }
    Cannon* getCannon() const { return m_cannon.get(); }

    // --- state, for the scene, the skills, the match and tests ---
    bool isLockedMultiplier() const { return lockedMultiplier; }
    bool isShootingPaused() const { return shootingPaused; }
    void setShootingPaused(bool paused) { shootingPaused = paused; }
    float getBarrelAngle() const { return m_angle; }
    eng::Vec2 getCannonPos() const { return m_cannonPos; }
    // The speed-up skill: while active every shot is followed by a second one 0.08 s later.
    void setSpeedUpActive(bool on) { m_speedUpActive = on; }
    bool isFollowUpPending() const { return m_followUpPending; }
    eng::MenuItem* getMinusButton() const { return m_minus.get(); }
    eng::MenuItem* getPlusButton() const { return m_plus.get(); }
    eng::MenuItem* getMinButton() const { return m_min.get(); }
    eng::MenuItem* getMaxButton() const { return m_max.get(); }
    eng::MenuItem* getUnlockButton() const { return m_unlock.get(); }
    eng::Node* getUnlockTip() const { return m_unlockTip.get(); }
    eng::Node* getBulletTip() const { return m_bulletTip.get(); }
    eng::MenuItem* getUnlockHint() const { return m_hintBox.get(); }
    eng::Sprite* getGlow() const { return m_glow.get(); }

private:
    // A skill button's press: its sound, then the skill bar.
    void pressSkill(skills::SkillKind kind);
    void buildDisplay();
    void buildLevelDisplay();
    // The level plate, title and bar from one computation over the stored experience.
    static void showLevel(int level, float fraction);
    // The next multiplier unlocked by a level-up; false when its requirements are not met.
    static bool autoUnlockNext();
    void buildButtons();
    void buildSideButtons();
    void buildUnlockHint();
    void rebuildCannon();
    void buildCannon(int kind);
    void selectIndex(int index);

    void unfold(int count);
    void fold(int count);
    void placeRealButtons(int count);

    // The next multiplier's requirements met, to show the hint (as at station start).
    bool nextUnlockAffordable() const;
    void decideUnlockHint();
    void showUnlockHint();
    // Unlocks the next multiplier on the spot (plus pressed on a locked multiplier).
    bool tryUnlockInPlace();

    void showShotTip(eng::RefPtr<eng::Node>& tip, const char* titleKey, const char* textKey);
    void refreshCoins();
    void followBalances();
    static void showNumber(eng::CharMapLabel* label, char* buffer, size_t size, int value);

    eng::RefPtr<Cannon> m_cannon;
    eng::Vec2 m_cannonPos;
    float m_angle = 0;
    eng::RefPtr<Weapon> m_weapon;
    bool lockedMultiplier = false;
    bool shootingPaused = false;
    bool m_lastShotFired = false;
    eng::RefPtr<eng::Node> m_unlockTip, m_bulletTip;

    eng::RefPtr<eng::Menu> m_menu;
    eng::RefPtr<eng::MenuItem> m_minus, m_plus, m_min, m_max, m_unlock;
    eng::RefPtr<eng::Sprite> m_minCopy, m_maxCopy, m_unlockCopy;
    eng::Vec2 m_foldPoint;
    std::array<eng::Vec2, 2> m_onePos;  // min, max when two are out
    std::array<eng::Vec2, 3> m_twoPos;  // min, max, unlock when three are out
    int m_shownCount = 0;               // real side buttons placed by the last unfold

    eng::RefPtr<eng::Menu> m_hintMenu;
    eng::RefPtr<eng::MenuItem> m_hintBox;
    eng::RefPtr<eng::Label> m_hintLine1, m_hintLine2;

    eng::RefPtr<eng::CharMapLabel> m_coinLabel, m_diamondLabel, m_levelLabel;
    uint64_t m_seenWrites = 0;  // data::saveFileWrites() when the labels last followed the files
    eng::RefPtr<eng::Sprite> m_expFill, m_title;

    eng::RefPtr<SkillBar> m_skills;
    eng::RefPtr<eng::Sprite> m_glow;
    float m_glowSeconds = -1;  // time the glow has shown; below 0 when hidden

    bool m_speedUpActive = false;
    bool m_followUpPending = false;
    eng::Vec2 m_followUpTarget;
    float m_followUpSeconds = 0;
};
