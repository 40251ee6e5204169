/*
 * Checks the waiting layer inside a test scene: its layout, its turning ring, its hold on touches,
 * and what it shows when its text is missing from the table.
 */
#include "hall/waiting.h"

#include <gtest/gtest.h>

#include "engine/resource/missing_names.h"

#include "hall/dialog_test_support.h"

namespace {

using test_support::DialogTest;

class WaitingTest : public DialogTest {};

TEST_F(WaitingTest, ItShowsTheWaitWordTurnsItsRingAndHoldsEveryTouch) {
    listenOnScene();
    addFrame("loadingQQ.png", {160, 160});
    eng::RefPtr<Waiting> w = Waiting::create();
    scene->addChild(w, 1001, 1001);
    eng::Label* label = w->getLabel();
    EXPECT_EQ(label->getString(), "Please wait");
    EXPECT_EQ(label->getFontName(), GameHallLayer::wordKind);
    // The expected places follow from a visible size of 1024 by 768.
    EXPECT_EQ(label->getPosition(), eng::Vec2(512, 0.3f * 768));
    EXPECT_EQ(label->getLocalZOrder(), Waiting::kLabelZ);
    EXPECT_TRUE(shows(w.get(), "loadingQQ.png"));
    EXPECT_TRUE(shows(w.get(), "loadingWZ.png"));

    eng::Node* ring = nullptr;
    for (const auto& c : w->getChildren())
        if (auto* s = dynamic_cast<eng::Sprite*>(c.get()); s && s->getSpriteFrameName() == "loadingQQ.png") ring = s;
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->getPosition(), eng::Vec2(512, 384));
    seconds(0.5f);
    // At 360 degrees per second, half a second gives 180.
    EXPECT_NEAR(ring->getRotation(), 180, 0.01f);

    w->setLabel("Entering the hall...");
    EXPECT_EQ(label->getString(), "Entering the hall...");
    // One tap in a corner and one on the ring; neither may reach the listener on the scene behind.
    tap({10, 10});
    tap({512, 384});
    EXPECT_EQ(sceneTouches, 0);
    seconds(60);  // no time-out: it stays until its caller removes it
    EXPECT_TRUE(inScene(w.get()));
}

TEST_F(WaitingTest, AMissingWaitWordReadsAsEmptyAndIsNamedInTheLogOnce) {
    // This table has no "wait_word".
    writeTable(eng::Value::dict({{"begin_login", "Entering"}}));
    // Forgets names noted by earlier tests, which could otherwise keep the line from being logged
    // here.
    eng::MissingNames::clear();
    eng::LogCapture log;
    // Two layers look up the same missing text, yet one log line is expected.
    eng::RefPtr<Waiting> first = Waiting::create(), second = Waiting::create();
    EXPECT_EQ(first->getLabel()->getString(), "");
    EXPECT_EQ(second->getLabel()->getString(), "");
    EXPECT_TRUE(eng::MissingNames::contains("text", "wait_word"));
    EXPECT_EQ(log.count("missing text: wait_word"), 1u);
}

}  // namespace
