/*
 * Drives an edit box through taps, key events and inserted text, then checks its text, its editing
 * state and the order of its notices. The fixture puts one box in the scene and logs its notices
 * as strings, so a test can compare a whole sequence at once. TextInput::insertText takes no box:
 * the text lands in the one being edited, and the call returns false when there is none. The UTF-8
 * helpers are tested at the end without a scene.
 */
#include "engine/ui/edit_box.h"

#include <gtest/gtest.h>

#include "engine/ui/ui_test_support.h"

namespace eng {
namespace {

using namespace test_support;

struct Notices : EditBoxWatcher {
    void onEditBegin(EditBox*) override { log.push_back("begin"); }
    void onEditEnd(EditBox*) override { log.push_back("end"); }
    void onTextChanged(EditBox*, const std::string& t) override { log.push_back("changed " + t); }
    void onReturn(EditBox* b) override { log.push_back("return " + b->getText()); }
    std::vector<std::string> log;
};

class EditBoxTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        box = EditBox::create(Size(200, 40));
        box->setPosition(300, 300);  // x 200 to 400, y 280 to 320
        box->setWatcher(&notices);
        scene->addChild(box);
    }
    void TearDown() override {
        // The box points at a member of this fixture, so it is detached before the base class
        // tears the scene down.
        box->setWatcher(nullptr);
        UiTest::TearDown();
    }
    void key(KeyCode k) {
        events().dispatchKey(k, true);
        events().dispatchKey(k, false);
    }

    RefPtr<EditBox> box;
    Notices notices;
};

TEST_F(EditBoxTest, TapTypeAndEnterEndsWithTheReturnNotice) {
    EXPECT_FALSE(TextInput::insertText("lost"));  // nobody is editing yet
    tap(300, 300);
    EXPECT_TRUE(box->isEditing());
    EXPECT_TRUE(TextInput::insertText("ab"));
    EXPECT_TRUE(TextInput::insertText("c"));
    key(KeyCode::Enter);
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(box->getText(), "abc");
    // A change notice carries the whole text so far, not the piece just inserted: "c" is logged as
    // "changed abc". The end of editing is reported before the return.
    EXPECT_EQ(notices.log, (std::vector<std::string>{"begin", "changed ab", "changed abc", "end", "return abc"}));
    EXPECT_FALSE(TextInput::insertText("more"));
    EXPECT_EQ(box->getText(), "abc");
}

TEST_F(EditBoxTest, MaxLengthCountsCharacters) {
    box->setMaxLength(7);
    // The limit of 7 counts characters, not bytes: eight three-byte characters (24 bytes) are cut
    // to 21 bytes, and the mixed text keeps 7 characters in 8 bytes. The last literals are split
    // because a hex escape would otherwise take in the "c" after it.
    struct Case {
        const char* typed;
        const char* kept;
    } cases[] = {
        {"abcdefghij", "abcdefg"},
        {"\xe9\xb1\xbc\xe9\xb1\xbc\xe9\xb1\xbc\xe9\xb1\xbc\xe9\xb1\xbc\xe9\xb1\xbc\xe9\xb1\xbc\xe9\xb1\xbc",  // 8 x U+9C7C
         "\xe9\xb1\xbc\xe9\xb1\xbc\xe9\xb1\xbc\xe9\xb1\xbc\xe9\xb1\xbc\xe9\xb1\xbc\xe9\xb1\xbc"},
        {"ab\xc3\xa9" "cdefg", "ab\xc3\xa9" "cdef"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        box->setText("");
        box->openKeyboard();
        TextInput::insertText(c.typed);
        EXPECT_EQ(box->getText(), c.kept);
        TextInput::insertText("z");  // full: nothing more goes in
        EXPECT_EQ(box->getText(), c.kept);
        box->closeKeyboard();
    }
    // The limit also holds for text set from code with the keyboard closed.
    box->setText("0123456789");
    EXPECT_EQ(box->getText(), "0123456");
}

TEST_F(EditBoxTest, BackspaceTakesAWholeCharacter) {
    box->openKeyboard();
    TextInput::insertText("a\xc3\xa9\xe9\xb1\xbc");
    // The text holds characters of one, two and three bytes, so this first press must remove three
    // bytes.
    key(KeyCode::Backspace);
    EXPECT_EQ(box->getText(), "a\xc3\xa9");
    key(KeyCode::Backspace);
    key(KeyCode::Backspace);
    key(KeyCode::Backspace);  // nothing left: nothing happens
    EXPECT_EQ(box->getText(), "");
}

TEST_F(EditBoxTest, ATouchOutsideEndsEditing) {
    tap(300, 300);
    TextInput::insertText("name");
    tap(50, 50);
    EXPECT_FALSE(box->isEditing());
    // Stops the test here if notices are missing, since back() needs a non-empty log.
    ASSERT_GE(notices.log.size(), 2u);
    EXPECT_EQ(notices.log.back(), "return name");
}

TEST_F(EditBoxTest, SingleLineDropsLineBreaksAndControls) {
    box->openKeyboard();
    TextInput::insertText("a\nb\tc\x01");
    EXPECT_EQ(box->getText(), "abc");
    // Switching the mode keeps the text and the editing state; from here line breaks are accepted,
    // and Enter adds one instead of ending the edit.
    box->setInputMode(EditBoxInputMode::Any);
    TextInput::insertText("\nd");
    key(KeyCode::Enter);  // a line break in a box of several lines
    EXPECT_EQ(box->getText(), "abc\nd\n");
    EXPECT_TRUE(box->isEditing());
}

TEST_F(EditBoxTest, OnlyOneBoxHasTheFocus) {
    auto other = EditBox::create(Size(100, 40));
    other->setPosition(600, 300);
    scene->addChild(other);
    box->openKeyboard();
    other->openKeyboard();
    EXPECT_FALSE(box->isEditing());
    // The box lost the focus while empty, so nothing follows "return ".
    EXPECT_EQ(notices.log.back(), "return ");
    TextInput::insertText("x");
    EXPECT_EQ(other->getText(), "x");
    EXPECT_EQ(box->getText(), "");
    other->removeFromParent();  // leaving the screen gives the focus up
    EXPECT_FALSE(TextInput::insertText("y"));
}

TEST(Utf8Test, LengthAndPrefix) {
    EXPECT_EQ(utf8Length(""), 0u);
    EXPECT_EQ(utf8Length("a\xc3\xa9\xe9\xb1\xbc"), 3u);
    // Two characters are three bytes here; the cut must not split the second one.
    EXPECT_EQ(utf8Prefix("a\xc3\xa9\xe9\xb1\xbc", 2), "a\xc3\xa9");
    EXPECT_EQ(utf8Prefix("abc", 5), "abc");
    EXPECT_EQ(utf8Prefix("abc", 0), "");
}

}  // namespace
}  // namespace eng
