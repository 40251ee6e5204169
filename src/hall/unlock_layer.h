#pragma once
// UnLockLayer: the multiplier unlock window. A strip of cards, one per locked entry in
// entry order; only the first (the next entry) can be unlocked, for its diamonds and from
// its level. Opened over the hall (mode 1: hall message 8, the hall's diamonds) or over the
// fishing scene (mode 2: game message 8, the station's diamonds and its flags, so the
// station rebuilds its cannon in place). In the fishing scene an unlock is refused while
// the game server is not connected: the next login reply would take a local one back.
//
// It claims every touch while open. A card being unlocked is taken out of play at once
// (armed drops until the next card has arrived), so a second tap never pays twice.

#include <functional>
#include <vector>

#include "engine/event/touch.h"
#include "engine/scene/layer.h"
#include "engine/ui/nine_slice.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "hall/unlock_table.h"

class UnLockLayer : public eng::Layer {
public:
    static constexpr int kHallMode = 1;
    static constexpr int kSceneMode = 2;
    static constexpr int kZ = 1101;  // over the hall and over the fishing scene
    static constexpr int kLevelDialogTag = 1000;
    static constexpr int kDiamondDialogTag = 999;
    static constexpr int kDialogZ = 1000;
    static constexpr int kSceneNoticeZ = 10000;
    static constexpr float kPanelWidth = 820, kPanelHeight = 400;
    static constexpr float kCardWidth = 252, kCardHeight = 338;
    static constexpr float kCardScale = 0.85f;
    static constexpr float kGap = (kPanelWidth - 60 - 3 * kCardWidth) / 4;  // 1
    static constexpr float kPitch = kGap + kCardWidth;                      // 253
    static constexpr float kStripWidth = 796, kStripHeight = 420;
    static constexpr float kTapSlop = 8;  // a finger that moves this far scrolls, not taps
    static constexpr float kBlinkInterval = 0.2f;

    static eng::RefPtr<UnLockLayer> create(int mode);
    using eng::Layer::init;
    bool init(int mode);

    // Mode 1, level too low: the OK of the level dialog takes the player to play in the best
    // room for the current multiplier. The hall sets how (its own way into a room); without
    // it the dialog only closes.
    void setLevelUpRoute(std::function<void()> route) { levelUpRoute = std::move(route); }

    void update(float dt) override;
    // Acts on the card at list place k (0 is the next entry).
    void ditFunc(int k);
    void quShengji();
    void MoveOver();
    void ShanShuo();
    void shengjilv();
    void Exit();

    // --- what tests and the screen browser look at ---
    int getMode() const { return mode; }
    int getShownMax() const { return shownMax; }
    bool isArmed() const { return armed; }
    bool isBlinking() const { return blinking; }
    bool isClosing() const { return closing; }
    int cardCount() const { return static_cast<int>(cards.size()); }
    eng::Node* getCard(int k) const { return cards[static_cast<size_t>(k)].get(); }
    eng::Sprite* getGlow() const { return glow.get(); }
    eng::ScrollView* getStrip() const { return strip.get(); }
    eng::NineSlice* getPanel() const { return panel.get(); }
    static eng::Vec2 slotPos(int j);
    // The list place under the screen point `p`, or -1.
    int cardAt(eng::Vec2 p) const;

private:
    UnLockLayer() = default;
    eng::RefPtr<eng::Node> createSprite(int e) const;
    void buildStrip();
    void showNotice(eng::Node* parent, int kind, const char* key, int z, int tag = -1);
    void unlockFromHall(int m, int price);
    void unlockInScene(int m, int price);
    bool onTouchBegan(const eng::Touch& t);
    void onTouchEnded(const eng::Touch& t);
    void pressCard(int k, float scale);

    int mode = kHallMode;
    int shownMax = 0;
    unlock_table::Table table;
    std::vector<eng::RefPtr<eng::Node>> cards;
    int pressedCard = -1;
    bool armed = false;
    bool blinking = false;
    bool closing = false;
    float blinkTimer = 0;
    eng::Vec2 touchStart, touchEnd;
    std::function<void()> levelUpRoute;

    eng::RefPtr<eng::NineSlice> panel;
    eng::RefPtr<eng::ScrollView> strip;
    eng::RefPtr<eng::Sprite> glow;
};
