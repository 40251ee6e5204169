#pragma once
// CannonUpgrade: the cannon upgrade page, a full scene of its own. Two tabs (scope and laser
// cannon), five grade buttons, the three figures of the chosen grade with bars, the diamond
// price and the level the upgrade needs. Confirming raises the stored grade to the grade
// shown (several grades may be bought at once), charges the diamonds and tells the hall
// server (hall message 91, no reply awaited). Leaving builds a new hall.
//
// The grades live in "typeJiGuang.txt" (scope) and "typeFanWei.txt" (laser), which the
// fishing scene reads when a station starts; the rules are in hall/cannon_grades.h.

#include <array>

#include "engine/event/event_listener.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "engine/ui/char_map_label.h"
#include "engine/ui/label.h"
#include "engine/ui/menu.h"
#include "engine/ui/menu_item.h"
#include "engine/ui/slider.h"
#include "engine/ui/sprite.h"
#include "hall/cannon_grades.h"

class CannonUpgrade : public eng::Layer {
public:
    static constexpr int kNoticeZ = 1000;
    static constexpr int kDiamondNoticeTag = 1000;

    static eng::RefPtr<eng::Scene> createScene();
    static eng::RefPtr<CannonUpgrade> create();
    bool init() override;
    void onExit() override;

    void scopeCannonSwitch();
    void laserCannonSwitch();
    // A grade button: its tag is the grade - 1.
    void cannonLevelSelect(eng::Ref* sender);
    void change(int grade);
    void shineFrameSwitch(int grade);
    void upgradeCannon(eng::Ref* sender);
    void quedingShengji();
    void exit();

    // The bottom bar's figures while a page is on screen (null otherwise).
    static eng::CharMapLabel* yubiLabel;
    static eng::CharMapLabel* zuanshiLabel;

    // --- what tests and the screen browser look at ---
    bool isScopeShown() const { return scopeShown; }
    int getShownGrade() const { return shownGrade; }
    int getStoredGrade(cannon_grades::Cannon c) const {
        return c == cannon_grades::Cannon::Scope ? storedScopeGrade : storedLaserGrade;
    }
    int64_t getPrice() const { return price; }
    int getNeedLevel() const { return needLevel; }
    bool isUpgradeOffered() const { return upgradeMenu->isVisible(); }
    bool isDoneMarkShown() const { return doneMark->isVisible(); }
    bool isTopCaptionShown() const { return topCaption->isVisible(); }
    eng::Slider* getBar(int i) const { return bars[static_cast<size_t>(i)].get(); }
    eng::Label* getFigure(int i) const { return figures[static_cast<size_t>(i)].get(); }
    eng::CharMapLabel* getPriceFigure() const { return priceFigure.get(); }
    eng::MenuItem* getUpgradeButton() const { return upgradeButton.get(); }
    eng::MenuItem* getGradeButton(int k) const { return gradeButtons[static_cast<size_t>(k)].get(); }
    eng::MenuItem* getTab(bool scope) const { return (scope ? scopeTab : laserTab).get(); }
    eng::Sprite* getGradeFrame(int grade) const;
    eng::Sprite* getCannonPicture() const { return cannonPicture.get(); }

private:
    CannonUpgrade() = default;
    cannon_grades::Cannon shownCannon() const {
        return scopeShown ? cannon_grades::Cannon::Scope : cannon_grades::Cannon::Laser;
    }
    void layOut();
    void addBottomBar();
    void showOffer(const cannon_grades::Offer& offer);
    void notice(int kind, const std::string& text, int tag = -1);

    bool scopeShown = true;
    int storedScopeGrade = 0;
    int storedLaserGrade = 0;
    int shownGrade = 1;
    cannon_grades::Table table;
    int64_t price = 0;
    int needLevel = 0;
    bool priced = false;  // the offer shown has a usable price
    eng::Size visibleSize;

    eng::RefPtr<eng::KeyListener> keys;
    eng::RefPtr<eng::MenuItem> scopeTab, laserTab, upgradeButton;
    std::array<eng::RefPtr<eng::MenuItem>, cannon_grades::kTopGrade> gradeButtons;
    // The selection frames, in the order of grades 5, 4, 3, 2, 1.
    std::array<eng::RefPtr<eng::Sprite>, cannon_grades::kTopGrade> gradeFrames;
    eng::RefPtr<eng::Sprite> scopeStyle, laserStyle, cannonPanel, gradeMark, cannonPicture, doneMark;
    eng::RefPtr<eng::Label> topCaption;
    std::array<eng::RefPtr<eng::Label>, 3> figures;  // duration, range, power
    std::array<eng::RefPtr<eng::Slider>, 3> bars;
    eng::RefPtr<eng::Menu> upgradeMenu;
    eng::RefPtr<eng::Node> priceBox;
    eng::RefPtr<eng::CharMapLabel> priceFigure;
    eng::RefPtr<eng::CharMapLabel> coinFigure, diamondFigure;
};
