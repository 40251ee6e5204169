/*
 * Checks a Slider from both sides: simulated touches must produce the right value and callbacks,
 * and a set value must show in the rendered picture. Most tests share a helper slider with a range
 * of 0 to 100 on a track 200 wide, so two units of x make one unit of value.
 */
#include "engine/ui/slider.h"

#include <gtest/gtest.h>

#include "engine/render/render_test_support.h"
#include "engine/ui/ui_test_support.h"

namespace eng {
namespace {

using namespace test_support;

class SliderTest : public UiTest {
protected:
    // A 200 x 10 track centred at (300, 100): x 200 to 400.
    RefPtr<Slider> slider() {
        auto s = Slider::createWithSprites(Sprite::createWithTexture(solidTexture(200, 10, kBlue)),
                                           Sprite::createWithTexture(solidTexture(200, 10, kRed)),
                                           Sprite::createWithTexture(solidTexture(20, 20, kWhite)));
        s->setPosition(300, 100);
        s->setMaximumValue(100);
        scene->addChild(s);
        return s;
    }
};

TEST_F(SliderTest, DraggingSetsTheValueFromTheFinger) {
    auto s = slider();
    std::vector<float> seen;
    s->setCallback([&](Slider*, float v) { seen.push_back(v); });
    down(250, 100);
    EXPECT_TRUE(s->isTracking());
    // The track starts at x = 200, so the finger is 50 of 200 units along it: 0.25 * 100 = 25.
    EXPECT_FLOAT_EQ(s->getValue(), 25);
    move(350, 103);
    EXPECT_FLOAT_EQ(s->getValue(), 75);
    move(900, 100);  // beyond the end: the maximum
    EXPECT_FLOAT_EQ(s->getValue(), 100);
    // The release sets the value too: x = 100 is left of the track and clamps to the minimum.
    up(100, 100);
    EXPECT_FALSE(s->isTracking());
    EXPECT_FLOAT_EQ(s->getValue(), 0);
    EXPECT_EQ(seen, (std::vector<float>{25, 75, 100, 0}));
    // The knob's position is in the slider's own space, where the track's left end is 0, not 200.
    EXPECT_FLOAT_EQ(s->getKnob()->getPositionX(), 0);
}

TEST_F(SliderTest, FillAndKnobShowTheValue) {
    auto renderer = SoftwareRenderer::create(400, 200);
    auto s = Slider::createWithSprites(Sprite::createWithTexture(solidTexture(200, 10, kBlue)),
                                       Sprite::createWithTexture(solidTexture(200, 10, kRed)),
                                       Sprite::createWithTexture(solidTexture(4, 20, kWhite)));
    s->setPosition(200, 100);  // x 100 to 300
    s->setValue(0.5f);
    Image img = renderNode(*renderer, *s);
    // At 0.5 the fill ends at x = 200, so 150 lies on the fill and 250 on the bare track.
    EXPECT_TRUE(near(atDesign(img, 150, 100), kRed));
    EXPECT_TRUE(near(atDesign(img, 250, 100), kBlue));
    // The track covers y 95 to 105 and the knob 90 to 110, so only the knob can colour y = 108.
    EXPECT_TRUE(near(atDesign(img, 200, 108), kWhite));  // the knob stands out of the track
}

TEST_F(SliderTest, DisabledSlidersAndTouchesOffTheTrackAreIgnored) {
    auto s = slider();
    s->setValue(40);
    s->setEnabled(false);
    down(250, 100);
    move(350, 100);
    up(350, 100);
    EXPECT_FLOAT_EQ(s->getValue(), 40);
    s->setEnabled(true);
    // Even the knob reaches no higher than y = 110.
    tap(300, 150);  // above the track
    EXPECT_FLOAT_EQ(s->getValue(), 40);
    tap(300, 100);
    EXPECT_FLOAT_EQ(s->getValue(), 50);
}

TEST_F(SliderTest, ValueStaysInsideTheRange) {
    auto s = slider();
    s->setValue(250);
    EXPECT_FLOAT_EQ(s->getValue(), 100);
    s->setMinimumValue(10);
    s->setValue(-5);
    EXPECT_FLOAT_EQ(s->getValue(), 10);
    // This leaves the empty range 10..10, where the value can only be 10.
    s->setMaximumValue(5);  // below the minimum: raised to it
    EXPECT_FLOAT_EQ(s->getMaximumValue(), 10);
    EXPECT_FLOAT_EQ(s->getValue(), 10);
}

}  // namespace
}  // namespace eng
