#pragma once
// MatchPlayer: the matchmaking screen shown over the hall between signing up and the match.
// It draws the size of the field ("bisairenshu"), the player's bottom seat and three
// opponents (avatar and name each), counts the players up to the field's size and spins
// the three opponent slots; each slot starts its last run when its timer passes 3 s and
// stops at 4 s on the drawn opponent. One second after the last slot stops the match is
// entered; its close button returns to the hall and undoes what the relief match set up
// before it opened.

#include <functional>

#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "engine/ui/char_map_label.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"

class MatchPlayer : public eng::Layer {
public:
    static constexpr float kSlotStart = 3.0f;  // a slot's last run starts when its timer passes this
    static constexpr float kSlotStop = 4.0f;   // and stops on the opponent after this
    static constexpr float kEnterDelay = 1.0f; // from the last slot's stop to the match
    static constexpr int kOpponents = 3;
    static constexpr int kOverHallZ = 1100;    // where the hall adds it

    // What opens the match: the hall's link to the loading screen. A screen may give its
    // own (setOnEnter); without either, entering only clears the screen.
    static void setEnterLink(std::function<void()> link);

    // The hall's values a match choice changes. The relief button changes them before the
    // screen opens, so it takes them first and hands them over (setBefore); otherwise the
    // screen takes them when it is made.
    struct HallState {
        int roomType = 0;
        int lowPao = 0;
        int highPao = 0;
    };
    static HallState hallState();

    static eng::RefPtr<eng::Scene> createScene();
    static eng::RefPtr<MatchPlayer> create();
    // The screen of a signed-up match of `tier` (1 to 4): the tier and its room number set.
    static eng::RefPtr<MatchPlayer> createForTier(int tier);
    // The screen of the relief match, its set-up made first (a match in room 90 with the
    // relief mark and multipliers 2 to 3); its close undoes it.
    static eng::RefPtr<MatchPlayer> createForRelief();
    bool init() override;
    void update(float dt) override;

    void setOnEnter(std::function<void()> onEnter) { m_onEnter = std::move(onEnter); }
    void setBefore(const HallState& before) { m_before = before; }
    // The close button: back to the hall as it was before the match was chosen.
    void exit();
    // Enters the match (one second after the last slot stopped).
    void jinru_bs();

    // --- for tests and the developer entries ---
    int getShownCount() const { return m_shownCount; }
    bool isSlotStopped(int k) const { return m_slots[k].stopped; }
    bool isEntered() const { return m_entered; }
    float getSlotTimer(int k) const { return m_slots[k].timer; }

private:
    using eng::Layer::init;
    struct Slot {
        float timer = 0;
        bool phase = false;    // in its last run
        bool stopped = false;  // showing its opponent
        int avatar = 1;        // record's avatar and name number
        int name = 1;
        int spin = 0;          // pictures shown so far in the current run
        float spinClock = 0;
        eng::RefPtr<eng::Sprite> face;
        eng::RefPtr<eng::Label> nameLabel;
        eng::RefPtr<eng::Sprite> card;
    };
    void init_shuzhi();
    void init_robot(int card);
    void updatePao(float dt);
    void tx_restart(int k);
    void tx_jiansu(int k);
    void showSlot(int k, int avatar, int name);

    HallState m_before;  // put back by exit()

    float m_frameDt = 0;
    float m_countStep = 0;
    float m_countTimer = 0;
    float m_counted = 0;
    int m_startCount = 0;
    int m_shownCount = 0;
    Slot m_slots[kOpponents];
    bool m_enterScheduled = false;
    bool m_entered = false;
    eng::RefPtr<eng::CharMapLabel> m_countLabel;
    eng::RefPtr<eng::Sprite> m_marquee;
    std::function<void()> m_onEnter;
};
