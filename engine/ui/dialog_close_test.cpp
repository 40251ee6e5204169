// A dialog that closes itself from a callback of one of its own descendants: whatever the
// route (touch, key, menu item, timer, update, action, notification), the dialog and its
// children stay valid until the callback returns, and are gone once the frame is over.
// Run under the sanitizer build, a use after free in any route is reported there too.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/action/actions.h"
#include "engine/event/event_listener.h"
#include "engine/event/notification_center.h"
#include "engine/scene/layer.h"
#include "engine/ui/color_layer.h"
#include "engine/ui/menu.h"
#include "engine/ui/menu_item.h"
#include "engine/ui/ui_test_support.h"

namespace eng {
namespace {

using test_support::UiTest;

// Counts live dialogs, so a test can see one freed under its callback.
class Dialog : public Layer {
public:
    static RefPtr<Dialog> create() {
        RefPtr<Dialog> d(new Dialog());
        return d->init() ? d : nullptr;
    }
    ~Dialog() override { --s_alive; }
    static int s_alive;
    int closes = 0;

private:
    Dialog() { ++s_alive; }
};
int Dialog::s_alive = 0;

// A 200 x 200 button area at (100, 100), two levels below the dialog.
class DialogCloseTest : public UiTest {
public:
    // The routes below drive the fixture from outside.
    using UiTest::down;
    using UiTest::events;
    using UiTest::frames;
    using UiTest::move;
    using UiTest::tap;

protected:
    void SetUp() override {
        UiTest::SetUp();
        Dialog::s_alive = 0;
        RefPtr<Dialog> d = Dialog::create();
        dialog = d.get();
        scene->addChild(d, 10);
        RefPtr<Node> panel = Node::create();
        d->addChild(panel);
        RefPtr<ColorLayer> button = ColorLayer::create({0, 0, 255, 255}, 200, 200);
        button->setPosition(100, 100);
        panel->addChild(button);
        inner = button.get();
    }

    // What every route's callback does: close the dialog, then keep using it.
    void closeFromInside() {
        Dialog* self = dialog;
        self->removeFromParent();
        EXPECT_EQ(Dialog::s_alive, 1) << "the dialog was freed inside its own callback";
        ++self->closes;  // a write into a freed dialog is what the sanitizer reports
        EXPECT_EQ(inner->getParent()->getParent(), self);
        closedInside = true;
    }

    Dialog* dialog = nullptr;
    Node* inner = nullptr;
    bool closedInside = false;
};

struct Route {
    const char* name;
    // Arms the route on `inner` so that it calls `close` once.
    std::function<void(DialogCloseTest&, Node* inner, std::function<void()> close)> arm;
    // Makes the route fire.
    std::function<void(DialogCloseTest&)> fire;
};

RefPtr<TouchListener> touchOn(Node* node) {
    auto l = TouchListener::create();
    l->setSwallowTouches(true);
    l->onTouchBegan = [](const Touch&) { return true; };
    node->addListener(l);
    return l;
}

TEST_F(DialogCloseTest, ADialogClosedByItsOwnCallbackLivesUntilTheCallbackReturns) {
    const Route routes[] = {
        {"touch began",
         [](DialogCloseTest&, Node* n, std::function<void()> close) {
             touchOn(n)->onTouchBegan = [close](const Touch&) { close(); return true; };
         },
         [](DialogCloseTest& t) { t.down(150, 150); }},
        {"touch moved",
         [](DialogCloseTest&, Node* n, std::function<void()> close) {
             touchOn(n)->onTouchMoved = [close](const Touch&) { close(); };
         },
         [](DialogCloseTest& t) { t.down(150, 150); t.move(160, 160); }},
        {"touch ended",
         [](DialogCloseTest&, Node* n, std::function<void()> close) {
             touchOn(n)->onTouchEnded = [close](const Touch&) { close(); };
         },
         [](DialogCloseTest& t) { t.tap(150, 150); }},
        {"touch cancelled",
         [](DialogCloseTest&, Node* n, std::function<void()> close) {
             touchOn(n)->onTouchCancelled = [close](const Touch&) { close(); };
         },
         [](DialogCloseTest& t) { t.down(150, 150); t.events().cancelAllTouches(); }},
        {"key",
         [](DialogCloseTest&, Node* n, std::function<void()> close) {
             auto k = KeyListener::create();
             k->onKeyReleased = [close](KeyCode) { close(); return true; };
             n->addListener(k);
         },
         [](DialogCloseTest& t) { t.events().dispatchKey(KeyCode::Back, false); }},
        {"menu item",
         [](DialogCloseTest&, Node* n, std::function<void()> close) {
             auto item = SpriteButton::create(ColorLayer::create({9, 9, 9, 255}, 50, 50),
                                              ColorLayer::create({99, 99, 99, 255}, 50, 50),
                                              [close](Ref*) { close(); });
             item->setPosition(25, 25);
             auto menu = Menu::create({item});
             menu->setPosition(0, 0);
             n->addChild(menu);
         },
         [](DialogCloseTest& t) { t.tap(120, 120); }},
        {"timer",
         [](DialogCloseTest&, Node* n, std::function<void()> close) {
             n->schedule([close](float) { close(); }, 0.05f, "close");
         },
         [](DialogCloseTest& t) { t.frames(5); }},
        {"one-shot timer",
         [](DialogCloseTest&, Node* n, std::function<void()> close) {
             n->scheduleOnce([close](float) { close(); }, 0.05f, "close");
         },
         [](DialogCloseTest& t) { t.frames(5); }},
        {"action",
         [](DialogCloseTest&, Node* n, std::function<void()> close) {
             n->runAction(Sequence::create({Delay::create(0.05f), CallBack::create(close)}));
         },
         [](DialogCloseTest& t) { t.frames(5); }},
        {"notification",
         [](DialogCloseTest&, Node* n, std::function<void()> close) {
             NotificationCenter::instance().addObserver(n, "closeDialog", [close](Ref*) { close(); });
         },
         [](DialogCloseTest&) { NotificationCenter::instance().post("closeDialog"); }},
    };
    for (const Route& r : routes) {
        SCOPED_TRACE(r.name);
        TearDown();
        SetUp();
        bool once = false;
        r.arm(*this, inner, [this, &once] {
            if (once) return;
            once = true;
            closeFromInside();
        });
        r.fire(*this);
        EXPECT_TRUE(closedInside);
        frames(1);
        EXPECT_EQ(Dialog::s_alive, 0) << "the closed dialog should be gone after the frame";
    }
}

TEST_F(DialogCloseTest, AKeyHandledByTheDialogIsNotHeardBelowIt) {
    std::vector<std::string> heard;
    auto screenKeys = KeyListener::create();
    screenKeys->onKeyReleased = [&](KeyCode) { heard.push_back("screen"); };
    scene->addListener(screenKeys);
    auto dialogKeys = KeyListener::create();
    dialogKeys->onKeyReleased = [&](KeyCode k) {
        heard.push_back("dialog");
        return k == KeyCode::Back;  // owns the back key, lets the others through
    };
    inner->addListener(dialogKeys);

    events().dispatchKey(KeyCode::Back, false);
    events().dispatchKey(KeyCode::Enter, false);
    EXPECT_EQ(heard, (std::vector<std::string>{"dialog", "dialog", "screen"}));

    heard.clear();
    dialog->removeFromParent();
    events().dispatchKey(KeyCode::Back, false);
    EXPECT_EQ(heard, (std::vector<std::string>{"screen"}));
}

}  // namespace
}  // namespace eng
