/*
 * Drives the message dialog through simulated frames and taps and checks its layout, its
 * decoration by kind, both ways of closing and its lifetime. Each dialog is opened in the
 * fixture's scene, and time moves on through seconds and frames, so the waits mirror the pop-in,
 * the two-second countdown and the pop-out. Counters for clicks, scene touches and coin showers
 * tell what leaked out of the dialog. Tests that look at a dialog after it has left the scene hold
 * their own reference to it.
 */
#include "hall/gongxi.h"

#include <gtest/gtest.h>

#include "hall/dialog_test_support.h"

namespace {

using test_support::DialogTest;

// The panel's bottom-left corner on a 1024 x 768 screen.
constexpr float kPanelLeft = 512 - 200;
constexpr float kPanelBottom = 384 - 150;
constexpr eng::Rgb kGold{255, 227, 80};

class GongxiTest : public DialogTest {
protected:
    // Once this returns, the scene holds the dialog and the caller has a bare pointer. It dangles
    // after the dialog is removed, unless the test took a RefPtr before.
    Gongxi* open(int kind, const std::string& text, int z = 100) {
        eng::RefPtr<Gongxi> d = Gongxi::create(kind, text);
        scene->addChild(d, z);
        return d.get();
    }
    // The result depends on the current scale, so callers let the pop-in finish first.
    eng::Vec2 closeButton(const Gongxi* d) { return centreOf(firstButton(d->getPanel())); }
};

// The expected heights are written out as numbers and not taken from lineHeight, so a change to
// the rule itself shows up here.
TEST_F(GongxiTest, EachLineSitsWhereTheLayoutRulePutsIt) {
    struct Case {
        int kind;
        const char* text;
        std::vector<float> tops;  // fractions of the panel height
    } cases[] = {
        // kinds 3, 7 and 99: q = (n - 2) / 2, truncated toward zero (q = -1 for one line)
        {3, "a", {0.6f}},
        {3, "a#b", {0.7f, 0.58f}},
        {3, "a#b#c", {0.7f, 0.58f, 0.46f}},
        {3, "a#b#c#d", {0.7f, 0.58f, 0.46f, 0.34f}},
        {7, "a#b#c", {0.7f, 0.58f, 0.46f}},
        {99, "a#b#c", {0.7f, 0.58f, 0.46f}},
        // every other kind: q = (n - 1) / 2
        {2, "a", {0.6f}},
        {2, "a#b", {0.6f, 0.48f}},
        {2, "a#b#c", {0.6f, 0.48f, 0.36f}},
        {2, "a#b#c#d", {0.7f, 0.58f, 0.46f, 0.34f}},
        {1, "a#b#c", {0.6f, 0.48f, 0.36f}},
        {4, "a#b#c", {0.6f, 0.48f, 0.36f}},
        {42, "a#b#c", {0.6f, 0.48f, 0.36f}},
    };
    // Each case's text is a beginning of these letters joined by '#', so line j must read as
    // letter j.
    const std::string pieces = "abcd";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.text);
        Gongxi* d = open(c.kind, c.text);
        ASSERT_EQ(d->getLines().size(), c.tops.size());
        for (size_t j = 0; j < c.tops.size(); ++j) {
            const eng::Label* line = d->getLines()[j].get();
            EXPECT_EQ(line->getString(), pieces.substr(j, 1));
            EXPECT_NEAR(line->getPositionY(), Gongxi::kPanelHeight * c.tops[j], 0.01f) << "line " << j;
            EXPECT_FLOAT_EQ(line->getPositionX(), Gongxi::kPanelWidth / 2);
            EXPECT_EQ(line->getAnchorPoint(), eng::Vec2(0.5f, 1.0f));
            EXPECT_EQ(line->getParent(), d->getPanel());
            // Lines of the other kinds are never coloured, so they keep the label's white.
            EXPECT_EQ(line->getColor(), c.kind == 1 ? kGold : eng::Rgb::white());
        }
        EXPECT_EQ(d->getLineLabel(), d->getLines().back().get());
        d->removeFromParent();
    }
}

// Wings come before the title in the lists because their z is lower. The coins column means the
// burst of kind 4; the shower of kind 1 is a call to the hall, counted apart.
TEST_F(GongxiTest, TheKindChoosesTheDecoration) {
    struct Case {
        int kind;
        std::vector<std::string> frames;  // shown on the panel, in draw order
        bool coins;
    } cases[] = {
        {1, {"gongxi_chibang.png", "gongxizi.png"}, false},
        {2, {"gongxi_title1.png"}, false},
        {3, {"gongxi_title1.png", "hall_menu_X.png"}, false},
        {4, {"gongxi_chibang.png", "gongxizi.png"}, true},
        {7, {"gongxi_title1.png"}, false},
        {99, {}, false},
        {0, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        eng::LogCapture log;
        // The counter runs on through the cases, so each one compares with its own starting value.
        const int showersBefore = coinShowers;
        Gongxi* d = open(c.kind, "text");
        EXPECT_EQ(framesUnder(d->getPanel()), c.frames);
        EXPECT_EQ(d->getPanel(), d->getChildByTag(Gongxi::kPanelTag));
        EXPECT_EQ(d->getPanel()->getContentSize(), eng::Size(400, 300));
        EXPECT_EQ(d->getPanel()->getSpriteFrameName(), "bs_kuang.png");
        EXPECT_EQ(d->getCoinParticles() != nullptr, c.coins);
        if (c.coins) {
            // "jinbi.plist" in a batch of 500 on the dialog, at half width, 0.45 of the height.
            const auto* batch = dynamic_cast<const eng::ParticleBatchNode*>(d->getCoinParticles()->getParent());
            ASSERT_NE(batch, nullptr);
            EXPECT_EQ(batch->getCapacity(), 500);
            EXPECT_EQ(batch->getParent(), d);
            EXPECT_EQ(d->getCoinParticles()->getPosition(), eng::Vec2(512, 0.45f * 768));
            EXPECT_TRUE(eng::MissingNames::contains("file", "jinbi.plist"));  // the file asked for
        }
        EXPECT_EQ(coinShowers - showersBefore, c.kind == 1 ? 1 : 0);
        // Tested in both directions: the message must appear for kind 0 and must be absent for the
        // known kinds.
        EXPECT_EQ(log.anyContains("kind " + std::to_string(c.kind) + " is not a dialog kind"),
                  !Gongxi::isKnownKind(c.kind));
        d->removeFromParent();
    }
}

// The waits add up to 1.95 s, just before the second tick, then 2.05 s, just after it, and 2.4 s,
// when the pop-out is over. A countdown off by one second would fail on one side or the other.
TEST_F(GongxiTest, KindsOneTwoAndFourCloseByThemselvesAfterTwoSecondsTheOthersStay) {
    listenOnScene();
    for (int kind : {1, 2, 4, 3, 7, 99, 5}) {
        SCOPED_TRACE(kind);
        Gongxi* d = open(kind, "a#b");
        // A kind that closes leaves the scene inside this loop body, and d is still read
        // afterwards.
        eng::RefPtr<Gongxi> watch(d);
        seconds(0.5f);
        tap({100, 100});  // a touch anywhere is taken by the dialog and does nothing
        tap(centreOf(d->getPanel()));
        EXPECT_EQ(sceneTouches, 0);
        seconds(1.45f);
        EXPECT_TRUE(inScene(d));
        EXPECT_FALSE(d->isClosing());
        seconds(0.1f);
        EXPECT_EQ(d->isClosing(), Gongxi::closesByItself(kind));
        seconds(0.35f);
        EXPECT_EQ(inScene(d), !Gongxi::closesByItself(kind));
        if (!Gongxi::closesByItself(kind)) {
            seconds(3);
            EXPECT_TRUE(inScene(d));
            // No timer was scheduled for these kinds, so the countdown keeps its starting value.
            EXPECT_EQ(d->getCountdown(), 2);
            d->removeFromParent();
        }
        EXPECT_EQ(clicks, 0);  // closing by itself makes no click
    }
}

TEST_F(GongxiTest, ExitClicksClearsTheHallFlagAndPopsOut) {
    listenOnScene();
    // Set beforehand, so that the 0 below can come only from the exit.
    GameHallLayer::exitIsCun = 1;
    Gongxi* d = open(3, "Leave?");
    eng::RefPtr<Gongxi> watch(d);
    seconds(0.5f);
    tap(closeButton(d));
    EXPECT_EQ(GameHallLayer::exitIsCun, 0);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(sceneTouches, 0);
    EXPECT_TRUE(d->isClosing());
    frames(6);
    // The pop-out first swells to 1.05 by frame 6; 13 frames later, 19 in all, the dialog is gone.
    EXPECT_NEAR(d->getScale(), 1.05f, 0.001f);
    frames(13);
    EXPECT_FALSE(inScene(d));
}

TEST_F(GongxiTest, ClosingAgainWhileThePopOutRunsChangesNothing) {
    // The close button pressed twice: one click, and the pop-out is not started again, so
    // the dialog goes on the frame it would have gone anyway.
    Gongxi* d = open(3, "Leave?");
    eng::RefPtr<Gongxi> watch(d);
    seconds(0.5f);
    // Taken once while the dialog is at rest, and used for both presses.
    const eng::Vec2 x = closeButton(d);
    tap(x);
    frames(6);
    // Raised again between the presses, so that clearing it can be credited to the second one.
    GameHallLayer::exitIsCun = 1;
    tap(x);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(GameHallLayer::exitIsCun, 0);  // the flag is cleared all the same
    // 6 + 13 = 19 frames, the same as for a single press; a restarted pop-out would still be in
    // the scene.
    frames(13);
    EXPECT_FALSE(inScene(d));

    // A dialog closing by itself, told to exit during its pop-out.
    Gongxi* notice = open(2, "Saved");
    // Lets go of the first dialog and keeps the second alive for the check after its pop-out.
    watch.reset(notice);
    seconds(2.0f);
    ASSERT_TRUE(notice->isClosing());
    frames(3);
    notice->exit();
    // Still the one click of the first dialog: exit made no sound, because this one was already
    // closing.
    EXPECT_EQ(clicks, 1);
    // 3 + 16 is again 19 frames, counted from the close that the timer began.
    frames(16);
    EXPECT_FALSE(inScene(notice));
}

TEST_F(GongxiTest, WithTwoDialogsOpenTheUpperOneGetsTheTouches) {
    listenOnScene();
    Gongxi* upper = open(3, "upper", 20);
    // The order of adding is the reverse of the z order on purpose, so the touches must follow
    // what is drawn on top and not what came last.
    Gongxi* lower = open(3, "lower", 10);  // added later, drawn under the first
    eng::RefPtr<Gongxi> keepUpper(upper), keepLower(lower);
    seconds(0.5f);
    // Both buttons lie on the same point, so the tap could reach either one; only the z order
    // decides.
    ASSERT_EQ(closeButton(upper), closeButton(lower));
    tap(closeButton(upper));
    EXPECT_TRUE(upper->isClosing());
    EXPECT_FALSE(lower->isClosing());
    seconds(0.4f);
    EXPECT_FALSE(inScene(upper));
    tap({50, 50});
    EXPECT_EQ(sceneTouches, 0);  // the lower one still holds every touch
    tap(closeButton(lower));
    EXPECT_TRUE(lower->isClosing());
    EXPECT_EQ(clicks, 2);
    seconds(0.4f);
    tap({50, 50});
    // With both dialogs gone, the same tap reaches the scene for the first time.
    EXPECT_EQ(sceneTouches, 1);
}

TEST_F(GongxiTest, ADialogTheCallerRemovesBeforeItsCountdownEndsIsNeverCalledAgain) {
    // The baseline for the count at the end: a dialog kept alive by its own timer callback or by
    // its coin burst would leave that count higher.
    const int before = eng::Node::liveNodeCount();
    {
        eng::RefPtr<Gongxi> kept(open(2, "a#b"));
        seconds(1);
        EXPECT_EQ(kept->getCountdown(), 1);
        kept->removeFromParent();  // the caller keeps it a while longer
        // Longer than the second that was left, so a timer still running off the scene would have
        // closed the dialog.
        seconds(3);
        EXPECT_EQ(kept->getCountdown(), 1);
        EXPECT_FALSE(kept->isClosing());
        EXPECT_FLOAT_EQ(kept->getScale(), 1.0f);
    }
    // The scene held the last reference, so the removal destroys the dialog on this line.
    open(4, "coins")->removeFromParent();  // gone at once, with its coin burst
    seconds(3);
    EXPECT_EQ(eng::Node::liveNodeCount(), before);
}

TEST_F(GongxiTest, ItPopsInFromATenthOfItsSizeAroundTheMiddle) {
    Gongxi* d = open(2, "a");
    // Before any frame has run, the dialog already has its small starting scale, so it never shows
    // at full size first.
    EXPECT_FLOAT_EQ(d->getScale(), 0.1f);
    EXPECT_EQ(centreOf(d), eng::Vec2(512, 384));
    frames(12);
    EXPECT_NEAR(d->getScale(), 1.05f, 0.001f);
    frames(6);
    EXPECT_NEAR(d->getScale(), 1.0f, 0.001f);
    // The corner is at (312, 234) only at scale 1, with the dialog centred on the screen.
    EXPECT_EQ(d->getPanel()->convertToWorldSpace({0, 0}), eng::Vec2(kPanelLeft, kPanelBottom));
}

TEST_F(GongxiTest, BadTextsKeepTheLayoutAndStayReadable) {
    // Twenty '#': the rule stands for all 21 lines; those it puts off the screen are not drawn.
    std::string many = "0";
    for (int j = 1; j <= 20; ++j) many += "#" + std::to_string(j);
    Gongxi* d = open(2, many);
    ASSERT_EQ(d->getLines().size(), 21u);
    int drawn = 0;
    for (int j = 0; j <= 20; ++j) {
        const eng::Label* line = d->getLines()[static_cast<size_t>(j)].get();
        // For n = 20 the rule gives q = 19 / 2 = 9, so the first line is at 0.9 + 0.6 = 1.5 of the
        // height, 450 units, or 684 on the screen. Each further line is 36 units lower, and the
        // last one ends up at -36.
        EXPECT_NEAR(line->getPositionY(), 300 * Gongxi::lineHeight(2, 20, j), 0.01f);
        const float top = kPanelBottom + line->getPositionY();
        // The plain height is enough here, since one or two digits are far too short to be
        // narrowed.
        const bool onScreen = top <= 768 && top - line->getContentSize().height >= 0;
        EXPECT_EQ(line->isVisible(), onScreen) << "line " << j;
        drawn += line->isVisible();
    }
    EXPECT_TRUE(d->getLines().front()->isVisible());
    EXPECT_FALSE(d->getLines().back()->isVisible());
    // Keeps the loop above from passing with nearly every line hidden.
    EXPECT_GT(drawn, 10);
    d->removeFromParent();

    // Empty pieces keep their places.
    d = open(3, "#middle#");
    ASSERT_EQ(d->getLines().size(), 3u);
    EXPECT_EQ(d->getLines()[0]->getString(), "");
    EXPECT_EQ(d->getLines()[1]->getString(), "middle");
    EXPECT_NEAR(d->getLines()[1]->getPositionY(), 300 * 0.58f, 0.01f);
    d->removeFromParent();
    d = open(2, "");
    ASSERT_EQ(d->getLines().size(), 1u);
    // An empty text is still one line: n = 0 gives q = -1 / 2 = 0, hence 0.6.
    EXPECT_NEAR(d->getLineLabel()->getPositionY(), 300 * 0.6f, 0.01f);
    d->removeFromParent();

    // A line longer than the panel is narrowed to fit inside its frame, not cut.
    d = open(2, "This line is much too long for a panel only four hundred units wide#ok");
    const eng::Label* longLine = d->getLines()[0].get();
    const float width = longLine->getContentSize().width * longLine->getScaleX();
    EXPECT_LE(width, 400 - 2 * 24 + 0.01f);
    // The unscaled text is wider than the whole panel, so the check above proves real narrowing.
    EXPECT_GT(longLine->getContentSize().width, 400);
    // The scale is chosen line by line: the short second line keeps its full size.
    EXPECT_FLOAT_EQ(d->getLines()[1]->getScale(), 1.0f);
}

}  // namespace
