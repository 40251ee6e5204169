#pragma once
// Mission: the fishing scene's panel of the day's chain of three missions (catch a number
// of fish of one kind). It counts the player's catches reported through changeMisson, pays
// each finished mission through the payments it was given, reports it in game message 11
// and hands over to the next; after the third the chain is done until the next local day.
//
// The stored keys carry the chain across scenes: "missionKind" (0 never assigned, 1..3 the
// current mission, 4 done), "missionNum", "fishKind" and "preTimeRenwu". Damaged values
// start today's chain from the first mission, with a log line. Every reward reaches the
// save files and the store before its pop-up shows, and a mission is paid once: its step
// is stored before anything can call back in.

#include <functional>

#include "engine/scene/node.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"

class Mission : public eng::Node {
public:
    struct Payments {
        std::function<void(int)> coins;     // adds coins to the player (no experience)
        std::function<void(int)> diamonds;  // adds diamonds
    };
    struct Step {
        int catches;
        int coins;
        int diamonds;
        const char* textKey;
        int textAmount;
        float fishScale;
    };
    // The chain's three missions, 1..3.
    static const Step& stepOf(int kind);

    // `room` names the fish pictures ("fish_animation_%d_%d" with room and target).
    static eng::RefPtr<Mission> create(Payments payments, int room);

    bool getIsMission() const { return m_active; }
    // One caught fish of `fishKind` (ordinary rooms only: the scene's rule).
    void changeMisson(int fishKind);

    int getKind() const { return m_kind; }
    int getCount() const { return m_count; }
    int getTarget() const { return m_target; }
    eng::Label* getTextLabel() const { return m_text.get(); }
    eng::Label* getProgressLabel() const { return m_progress.get(); }

private:
    using eng::Node::init;
    bool init(Payments payments, int room);
    void loadOrStart();
    void startChain();
    void show();
    void showFish();
    void store();
    void finish();

    Payments m_payments;
    int m_room = 0;
    bool m_active = false;
    int m_kind = 0, m_count = 0, m_target = 0;
    eng::RefPtr<eng::Sprite> m_panel, m_fish;
    eng::RefPtr<eng::Label> m_text, m_progress;
};
