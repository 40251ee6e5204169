/*
 * Exercises the scroll view through simulated fingers and frames, checking both the resulting
 * offset and what the watcher was told. The fixture puts a horizontal view into the scene with a
 * Recorder as its watcher. A typical test drags, lets frames run until the view settles, then
 * compares the final offset and the number of rest notices. With 1000 units of content in a 300
 * unit window, offsets run from -700 to 0, and the expected numbers build on that range.
 */
#include "engine/ui/scroll_view.h"

#include <gtest/gtest.h>

#include "engine/render/render_test_support.h"
#include "engine/ui/color_layer.h"
#include "engine/ui/ui_test_support.h"

namespace eng {
namespace {

using namespace test_support;

// Keeps the offset at each scroll notice, so a test can compare the steps between frames and not
// just where the content ended.
struct Recorder : ScrollWatcher {
    void onScrolled(ScrollView* v) override {
        ++scrolls;
        offsets.push_back(v->getContentOffset());
    }
    void scrollViewMoveOver(ScrollView* v) override {
        ++restings;
        restedAt = v->getContentOffset();
    }
    int scrolls = 0, restings = 0;
    Vec2 restedAt;
    std::vector<Vec2> offsets;
};

class ScrollViewTest : public UiTest {
protected:
    // A 300 x 100 view at (100, 100) over 1000 x 100 of content, horizontal.
    void SetUp() override {
        UiTest::SetUp();
        view = ScrollView::create(Size(300, 100));
        view->setContentSize(Size(1000, 100));
        view->setDirection(ScrollDirection::Horizontal);
        view->setPosition(100, 100);
        view->setWatcher(&rec);
        scene->addChild(view);
    }
    void TearDown() override {
        // `rec` is declared after `view` and so destroyed before it; clearing the watcher keeps
        // the view from holding a dangling pointer.
        view->setWatcher(nullptr);
        UiTest::TearDown();
    }
    // Frames until the view is at rest (at most `limit`).
    int settle(int limit = 600) {
        int n = 0;
        while ((view->isMoving() || view->isDragging()) && n < limit) {
            frames(1);
            ++n;
        }
        return n;
    }

    RefPtr<ScrollView> view;
    Recorder rec;
};

TEST_F(ScrollViewTest, DragFollowsTheFingerAlongItsDirection) {
    drag({300, 150}, {200, 180}, 10, /*lift=*/false);
    // The finger also moves 30 units up, but a horizontal view keeps just the x part.
    EXPECT_EQ(view->getContentOffset(), Vec2(-100, 0));
    EXPECT_TRUE(view->isDragging());
    EXPECT_EQ(rec.scrolls, 10);
    EXPECT_EQ(rec.restings, 0);
}

TEST_F(ScrollViewTest, ReleasedWithSpeedItGlidesSlowsAndRestsOnce) {
    drag({350, 150}, {250, 150}, 5);  // 20 units a frame: 1200 units per second
    const float atRelease = view->getContentOffset().x;
    EXPECT_FLOAT_EQ(atRelease, -100);
    EXPECT_TRUE(view->isMoving());
    frames(1);
    const float firstStep = atRelease - view->getContentOffset().x;
    // The first glide frame moves at the full release speed, 1200 / 60 = 20 units, because the
    // slowdown is applied after the move.
    EXPECT_NEAR(firstStep, 20, 0.5f);
    const int n = settle();
    EXPECT_GT(n, 10);
    // The speed falls from 20 units a frame to under 1, the stopping speed, in about 59 frames, so
    // reaching 600 would mean it never settled. Stopping there leaves about 20 of the 400 units
    // uncovered, which the tolerance below allows for.
    EXPECT_LT(n, 600);
    // The glide covers about 20 / (1 - 0.95) units and slows all the way.
    EXPECT_NEAR(atRelease - view->getContentOffset().x, 20.0f / 0.05f, 40);
    EXPECT_EQ(rec.restings, 1);
    EXPECT_EQ(rec.restedAt, view->getContentOffset());
    for (size_t i = 2; i < rec.offsets.size(); ++i) {
        float step = rec.offsets[i - 1].x - rec.offsets[i].x, before = rec.offsets[i - 2].x - rec.offsets[i - 1].x;
        // The first five offsets come from the drag. From i = 7 on, both steps lie within the
        // glide, where each must be no longer than the one before.
        if (i > 6) {
            EXPECT_LE(step, before + 1e-3f) << i;
        }
    }
    frames(30);
    EXPECT_EQ(rec.restings, 1);
}

TEST_F(ScrollViewTest, PastTheEdgeItBouncesBackAndThenRests) {
    struct Case {
        const char* name;
        Vec2 from, to;
        float restX;
    } cases[] = {
        {"pulled right past the start", {150, 150}, {250, 150}, 0},
        {"pushed left past the end", {390, 150}, {110, 150}, -700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second case starts at -600 and is pushed by 280 to -880, past the end at -700. The
        // offset is set before the recorder is reset, so this jump is not counted.
        view->setContentOffset(c.restX == 0 ? Vec2(0, 0) : Vec2(-600, 0));
        rec = Recorder();
        drag(c.from, c.to, 4);
        settle();
        EXPECT_FLOAT_EQ(view->getContentOffset().x, c.restX);
        EXPECT_EQ(rec.restings, 1);
        // The drag accounts for four notices; more than that shows the way back was reported too.
        EXPECT_GT(rec.scrolls, 4);
    }
}

TEST_F(ScrollViewTest, ASlowReleaseRestsAtOnce) {
    drag({300, 150}, {290, 150}, 10, false);  // one unit a frame
    // Ten frames are about 0.17 s, longer than the 0.1 s after which a resting finger loses its
    // speed, so the release has nothing to glide with.
    frames(10);                               // the finger rests
    up(290, 150);
    frames(1);
    EXPECT_FALSE(view->isMoving());
    EXPECT_EQ(view->getContentOffset(), Vec2(-10, 0));
    EXPECT_EQ(rec.restings, 1);
}

TEST_F(ScrollViewTest, TouchesOutsideTapsAndDisabledViewsDoNotScroll) {
    drag({50, 150}, {0, 150}, 5);  // starts left of the view
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
    // A tap never moves the content, so lifting the finger returns before a glide starts.
    tap(200, 150);
    frames(5);
    EXPECT_EQ(rec.restings, 0);  // nothing moved, nothing came to rest
    view->setTouchEnabled(false);
    drag({300, 150}, {200, 150}, 5);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
    EXPECT_EQ(rec.scrolls, 0);
}

TEST_F(ScrollViewTest, WithoutBounceTheEdgesHold) {
    view->setBounceable(false);
    drag({150, 150}, {250, 150}, 4);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
    // Each drag covers 280 units, so three are enough to pass 700 even without any glide between
    // them.
    drag({390, 150}, {110, 150}, 2);
    drag({390, 150}, {110, 150}, 2);
    drag({390, 150}, {110, 150}, 2);
    settle();
    EXPECT_FLOAT_EQ(view->getContentOffset().x, -700);
}

TEST_F(ScrollViewTest, ContentOutsideTheViewIsClipped) {
    auto renderer = SoftwareRenderer::create(512, 256);
    view->addChild(ColorLayer::create({255, 0, 0, 255}, 1000, 100));
    Image img = renderNode(*renderer, *scene);
    // The view covers x 100 to 400 and y 100 to 200. The points lie one unit either side of its
    // edges, and the 1000 wide layer would show at 401 without the clip.
    EXPECT_TRUE(near(atDesign(img, 101, 150), kRed));
    EXPECT_TRUE(near(atDesign(img, 399, 150), kRed));
    EXPECT_TRUE(near(atDesign(img, 401, 150), kBlack));
    EXPECT_TRUE(near(atDesign(img, 200, 201), kBlack));
    EXPECT_TRUE(near(atDesign(img, 99, 150), kBlack));
}

TEST_F(ScrollViewTest, ChildrenGoToTheContainerWhicheverWayTheyAreAdded) {
    Node* asNode = view.get();
    auto viaNode = Node::create();
    auto viaNodeWithZ = Node::create();
    auto viaView = Node::create();
    // Calls through a Node pointer reach the container only if the short overloads end in the
    // virtual three-argument addChild.
    asNode->addChild(viaNode);
    asNode->addChild(viaNodeWithZ, 3, 7);
    view->addChild(viaView, 1);
    for (Node* n : {viaNode.get(), viaNodeWithZ.get(), viaView.get()})
        EXPECT_EQ(n->getParent(), view->getContainer());
    EXPECT_EQ(view->getContainer()->getChildByTag(7), viaNodeWithZ.get());
    EXPECT_EQ(viaNodeWithZ->getLocalZOrder(), 3);
}

TEST_F(ScrollViewTest, AnimatedOffsetGlidesThereWithoutARestNotice) {
    view->setContentOffset(Vec2(-318, 0), true);
    // Starting the animation moves nothing yet; the first step comes with the next update.
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
    settle();
    EXPECT_EQ(view->getContentOffset(), Vec2(-318, 0));
    EXPECT_EQ(rec.restings, 0);
    EXPECT_GT(rec.scrolls, 3);
}

}  // namespace
}  // namespace eng
