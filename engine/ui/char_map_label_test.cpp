/*
 * Renders labels from a generated map whose cells each have their own colour, then samples pixels
 * to tell which cell was drawn where. The cases cover cell choice, characters outside the map, and
 * a picture that cannot be found, checking the content size in each.
 */
#include "engine/ui/char_map_label.h"

#include <gtest/gtest.h>

#include "engine/render/render_test_support.h"
#include "engine/resource/missing_names.h"
#include "engine/resource/resource_test_support.h"

namespace eng {
namespace {

using namespace test_support;

// A map of 4 columns x 3 rows of 4 x 6 cells; cell i has a colour of its own.
Rgba8 cellColour(int i) {
    // For the 12 cells the channels stay within a byte: cell 11 gives 220, 30 and 210.
    return {static_cast<uint8_t>(20 * i), static_cast<uint8_t>(250 - 20 * i), static_cast<uint8_t>(100 + 10 * i), 255};
}

RefPtr<Texture> charMap() {
    // Integer division turns a pixel into its cell: (5, 7) is column 1, row 1, so cell 5.
    return makeTexture(16, 18, [](int x, int y) { return cellColour((y / 6) * 4 + x / 4); });
}

TEST(CharMapLabelTest, PicksTheGlyphCellOfEachCharacter) {
    auto renderer = SoftwareRenderer::create(64, 16);
    // ':' follows '9' in ASCII, so it picks cell 10 although it is not a digit.
    auto label = CharMapLabel::create("0279:", charMap(), 4, 6, '0');
    EXPECT_EQ(label->getContentSize(), Size(20, 6));
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0, 0));
    label->setPosition(2, 3);
    Image img = renderNode(*renderer, *label);
    const int cells[] = {0, 2, 7, 9, 10};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // Samples lie 2.5 pixels into each 4-pixel cell and halfway up its height of 6, away from
        // the cell borders.
        EXPECT_TRUE(near(atDesign(img, 2 + 4 * i + 2.5f, 6), cellColour(cells[i]), 0));
    }
    // The label covers x from 2 to 22, so these two samples sit half a pixel outside it.
    EXPECT_TRUE(near(atDesign(img, 1.5f, 6), kBlack));
    EXPECT_TRUE(near(atDesign(img, 22.5f, 6), kBlack));
}

TEST(CharMapLabelTest, CharactersOutsideTheMapLeaveAnEmptyCell) {
    auto renderer = SoftwareRenderer::create(64, 16);
    // '/' gives cell -1 and '~' gives 78, past the last cell, 11.
    auto label = CharMapLabel::create("1/1~1", charMap(), 4, 6, '0');  // '/' before the map, '~' after
    EXPECT_EQ(label->getContentSize(), Size(20, 6));
    Image img = renderNode(*renderer, *label);
    EXPECT_TRUE(near(atDesign(img, 2.5f, 3), cellColour(1), 0));
    EXPECT_TRUE(near(atDesign(img, 6.5f, 3), kBlack));
    EXPECT_TRUE(near(atDesign(img, 10.5f, 3), cellColour(1), 0));
    EXPECT_TRUE(near(atDesign(img, 14.5f, 3), kBlack));
    EXPECT_TRUE(near(atDesign(img, 18.5f, 3), cellColour(1), 0));

    label->setString("12");
    EXPECT_EQ(label->getContentSize(), Size(8, 6));
}

TEST(CharMapLabelTest, MissingMapKeepsTheLayout) {
    ScopedFileDirs dirs;
    // Clearing first means the name found at the end was recorded by this test.
    MissingNames::clear();
    auto label = CharMapLabel::create("123", "img/none.png", 11, 17, '0');
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getContentSize(), Size(33, 17));
    auto renderer = SoftwareRenderer::create(64, 32);
    Image img = renderNode(*renderer, *label);
    EXPECT_TRUE(near(atDesign(img, 5, 5), kBlack));
    EXPECT_TRUE(MissingNames::contains("texture", "img/none.png"));
}

}  // namespace
}  // namespace eng
