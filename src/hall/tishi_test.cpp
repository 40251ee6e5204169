/*
 * Tests of the hint bubble, on a scene whose clock each test moves by hand. The first two follow a
 * hint through its countdown to hiding or removal, stepping to just before a tick and then onto
 * it, so a countdown one tick out fails. The other two check the drawing: how a style flips the
 * bubble and places its lines, and how a long text is shrunk.
 */
#include "hall/tishi.h"

#include <gtest/gtest.h>

#include "hall/dialog_test_support.h"

namespace {

using test_support::DialogTest;

class TiShiTest : public DialogTest {
protected:
    // The hint is held by the scene and returned as a bare pointer, so a test that looks at it
    // after it removes itself must hold its own RefPtr.
    TiShi* open(int style, int halfSeconds, bool keep, const std::string& text = "Level 5") {
        eng::RefPtr<TiShi> hint = TiShi::create(style, "Scope", text, halfSeconds, keep);
        hint->setPosition(300, 200);
        scene->addChild(hint, 5);
        return hint.get();
    }
};

TEST_F(TiShiTest, AKeptHintHidesAfterItsHalfSecondsAndYuyueShowsItAgain) {
    eng::RefPtr<TiShi> hint(open(2, 3, true));
    // Three half-seconds last 1.5 s: at 1.4 s two ticks have passed and one is left, and the next
    // 0.1 s brings the tick that hides the hint.
    seconds(1.4f);
    EXPECT_TRUE(hint->isVisible());
    seconds(0.1f);
    EXPECT_FALSE(hint->isVisible());
    EXPECT_TRUE(inScene(hint.get()));  // kept in place, hidden
    seconds(2);
    EXPECT_TRUE(inScene(hint.get()));

    hint->setVisible(true);
    hint->yuyue();
    EXPECT_EQ(hint->getCountdown(), 3);
    seconds(1.4f);
    EXPECT_TRUE(hint->isVisible());
    seconds(0.1f);
    EXPECT_FALSE(hint->isVisible());
    EXPECT_TRUE(inScene(hint.get()));
}

TEST_F(TiShiTest, AHintNotKeptRemovesItselfAndOneItsCallerRemovesIsNotTickedAgain) {
    TiShi* hint = open(3, 4, false);
    // Keeps the object alive once the hint has left the scene, so inScene still gets a live node
    // to look for.
    eng::RefPtr<TiShi> watch(hint);
    seconds(1.9f);
    EXPECT_TRUE(inScene(hint));
    seconds(0.1f);
    EXPECT_FALSE(inScene(hint));

    eng::RefPtr<TiShi> early(open(4, 4, false));
    seconds(0.5f);
    EXPECT_EQ(early->getCountdown(), 3);
    // One tick has taken the countdown from 4 to 3. Six more half-seconds follow the removal, and
    // a tick still running would change the 3.
    early->removeFromParent();
    seconds(3);
    EXPECT_EQ(early->getCountdown(), 3);
    EXPECT_TRUE(early->isVisible());
}

TEST_F(TiShiTest, TheStyleMirrorsTheBubbleAndPlacesTheLabels) {
    struct Case {
        int style;
        bool flipX, flipY;
        eng::Vec2 title, text;
    } cases[] = {
        // Both lines in the middle of the bubble's body (x 146 as drawn, 84 when mirrored).
        {1, false, false, {146, 41}, {146, 17}},
        {2, false, true, {146, 128}, {146, 104}},
        {3, true, false, {84, 42}, {84, 18}},
        {4, true, true, {84, 127}, {84, 103}},
        {9, false, false, {146, 41}, {146, 17}},  // no such style: drawn as style 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        eng::LogCapture log;
        TiShi* hint = open(c.style, 3, false);
        eng::Sprite* bubble = hint->getBubble();
        EXPECT_EQ(hint->getChildByTag(TiShi::kBubbleTag), bubble);
        EXPECT_EQ(bubble->getSpriteFrameName(), "tishikq.png");
        EXPECT_EQ(bubble->getPosition(), eng::Vec2(0, 0));
        EXPECT_EQ(bubble->isFlippedX(), c.flipX);
        EXPECT_EQ(bubble->isFlippedY(), c.flipY);
        for (const eng::Label* label : {hint->getTitleLabel(), hint->getTextLabel()}) {
            EXPECT_EQ(label->getParent(), bubble);
            EXPECT_EQ(label->getColor(), (eng::Rgb{233, 227, 205}));
            EXPECT_FLOAT_EQ(label->getFontSize(), 20);
            EXPECT_EQ(label->getFontName(), "");
        }
        EXPECT_EQ(hint->getTitleLabel()->getPosition(), c.title);
        EXPECT_EQ(hint->getTextLabel()->getPosition(), c.text);
        EXPECT_EQ(log.anyContains("style 9"), c.style == 9);
        hint->removeFromParent();
    }
}

TEST_F(TiShiTest, ATextWiderThanTheBubbleIsNarrowedToStayInsideItsBody) {
    addFrame("tishikq.png", {230, 144});
    // The body is the right 168 units of the picture as drawn, the left ones when mirrored;
    // the lines keep 12 units from its sides.
    const struct {
        int style;
        // Limits for the lines, in the picture's units. As drawn, the body runs from 230 - 168 =
        // 62 to 230, giving 74 to 218; mirrored, it runs from 0 to 168, giving 12 to 156.
        float left, right;
    } bodies[] = {{1, 74, 218}, {2, 74, 218}, {3, 12, 156}, {4, 12, 156}};
    for (const auto& b : bodies) {
        SCOPED_TRACE(b.style);
        TiShi* hint = open(b.style, 3, false, "A hint far too long for the small bubble");
        for (const eng::Label* label : {hint->getTitleLabel(), hint->getTextLabel()}) {
            const float half = label->getContentSize().width * label->getScaleX() / 2;
            EXPECT_GE(label->getPositionX() - half, b.left);
            EXPECT_LE(label->getPositionX() + half, b.right);
        }
        EXPECT_LT(hint->getTextLabel()->getScale(), 1.0f);
        // The two lines keep one size: the short title shrinks with the long text.
        EXPECT_FLOAT_EQ(hint->getTitleLabel()->getScale(), hint->getTextLabel()->getScale());
        hint->removeFromParent();
    }
}

}  // namespace
