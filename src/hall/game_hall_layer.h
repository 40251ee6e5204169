#pragma once
// GameHallLayer: the hall (lobby). The player's portrait, name and balances on the top bar,
// the feature buttons, the settings drop-down, the bottom bar and, in the middle, the
// carousel of the twelve rooms. It keeps the hall connection up while it is on screen
// (reconnecting and logging in again every tenth frame while it is down) and applies the
// hall server's replies as they arrive. Its process-wide values are in GameHallState.
//
// Files: game_hall_layer.cpp (building, decorations), game_hall_layer_menus.cpp (buttons,
// drop-down, dialogs), game_hall_layer_net.cpp (connection, replies, balances),
// game_hall_layer_carousel.cpp (the room carousel, entering and unlocking a room),
// game_hall_layer_match.cpp (the match face: the four tiers, their rewards, the sign-up).

#include <array>
#include <optional>
#include <string>

#include "engine/event/touch.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "engine/ui/char_map_label.h"
#include "engine/ui/label.h"
#include "engine/ui/menu.h"
#include "engine/ui/menu_item.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "hall/room_rules.h"
#include "net/frame_taker.h"
#include "net/retry_pace.h"
#include "net/server_failover.h"
#include "state/game_hall_state.h"

namespace net {
class TcpClientSocket;
struct Frame;
}

class GameHallLayer : public eng::Layer,
                      public GameHallState,
                      public eng::ScrollWatcher {
public:
    static constexpr int kReconnectTag = 8888;
    static constexpr int kDialogTag = 1000;       // the carousel's dialogs and the leave dialog
    static constexpr int kWeakCannonTag = 995;    // "paotaidi", closed by the unlock button
    static constexpr int kFirstMatchTag = 777;
    static constexpr int kRedPacketTag = 1100;    // the red-packet window
    static constexpr int kUnlockTag = 1101;       // the multiplier unlock window
    static constexpr int kWindowZ = 200;          // help, mail
    static constexpr int kDialogZ = 1000;
    static constexpr int kSignUpNoticeTag = 999;  // the match face's refusals
    static constexpr int kSignUpWaitTag = 998;    // "baoming_ing" while the network is tried
    static constexpr int kSignUpWaitZ = 1010;
    static constexpr int kPingTries = 5;          // failed connectivity checks before the notice
    static constexpr float kFaceSeconds = 0.7f;   // a change of face
    static constexpr int kLeaveZ = 2000;
    static constexpr int kReconnectFrames = 10;   // a reconnection every tenth frame while down
    static constexpr float kFishSeconds = 3;      // between two decorative fish
    static constexpr int kSettingsItems = 4;      // sound, help, mail, leave

    // The hall in a new scene; null when it cannot be built.
    static eng::RefPtr<eng::Scene> createScene();
    static eng::RefPtr<GameHallLayer> create();
    bool init() override;
    ~GameHallLayer() override;
    void onExit() override;

    // --- class-wide ---
    static net::TcpClientSocket* GetHallSocket();
    // Coins (diamonds) = the save file + delta, stored, and shown on the top bar when a hall
    // with its labels exists. Other screens call them whether or not a hall is there.
    static void RefreshCoin(int delta);
    static void RefreshDiamond(int delta);
    // The starting room of the carousel: sets RoomType and stores "hallDistance".
    static void initRoom();

    // --- timers and frames ---
    void init_1(float dt);
    void tcpRequestTimer(float dt);
    void update(float dt) override;

    // --- buttons ---
    void xzTouxiang();
    void hall_shezhi_func();
    void shezhi_MoveOver();
    void hall_shengyin_func();
    void hall_bangzhu_func();
    void hall_youjian_func();
    void hall_tuichu_func();
    void queding();
    void hall_jiesuo_func();
    void hall_jineng_func();
    void hall_tiaozhan_func();
    void hall_bisai_func();
    void menuQianghongbao();
    void menujiujisai();
    void menu_viptequan();
    // The red-packet countdown's tick, every second while it runs.
    void updateHB(float dt);
    void trophy();
    void onBackKey();

    // --- the carousel (game_hall_layer_carousel.cpp) ---
    void moveToLeft();
    void moveToRight();
    void canMove();
    void hall_gengzheng();
    void hall_room_moveUp();
    void hall_room_moveDown();
    void scrollViewMoveOver(eng::ScrollView* view) override;
    void enterFishManage();
    void roomUnlockManage();
    void quJiesuo();
    void shengjilv();
    bool onTouchBegan(const eng::Touch& t);
    void onTouchMoved(const eng::Touch& t);
    void onTouchEnded(const eng::Touch& t);

    // --- the match face (game_hall_layer_match.cpp) ---
    void init_BS1();
    void hall_bisaiT_func();   // back to the rooms
    void moveBSLeft();         // the next tier
    void moveBSRight();        // the previous tier
    void chooseTier(int tier); // a bottom-bar slot of the match face
    void BS_checkAll();        // the tier the face opens on
    void BS_gengzheng();
    void bs1_display(int tier);
    void hall_baoming_func();  // sign up for the tier shown
    void hall_baoming_func1(); // the connectivity check, then the matchmaking screen
    void hall_bs_xiangqing_func();
    bool isMatchMode() const { return matchMode; }
    bool isTierMoving() const { return tierMoving; }
    int getPingTries() const { return pingTries; }
    eng::Node* getMatchFace() const { return matchFace.get(); }
    eng::CharMapLabel* getTierCount() const { return tierCount.get(); }
    // Shows the match face at once, without its change (the screen browser's tier views).
    void showMatchFaceNow(int tier);

    // --- what tests and the screen browser look at ---
    int getSelectedRoom() const { return selectedRoom; }
    bool isRaised() const { return raised; }
    bool isScrolling() const { return scrolling; }
    bool isRoomUnlocked(int room) const { return roomUnlocked[static_cast<size_t>(room - 1)]; }
    bool isSettingsOpen() const { return settingsOpen; }
    bool isEntering() const { return !canEnter; }
    eng::ScrollView* getCarousel() const { return carousel.get(); }
    eng::Node* getCard(int room) const { return cards[static_cast<size_t>(room - 1)].card.get(); }
    eng::Sprite* getUnlockDot() const { return unlockDot.get(); }
    eng::Sprite* getUpgradeDot() const { return upgradeDot.get(); }
    eng::MenuItem* getSettingsItem(int i) const { return settingsItems[static_cast<size_t>(i)].get(); }
    eng::MenuItem* getRedPacketButton() const { return hbButton.get(); }
    eng::Sprite* getRedPacketBox() const { return hbBox.get(); }
    eng::Label* getRedPacketLabel() const { return hbLabel.get(); }
    // Shows room `room` in the centre at once, raised (the screen browser's room views).
    void showRoom(int room);
    // Opens the drop-down at once, without its slide (the screen browser's settings view).
    void openSettingsNow();

private:
    GameHallLayer() = default;
    using eng::Layer::init;

    struct Card {
        eng::RefPtr<eng::Node> card;
        eng::RefPtr<eng::Sprite> fish;
        eng::RefPtr<eng::Sprite> highlight;
        eng::RefPtr<eng::Sprite> weedLeft, weedRight;
        eng::RefPtr<eng::Node> bubbles;
        eng::RefPtr<eng::Sprite> buttonBar;
        eng::RefPtr<eng::Sprite> lock;
        eng::RefPtr<eng::Sprite> enterCaption;
        eng::RefPtr<eng::Sprite> diamondIcon;
        eng::RefPtr<eng::CharMapLabel> price;
    };

    // game_hall_layer.cpp
    void initBackground();
    void initDingbu();
    void initCaiDan();
    void initDibu();
    void initArrows();
    void randomFish();
    void startFace();
    // game_hall_layer_menus.cpp
    void initSettings();
    void closeSettingsIfOpen();
    // A hint near `at` that the feature of `featureKey` is coming.
    void showComingSoon(const char* featureKey, eng::Vec2 at);
    // A message dialog of kind 3 with an OK button calling `onOk`; returns it (null on failure).
    eng::Node* showConfirm(const std::string& text, int tag, int z, std::function<void()> onOk);
    void showNotice(int kind, const std::string& text, int z);
    void leaveHallScreen();
    // game_hall_layer_rewards.cpp: the red-packet button's countdown and bob.
    void initHongbao(eng::Vec2 at);
    // Shows `seconds` to the next packet and runs the tick, or bobs the button at 0 or less.
    void startHbCountdown(int seconds);
    void startHbBob();
    // game_hall_layer_net.cpp
    void reconnect();
    void pollHall();
    void applyReply(const net::Frame& f);
    void recomputeHints();
    // game_hall_layer_carousel.cpp
    void initZhongJian();
    Card buildCard(int room);
    void showCardPrice(int room);
    void followCarousel();
    void scaleCardsTo(int room, float seconds);
    void stepBy(float dx, int nextRoom);
    void updateArrows();
    // game_hall_layer_match.cpp
    void BS_qiehuan(bool toMatch);
    void BS_bianliang();
    void showRuleLines(int tier);
    void stepTier(int by);
    void showFaceItems(bool match);
    void latchButtons(float seconds);
    bool matchFaceTouch();

    eng::Size visibleSize;
    // per hall
    bool matchMode = false;
    bool buttonsEnabled = true;
    float fishTimer = 0;
    int reconnectFrames = 0;
    net::RetryPace reconnectPace{1};  // the real-time gap between attempts
    net::ServerFailover failover{net::ServerLink::Hall};  // another process when this one has gone
    int scopeFileGrade = 0;
    int laserFileGrade = 0;
    int loginDays = 0;
    bool leaving = false;  // the scene is being replaced: no input, no second hand-over
    std::optional<net::FrameTaker> taker;

    eng::RefPtr<eng::Node> background;
    eng::RefPtr<eng::Sprite> reconnectSign;
    eng::RefPtr<eng::CharMapLabel> coinFigure, diamondFigure;
    eng::RefPtr<eng::Sprite> unlockDot, upgradeDot;
    eng::RefPtr<eng::Node> challengeBadge;
    // the red-packet button, its countdown box and text
    eng::RefPtr<eng::SpriteButton> hbButton;
    eng::RefPtr<eng::Sprite> hbBox;
    eng::RefPtr<eng::Label> hbLabel;
    eng::Vec2 hbButtonAt;
    eng::RefPtr<eng::Sprite> leftArrow, rightArrow;

    // settings drop-down
    eng::RefPtr<eng::MenuItem> settingsButton;
    std::array<eng::RefPtr<eng::MenuItem>, kSettingsItems> settingsItems;
    eng::RefPtr<eng::SpriteButton> soundItem;
    bool settingsOpen = false;
    bool settingsSliding = false;

    // carousel
    eng::RefPtr<eng::ScrollView> carousel;
    std::array<Card, room_rules::kRooms> cards;
    std::array<bool, room_rules::kRooms> roomUnlocked{};
    int selectedRoom = 1;
    bool canEnter = true;
    bool scrolling = false;
    bool touching = false;
    bool raised = false;
    bool swipeLeft = true;
    float lastOffset = -1;
    int leftMargin = 0;
    bool unlockPending = false;  // a confirmed unlock is being applied: a second tap does nothing
    eng::Vec2 touchStart, touchEnd;

    // the bottom bar of the rooms, and the match face
    eng::RefPtr<eng::Sprite> bottomBar;
    eng::RefPtr<eng::Menu> bottomMenu;
    eng::RefPtr<eng::Menu> tierMenu;
    std::array<eng::RefPtr<eng::SpriteButton>, 4> tierSlots;
    eng::RefPtr<eng::Node> matchFace;
    eng::RefPtr<eng::Node> tierRules;  // the rules panel and the player-count box fade together
    eng::RefPtr<eng::CharMapLabel> tierCount;
    std::array<eng::RefPtr<eng::Label>, 3> ruleLines;  // who may sign up for the tier shown
    std::array<eng::RefPtr<eng::Node>, 4> tierCards;
    eng::RefPtr<eng::Sprite> leftCaption, rightCaption;
    eng::RefPtr<eng::Menu> backMenu;
    int shownTier = 0;  // the tier whose card is in place (0: none yet)
    bool tierMoving = false;
    int pingTries = 0;
};
