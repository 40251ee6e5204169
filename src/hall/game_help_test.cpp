/*
 * Checks the contact panel as it is built from the fixture's text table: where its labels land,
 * how it closes, and what it does when the table has none of its texts. The labels are found by
 * type among the panel's children, so the expected indices follow the order in which init adds
 * names, values and note.
 */
#include "hall/game_help.h"

#include <gtest/gtest.h>

#include "engine/resource/missing_names.h"

#include "engine/ui/char_map_label.h"
#include "engine/ui/label.h"
#include "hall/dialog_test_support.h"

namespace {

using test_support::DialogTest;

class GameHelpTest : public DialogTest {
protected:
    // The panel's children of class T, in draw order.
    template <class T>
    std::vector<T*> panelChildren(const GameHelp* help) {
        std::vector<T*> out;
        // Filters by dynamic type; the pointers stay owned by the panel and are good only while it
        // lives.
        for (const auto& c : help->getPanel()->getChildren())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
};

TEST_F(GameHelpTest, ContactNamesValuesAndNoteSitInTheirColumns) {
    eng::RefPtr<GameHelp> help = GameHelp::createScene();
    scene->addChild(help, 200);
    EXPECT_EQ(help->getPanel()->getContentSize(), eng::Size(400, 300));
    EXPECT_EQ(help->getPanel()->getSpriteFrameName(), "bs_kuang.png");

    std::vector<eng::Label*> labels = panelChildren<eng::Label>(help.get());
    // Indices 0 to 3 are the names, 4 the address, 5 and 6 the note. The three digit labels are
    // not among them, since they are counted separately below.
    ASSERT_EQ(labels.size(), 4u + 1u + 2u);  // names, the address, the note
    // The names: n = 3 gives q = 1, lines from 0.8 down by 0.1, right-aligned on 0.47 w.
    const char* names[] = {"Hotline:", "E-mail:", "Opens:", "Closes:"};
    for (int j = 0; j < 4; ++j) {
        SCOPED_TRACE(j);
        const eng::Label* name = labels[static_cast<size_t>(j)];
        EXPECT_EQ(name->getString(), names[j]);
        EXPECT_EQ(name->getAnchorPoint(), eng::Vec2(1, 0));
        // 188 is 0.47 * 400, the line where the two columns meet.
        EXPECT_NEAR(name->getPositionX(), 188, 0.01f);
        EXPECT_NEAR(name->getPositionY(), 300 * (0.8f - 0.1f * static_cast<float>(j)), 0.01f);
    }
    // The numbers in the digit font, one row above each name from 0.81 down.
    std::vector<eng::CharMapLabel*> digits = panelChildren<eng::CharMapLabel>(help.get());
    ASSERT_EQ(digits.size(), 3u);
    const struct {
        const char* text;
        // There is no 0.71 row here: that place belongs to the address, checked below at 0.7 * 300
        // = 210.
        float y;
    } rows[] = {{"5550142", 0.81f}, {"0900", 0.61f}, {"2100", 0.51f}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(rows[i].text);
        EXPECT_EQ(digits[i]->getString(), rows[i].text);
        EXPECT_NEAR(digits[i]->getPositionX(), 188, 0.01f);
        EXPECT_NEAR(digits[i]->getPositionY(), 300 * rows[i].y, 0.01f);
        EXPECT_FLOAT_EQ(digits[i]->getScale(), 0.9f);
    }
    // The address: in plain text, in the numbers' column, ending inside the frame.
    const eng::Label* address = labels[4];
    EXPECT_EQ(address->getString(), "help@reef.test");
    EXPECT_EQ(address->getPosition(), eng::Vec2(188, 210));
    // The scale has to be counted, because fitWidth narrows the label by scaling and leaves its
    // content size alone.
    EXPECT_LE(188 + address->getContentSize().width * address->getScaleX(), 400 - 24 + 0.01f);
    // The closing note, centred.
    EXPECT_EQ(labels[5]->getString(), "Thanks");
    EXPECT_EQ(labels[6]->getString(), "Have fun");
    EXPECT_NEAR(labels[6]->getPositionY(), 300 * 0.22f, 0.01f);
}

TEST_F(GameHelpTest, TheCloseButtonClicksAndPopsItOut) {
    listenOnScene();
    GameHelp* help = nullptr;
    {
        eng::RefPtr<GameHelp> made = GameHelp::createScene();
        help = made.get();
        scene->addChild(made, 200);
    }
    // Keeps the panel alive after the scene lets go of it, so that the last check does not read a
    // dead object.
    eng::RefPtr<GameHelp> watch(help);
    // The pop-in must be over before the button's centre is taken, as the scale moves it.
    seconds(0.3f);
    // A point outside the panel: the layer claims touches there too.
    tap({100, 700});
    EXPECT_EQ(sceneTouches, 0);
    tap(centreOf(firstButton(help->getPanel())));
    EXPECT_EQ(clicks, 1);
    seconds(0.35f);
    EXPECT_FALSE(inScene(help));
}

TEST_F(GameHelpTest, MissingTextsLeaveEmptyLinesAndAreRecordedByName) {
    writeTable(eng::Value::dict());
    // The record is shared, so names left by earlier tests would satisfy the checks below.
    eng::MissingNames::clear();
    eng::LogCapture log;
    eng::RefPtr<GameHelp> help = GameHelp::createScene();
    ASSERT_NE(help, nullptr);
    for (const char* key : {"help_callUs", "help_callUs1", "help_callUs2"})
        EXPECT_TRUE(eng::MissingNames::contains("text", key)) << key;
    // The first key is the beginning of the other two, so this one search text matches all three
    // messages.
    EXPECT_EQ(log.count("missing text: help_callUs"), 3u) << "each of the three named once";
}

}  // namespace
