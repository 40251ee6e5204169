#pragma once
// HongBao: the red-packet window over the hall. The grab button sends hall message 87 and
// is gone from the first tap; the window then reads the hall connection every frame for the
// answer (hall message 88), rolls the amount for about a second and settles on what the
// server granted, with the congratulation and three coin bursts. When no answer comes
// within kAnswerSeconds the window says so (the server answers a refused grab with
// nothing). The details button opens HongBaoXQ over it. It claims every touch while open.

#include <optional>

#include "engine/scene/layer.h"
#include "engine/ui/char_map_label.h"
#include "engine/ui/menu_item.h"
#include "engine/ui/sprite.h"
#include "net/frame_taker.h"

class HongBao : public eng::Layer {
public:
    static constexpr int kZ = 1100;  // over the hall
    static constexpr int kDetailsZ = 10000;
    static constexpr int kNoticeZ = 1000;
    static constexpr float kRollSeconds = 1;
    static constexpr float kAnswerSeconds = 10;

    // A new node holding a new window (the hall adds it at z 1100).
    static eng::RefPtr<eng::Node> createScene();
    static eng::RefPtr<HongBao> create();
    bool init() override;

    void qianghongbao(eng::Ref* sender);
    void exit(eng::Ref* sender);
    void xiangqing(eng::Ref* sender);
    void update(float dt) override;
    // The grab was paid `coins` (by whichever screen read the answer): the amount rolls and
    // settles on it. Only while the window waits for an answer.
    void answered(int coins);

    // --- what tests and the screen browser look at ---
    int getAmount() const { return amount; }
    bool isRolling() const { return rolling; }
    bool isWaiting() const { return waiting; }
    bool isSettled() const { return settled; }
    eng::CharMapLabel* getAmountLabel() const { return amountLabel.get(); }
    eng::MenuItem* getGrabButton() const { return grabButton; }
    eng::MenuItem* getOkButton() const { return okButton; }
    eng::Sprite* getPanel() const { return panel.get(); }
    // Shows `value` rolling as if the server had granted it (the screen browser's view).
    void showRolling(int value);

private:
    HongBao() = default;
    void settle();

    int amount = 0;
    bool rolling = false;
    bool waiting = false;
    bool settled = false;
    bool closing = false;
    float rollTime = 0;
    float waitTime = 0;
    eng::Vec2 origin;
    eng::Size visibleSize;
    std::optional<net::FrameTaker> taker;
    eng::RefPtr<eng::Sprite> panel;
    eng::RefPtr<eng::CharMapLabel> amountLabel;
    eng::RefPtr<eng::Sprite> congratulation;
    eng::MenuItem* grabButton = nullptr;  // observers: children of the panel's menus
    eng::MenuItem* okButton = nullptr;
};
