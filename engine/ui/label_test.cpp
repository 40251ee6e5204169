/*
 * Checks labels by their measured size and by the pixels they leave in a small software-rendered
 * frame. Size tests compare labels with one another rather than with fixed numbers, because exact
 * glyph sizes depend on the font. Pixel tests render a single label and look for lit columns, the
 * brightest colour or runs in one row. The font tests also look at the record of missing names and
 * the captured log.
 */
#include "engine/ui/label.h"

#include <gtest/gtest.h>

#include "engine/render/render_test_support.h"
#include "engine/resource/missing_names.h"
#include "engine/resource/resource_test_support.h"
#include "engine/ui/font_cache.h"

namespace eng {
namespace {

using namespace test_support;

// The lit columns of a frame: first and last x with a pixel brighter than `threshold`.
std::pair<int, int> litColumns(const Image& img, int threshold = 100) {
    // Both stay -1 when nothing is lit, which callers can tell from a real column.
    int first = -1, last = -1;
    for (int x = 0; x < img.width; ++x)
        for (int y = 0; y < img.height; ++y)
            if (img.at(x, y).r > threshold || img.at(x, y).g > threshold || img.at(x, y).b > threshold) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

class LabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderer = SoftwareRenderer::create(200, 60);
        ASSERT_TRUE(renderer);
        // The record of missing names is shared by the process, so names left by an earlier test
        // are dropped first.
        MissingNames::clear();
    }
    std::unique_ptr<SoftwareRenderer> renderer;
};

TEST_F(LabelTest, SizeFollowsTheText) {
    auto a = Label::createWithFont("1", "", 20);
    auto b = Label::createWithFont("1111", "", 20);
    auto two = Label::createWithFont("1\n1", "", 20);
    auto empty = Label::createWithFont("", "", 20);
    EXPECT_GT(a->getContentSize().width, 0);
    // The factors in these checks are looser than the ideal 4 and 2, leaving room for glyph
    // spacing and rounding.
    EXPECT_GT(b->getContentSize().width, 3 * a->getContentSize().width);
    EXPECT_EQ(a->getContentSize().height, b->getContentSize().height);
    EXPECT_GT(two->getContentSize().height, 1.8f * a->getContentSize().height);
    EXPECT_EQ(empty->getContentSize(), Size(0, 0));
    EXPECT_EQ(empty->getTexture(), nullptr);

    // Taken at size 20 with one digit. Doubling the size to 40 should roughly double this height,
    // and the added digit leaves the height alone.
    Size before = a->getContentSize();
    a->setString("11");
    EXPECT_GT(a->getContentSize().width, before.width);
    a->setFontSize(40);
    EXPECT_GT(a->getContentSize().height, 1.8f * before.height);
}

TEST_F(LabelTest, ColourTintsTheGlyphs) {
    auto l = Label::createWithFont("MMMM", "", 40);
    l->setPosition(100, 30);
    l->setColor({255, 128, 0});
    Image img = renderNode(*renderer, *l);
    // Glyph edges are blended with the background, so only the pixel with the most red is taken to
    // show the full tint.
    Rgba8 brightest{0, 0, 0, 0};
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (img.at(x, y).r > brightest.r) brightest = img.at(x, y);
    EXPECT_TRUE(near(brightest, {255, 128, 0, 255}, 3));
}

TEST_F(LabelTest, AlignsInsideItsDimensions) {
    // The ranges are wide because the start depends on glyph widths, yet they do not overlap, so a
    // wrong alignment cannot pass.
    struct Case {
        TextHAlignment align;
        int expectFirstMin, expectFirstMax;  // where the glyphs start in a 200-wide box
    } cases[] = {
        {TextHAlignment::Left, 0, 10},
        {TextHAlignment::Center, 70, 100},
        {TextHAlignment::Right, 140, 190},
    };
    for (const Case& c : cases) {
        auto l = Label::createWithFont("IIII", "", 20, Size(200, 60), c.align, TextVAlignment::Center);
        // With the anchor in the corner and the default position, the 200 by 60 box covers the
        // frame, so image columns equal box columns.
        l->setAnchorPoint({0, 0});
        EXPECT_EQ(l->getContentSize(), Size(200, 60));
        auto [first, last] = litColumns(renderNode(*renderer, *l));
        SCOPED_TRACE(static_cast<int>(c.align));
        EXPECT_GE(first, c.expectFirstMin);
        EXPECT_LE(first, c.expectFirstMax);
        EXPECT_GT(last, first);
    }
}

TEST_F(LabelTest, MissingAndDamagedFontsFallBackToTheDefault) {
    ScopedFileDirs dirs;
    // This file exists but is no font, so it takes a different path from a missing one: it is
    // logged, while "nowhere.ttf" is recorded as missing.
    dirs.resources.write("broken.ttf", "this is not a font at all");
    LogCapture logs;
    auto good = Label::createWithFont("Abc", "", 24);
    auto missing = Label::createWithFont("Abc", "nowhere.ttf", 24);
    auto damaged = Label::createWithFont("Abc", "broken.ttf", 24);
    auto system = Label::createWithSystemFont("Abc", "Arial", 24);
    for (Label* l : {missing.get(), damaged.get(), system.get()}) {
        // The same size as the label with the default font shows that the fallback was used.
        EXPECT_EQ(l->getContentSize(), good->getContentSize());
        l->setPosition(100, 30);
        // More than 0 also proves that something was drawn, since an empty frame gives -1.
        EXPECT_GT(litColumns(renderNode(*renderer, *l)).first, 0);
    }
    EXPECT_TRUE(MissingNames::contains("font", "nowhere.ttf"));
    EXPECT_TRUE(logs.anyContains("broken.ttf"));
}

// Underscores sit at the very bottom of the glyph block, below the descenders: the box's
// last row of pixels must reach the screen.
TEST_F(LabelTest, TheBottomRowOfTheGlyphsIsDrawnUnderscoresIncluded) {
    auto l = Label::createWithFont("a_b g_y_j", "", 16);
    // The corner anchor puts the box's lower edge at y = 20; in an image 60 high, its lowest row
    // is then row 39, counted from the top.
    l->setAnchorPoint({0, 0});
    l->setPosition(20, 20);
    const Size box = l->getContentSize();
    ASSERT_GT(box.height, 0);
    Image img = renderNode(*renderer, *l);
    // The box's lowest design row, y = 20, is the image row just above the bottom 20.
    const int row = img.height - 20 - 1;
    std::vector<int> bars;  // the widths of the lit runs in that row
    int run = 0;
    // Runs one step past the last column, which counts as unlit, so a run touching the right edge
    // is still closed and stored.
    for (int x = 0; x <= img.width; ++x) {
        const bool lit = x < img.width && img.at(x, row).r > 100;
        if (lit) ++run;
        if (!lit && run > 0) bars.push_back(run), run = 0;
    }
    ASSERT_EQ(bars.size(), 3u) << "the three underscores of a_b g_y_j";
    // A minimum width tells real underscore bars from stray lit pixels.
    for (int w : bars) EXPECT_GE(w, 6);
    // Nothing of the label lies below its box.
    for (int x = 0; x < img.width; ++x) EXPECT_LE(img.at(x, row + 1).r, 30) << x;
}

}  // namespace
}  // namespace eng
