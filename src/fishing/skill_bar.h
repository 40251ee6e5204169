#pragma once
// SkillBar: the station's five skill buttons (freeze, speed-up, scope, laser, VIP) with their
// cooldown rings, use counters and timers. The station (CannonLayer) owns it and forwards its
// menu handlers (menuDingping, ...) to press and its per-frame work to step.
//
// Buying: one free first use per skill (VIP has none), else the configured price in
// diamonds, taken from "gameZuanshi.txt" before game message 10 reports it (0 for a free
// use). A press while its skill runs or cools down does nothing, so a double tap is charged
// once. The three cannon skills exclude each other.

#include <array>

#include "engine/scene/node.h"
#include "engine/ui/char_map_label.h"
#include "engine/ui/color_layer.h"
#include "engine/ui/menu.h"
#include "engine/ui/menu_item.h"
#include "engine/ui/progress_timer.h"
#include "fishing/skill_table.h"

class CannonLayer;

class SkillBar : public eng::Node {
public:
    static constexpr int kGuideFrames = 200;  // a pending guide dims the screen after these
    static constexpr int kPeriodicTipFrames = 600;
    static constexpr int kMessageZ = 2000;

    // `station` is borrowed: the station owns the bar and outlives it.
    static eng::RefPtr<SkillBar> create(CannonLayer* station, bool inMatch);
    ~SkillBar() override;

    void press(skills::SkillKind kind);
    void step(float dt);
    // One second of the shine that walks over the buttons: at seconds 4, 8, 12, 16 and 20
    // the "jineng_g" animation plays once over the first to the fifth button, then again.
    void shine();
    // The scope and laser grades on their buttons' badges, from the grades in play.
    void showGrades();

    // Every use counter from `diamonds`: diamonds / price, plus 1 while the free first use
    // is there. Reads the counters and prices of the running bar; nothing when there is none.
    static void refreshCounters(int diamonds);

    // --- for the scene's tips, the browser and tests ---
    bool isActive(skills::SkillKind k) const { return slot(k).active; }
    bool isCooling(skills::SkillKind k) const { return slot(k).cooling; }
    int getProgress(skills::SkillKind k) const { return slot(k).progress; }
    eng::MenuItem* getButton(skills::SkillKind k) const { return slot(k).button.get(); }
    eng::ProgressTimer* getOverlay(skills::SkillKind k) const { return slot(k).overlay.get(); }
    eng::CharMapLabel* getCounter(skills::SkillKind k) const { return slot(k).counter.get(); }
    eng::Sprite* getBadge(skills::SkillKind k) const { return slot(k).badge.get(); }
    const skills::SkillTable& getTable() const { return m_table; }
    bool isGuideShown() const { return m_dim != nullptr; }

private:
    struct Slot {
        eng::RefPtr<eng::MenuItem> button;
        eng::RefPtr<eng::ProgressTimer> overlay;
        eng::RefPtr<eng::CharMapLabel> counter;
        eng::RefPtr<eng::Sprite> badge;  // the grade, scope and laser only
        bool built = false;
        bool active = false;
        bool cooling = false;
        float seconds = 0;         // freeze and speed-up: time towards the next step
        int activeFrames = 0;      // cannon skills: frames towards the next step of each period
        int cooldownFrames = 0;
        float activeThreshold = 0;
        float cooldownThreshold = 0;
        int progress = 0;          // steps left of the active period
        int cooldownProgress = 0;  // steps left of the cooldown
    };
    struct Guide {
        bool pending = false;
        int frames = 0;
        bool demonstration = false;
    };

    using eng::Node::init;
    bool init(CannonLayer* station, bool inMatch);
    void buildButtons();
    Slot& slot(skills::SkillKind k) { return m_slots[static_cast<int>(k)]; }
    const Slot& slot(skills::SkillKind k) const { return m_slots[static_cast<int>(k)]; }
    static bool isCannon(skills::SkillKind k);
    int gradeOf(skills::SkillKind k) const;

    bool takeFreeUse(skills::SkillKind k);
    void start(skills::SkillKind k);
    void startCannon(skills::SkillKind k);
    void endTimed(skills::SkillKind k);
    void endActive(skills::SkillKind k);
    void endCooldown(skills::SkillKind k);
    void stepTimed(skills::SkillKind k, float dt, float stepSeconds);
    void stepCannon(skills::SkillKind k);
    void stepGuides();
    void showGuide(skills::SkillKind k);
    void clearGuide();
    void stepPeriodicTips();
    void tip(const char* titleKey, const char* textKey, float xShare, eng::Vec2 anchor = {0.5f, 0.5f});
    void refreshButtons();

    CannonLayer* m_station = nullptr;  // borrowed, the owner
    bool m_inMatch = false;
    skills::SkillTable m_table;
    std::array<Slot, skills::kSkillCount> m_slots;
    eng::RefPtr<eng::Menu> m_menu;
    std::array<Guide, 2> m_guides;  // 0 the scope, 1 the laser
    eng::RefPtr<eng::ColorLayer> m_dim;
    eng::RefPtr<eng::Node> m_guideMarks;
    bool m_periodicTips = true;
    int m_tipFrames = 0;
    int m_shineSeconds = 0;
};
