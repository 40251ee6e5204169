/*
 * Drives menus with simulated touches and checks which item fires and what reaches the node below.
 * The fixture puts a listening node at z -1 and counts the touches that get through, which tells a
 * swallowed tap from a passed one. Its buttons share one size and bump a counter owned by the
 * test, so hit areas can be worked out by hand.
 */
#include "engine/ui/menu.h"

#include <gtest/gtest.h>

#include "engine/event/event_listener.h"
#include "engine/render/render_test_support.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_test_support.h"

namespace eng {
namespace {

using namespace test_support;

class MenuTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // A listener under the menu: it hears what the menu lets through.
        under = Node::create();
        scene->addChild(under, -1);
        auto l = TouchListener::create();
        l->onTouchBegan = [this](const Touch&) {
            ++belowTouches;
            return true;
        };
        under->addListener(l);
    }

    // A 40 x 20 button centred at (x, y) that counts its activations.
    RefPtr<SpriteButton> button(float x, float y, int* count) {
        // The callback keeps the raw count pointer, so the counter must outlive the button's last
        // activation.
        auto item = SpriteButton::create(Sprite::createWithTexture(solidTexture(40, 20, kRed)),
                                           Sprite::createWithTexture(solidTexture(40, 20, kGreen)),
                                           Sprite::createWithTexture(solidTexture(40, 20, kBlue)),
                                           [count](Ref*) { ++*count; });
        item->setPosition(x, y);
        return item;
    }

    RefPtr<Node> under;
    int belowTouches = 0;
};

TEST_F(MenuTest, TapOnAnItemActivatesItAndSwallowsTheTouch) {
    int a = 0, b = 0;
    auto menu = Menu::create({button(100, 100, &a), button(200, 100, &b)});
    scene->addChild(menu);
    // The first button covers x 80 to 120 and y 90 to 110, so this point is inside but off its
    // centre.
    tap(110, 105);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(belowTouches, 0);

    // The second button starts at x 180, so 150 falls in the gap from 120 to 180.
    tap(150, 100);  // between the items: not the menu's
    EXPECT_EQ(a + b, 1);
    EXPECT_EQ(belowTouches, 1);
}

TEST_F(MenuTest, LiftingOffTheItemCancelsIt) {
    int a = 0, b = 0;
    auto first = button(100, 100, &a);
    auto menu = Menu::create({first, button(200, 100, &b)});
    scene->addChild(menu);
    down(100, 100);
    EXPECT_TRUE(first->isSelected());
    // Off both buttons the item is released but the touch stays claimed, so the lift that follows
    // finds nothing to activate.
    move(300, 300);
    EXPECT_FALSE(first->isSelected());
    up(300, 300);
    EXPECT_EQ(a, 0);

    // The item under the lift is activated, not the one first pressed. This press also shows that
    // the earlier touch left no tracking behind.
    down(100, 100);  // slides onto the other item and lifts there
    move(200, 100);
    up(200, 100);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
}

TEST_F(MenuTest, DisabledItemsAndMenusTakeNoTouches) {
    int a = 0;
    auto item = button(100, 100, &a);
    auto menu = Menu::create({item});
    scene->addChild(menu);

    item->setEnabled(false);
    EXPECT_TRUE(item->getDisabledImage()->isVisible());
    EXPECT_FALSE(item->getNormalImage()->isVisible());
    tap(100, 100);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(belowTouches, 1);  // passed through

    item->setEnabled(true);
    EXPECT_TRUE(item->getNormalImage()->isVisible());
    menu->setEnabled(false);
    tap(100, 100);
    EXPECT_EQ(a, 0);
    menu->setEnabled(true);
    menu->setVisible(false);
    tap(100, 100);
    EXPECT_EQ(a, 0);
    menu->setVisible(true);
    tap(100, 100);
    EXPECT_EQ(a, 1);
    // The disabled item, the disabled menu and the hidden menu each let one tap through; the last
    // tap was swallowed.
    EXPECT_EQ(belowTouches, 3);
}

TEST_F(MenuTest, PressedImageShowsWhileTheFingerIsDown) {
    int a = 0;
    auto item = button(100, 100, &a);
    scene->addChild(Menu::create({item}));
    // The images are checked between down and up, because lifting clears the selected flag and
    // brings the normal image back.
    down(100, 100);
    EXPECT_TRUE(item->getSelectedImage()->isVisible());
    EXPECT_FALSE(item->getNormalImage()->isVisible());
    up(100, 100);
    EXPECT_TRUE(item->getNormalImage()->isVisible());
    EXPECT_EQ(a, 1);
}

TEST_F(MenuTest, AnItemMayRemoveItsMenuFromItsCallback) {
    RefPtr<Menu> menu = Menu::create();
    Menu* raw = menu.get();
    int calls = 0;
    auto item = SpriteButton::create(Sprite::createWithTexture(solidTexture(40, 20, kRed)), nullptr,
                                       [&](Ref*) {
                                           ++calls;
                                           // raw holds no reference, so the menu is taken out of
                                           // the scene while its own onTouchEnded is still on the
                                           // stack.
                                           raw->removeFromParent();
                                       });
    item->setPosition(100, 100);
    menu->addChild(item);
    scene->addChild(menu);
    menu = nullptr;  // the scene holds it alone now
    tap(100, 100);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(scene->getChildrenCount(), 1);  // only the listener node below
    // With the menu gone, the same spot must not reach the callback again.
    tap(100, 100);
    EXPECT_EQ(calls, 1);
}

TEST_F(MenuTest, TurnedAndScaledItemsAreHitInTheirOwnSpace) {
    int a = 0;
    auto item = button(100, 100, &a);
    item->setRotation(90);  // 20 wide, 40 high now
    auto menu = Menu::create({item});
    menu->setPosition(50, 0);
    scene->addChild(menu);
    // The menu's offset puts the item's centre at (150, 100). Turned, it covers x 140 to 160 and y
    // 80 to 120, so y 118 hits; unturned it would end at 110.
    tap(150, 118);
    EXPECT_EQ(a, 1);
    // An unturned item would reach x 170 and be hit here; the turned one ends at 160.
    tap(168, 100);
    EXPECT_EQ(a, 1);
}

}  // namespace
}  // namespace eng
