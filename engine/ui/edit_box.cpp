/*
 * Lets the player edit text in a box by tying together touch, keys, the TextInput focus and a
 * watcher. A tap leads to openKeyboard, which takes the focus; typed text and Backspace then both
 * go through changeText, which cuts, stores, refreshes and notifies. The flag m_editing gates all
 * input, and refresh derives what the label and caret show from the current state, so code that
 * changes that state has to call it.
 */
#include "engine/ui/edit_box.h"

#include "engine/event/event_dispatcher.h"
#include "engine/resource/texture_cache.h"
#include "engine/scene/conductor.h"
#include "engine/ui/clip_rect.h"
#include "engine/ui/hit_test.h"

namespace eng {
namespace {

constexpr float kPadding = 10;
constexpr float kCaretBlinkSeconds = 0.5f;
const char* const kCaretTimer = "editbox.caret";

// UTF-8 bytes after the first of a character have the form 10xxxxxx: in C3 A9 the second byte is
// one of these, so the pair counts as one.
bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

size_t utf8Length(std::string_view s) {
    size_t n = 0;
    for (unsigned char c : s) n += !isContinuation(c);
    return n;
}

std::string utf8Prefix(std::string_view s, size_t n) {
    size_t seen = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        // Cuts just before the code point with index n, so no character is split. For a, C3 A9, b
        // and n = 2, the count reaches 2 at b, byte 3, and the first three bytes are returned.
        if (!isContinuation(static_cast<unsigned char>(s[i])) && seen++ == n) return std::string(s.substr(0, i));
    }
    return std::string(s);
}

RefPtr<EditBox> EditBox::create(Size size, NineSlice* background) {
    RefPtr<EditBox> b(new EditBox());
    if (!b->initBox(size, background)) return nullptr;
    return b;
}

RefPtr<EditBox> EditBox::create(Size size, const std::string& backgroundFile) {
    return create(size, NineSlice::create(backgroundFile).get());
}

// TextInput was given a plain pointer to this box, which must not stay in focus once the box is
// gone.
EditBox::~EditBox() { TextInput::blur(this); }

bool EditBox::initBox(Size size, NineSlice* background) {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(size);
    m_background.reset(background);
    if (m_background) {
        m_background->setAnchorPoint({0, 0});
        m_background->setPosition(0, 0);
        m_background->setContentSize(size);
        addChild(m_background);
    }
    // The clip is inset by 5 on the left and right: a box 200 wide shows text from x = 5 to 195.
    auto clip = ClipRect::create(Rect(kPadding / 2, 0, size.width - kPadding, size.height));
    addChild(clip);
    m_label = Label::createWithFont("", "", size.height * 0.6f);
    m_label->setAnchorPoint({0, 0.5f});
    m_label->setPosition(kPadding, size.height / 2);
    clip->addChild(m_label);
    m_caret = ColorLayer::create({255, 255, 255, 255}, 2, size.height * 0.6f);
    m_caret->setVisible(false);
    clip->addChild(m_caret);

    m_touch = TouchListener::create();
    m_touch->setSwallowTouches(true);
    m_touch->onTouchBegan = [this](const Touch& t) {
        const bool inside = isShownInTree(this) && containsWorldPoint(this, t.getLocation());
        // A touch elsewhere ends editing, but returning false leaves that touch unclaimed.
        if (!inside && m_editing) closeKeyboard();
        return inside;
    };
    m_touch->onTouchEnded = [this](const Touch& t) {
        // The release must also be inside, so dragging off the box before letting go does not open
        // it.
        if (containsWorldPoint(this, t.getLocation())) openKeyboard();
    };
    m_keys = KeyListener::create();
    m_keys->onKeyPressed = [this](KeyCode k) {
        if (!m_editing) return;
        if (k == KeyCode::Backspace) deleteBackward();
        if (k == KeyCode::Enter) {
            if (m_mode == EditBoxInputMode::SingleLine) closeKeyboard();
            else insertText("\n");
        }
    };
    addListener(m_touch);
    addListener(m_keys);
    // Needs the label and the caret, so it comes after both are created.
    refresh();
    return true;
}

std::string EditBox::limited(std::string text) const {
    // The sign is tested before the cast, as a negative limit would turn into a huge unsigned
    // number.
    if (m_maxLength > 0 && utf8Length(text) > static_cast<size_t>(m_maxLength)) {
        return utf8Prefix(text, static_cast<size_t>(m_maxLength));
    }
    return text;
}

void EditBox::setText(const std::string& text) {
    m_text = limited(text);
    refresh();
}

void EditBox::setPlaceHolder(const std::string& text) {
    m_placeholder = text;
    refresh();
}

void EditBox::setFont(const std::string& fontName, float size) {
    m_label->setFontName(fontName);
    m_label->setFontSize(size);
    m_caret->setContentSize(Size(2, size));
    refresh();
}

void EditBox::setFontColor(Rgb c) {
    m_fontColor = c;
    refresh();
}

void EditBox::setPlaceholderFontColor(Rgb c) {
    m_placeholderColor = c;
    refresh();
}

void EditBox::setMaxLength(int characters) {
    m_maxLength = characters;
    // Text already in the box is cut to the new limit as well, without a notice to the watcher.
    m_text = limited(m_text);
    refresh();
}

void EditBox::refresh() {
    // The placeholder goes away as soon as editing starts, even before anything is typed.
    const bool showPlaceholder = m_text.empty() && !m_editing;
    m_label->setString(showPlaceholder ? m_placeholder : m_text);
    m_label->setColor(showPlaceholder ? m_placeholderColor : m_fontColor);
    // With no text the label may be showing the placeholder, whose width must not push the caret
    // along.
    const float textWidth = m_text.empty() ? 0 : m_label->getContentSize().width;
    const Size box = getContentSize();
    // Long text keeps its end in view, where typing happens.
    const float shift = std::max(0.0f, kPadding + textWidth + 4 - box.width);
    m_label->setPositionX(kPadding - shift);
    m_caret->setPosition(kPadding - shift + textWidth + 1, (box.height - m_caret->getContentSize().height) / 2);
}

void EditBox::changeText(std::string text) {
    text = limited(std::move(text));
    // Typing at the maximum length yields the same text after the cut, so the watcher hears
    // nothing.
    if (text == m_text) return;
    m_text = std::move(text);
    refresh();
    if (m_watcher) m_watcher->onTextChanged(this, m_text);
}

void EditBox::insertText(std::string_view utf8) {
    if (!m_editing) return;
    std::string add;
    for (char c : utf8) {
        // The unsigned cast matters: bytes of multi-byte characters are 0x80 and up, and as signed
        // chars they would be dropped as controls. In a single-line box "a\tb\n" adds "ab".
        const bool control = static_cast<unsigned char>(c) < 0x20 && c != '\n';
        if (control || (c == '\n' && m_mode == EditBoxInputMode::SingleLine)) continue;
        add += c;
    }
    if (!add.empty()) changeText(m_text + add);
}

void EditBox::deleteBackward() {
    if (!m_editing || m_text.empty()) return;
    // Counts code points, so a character of several bytes is removed whole.
    changeText(utf8Prefix(m_text, utf8Length(m_text) - 1));
}

void EditBox::openKeyboard() {
    if (m_editing) return;
    // The other box closes first, so its watcher hears the end of editing before this one hears
    // the beginning, and its blur comes before the new focus.
    if (auto* other = dynamic_cast<EditBox*>(TextInput::focused())) other->closeKeyboard();
    m_editing = true;
    TextInput::focus(this);
    m_caret->setVisible(true);
    schedule([this](float) { m_caret->setVisible(!m_caret->isVisible()); }, kCaretBlinkSeconds, kCaretTimer);
    refresh();
    if (m_watcher) m_watcher->onEditBegin(this);
}

void EditBox::closeKeyboard() {
    if (!m_editing) return;
    // Cleared before the notices, so a watcher that calls closeKeyboard again returns at once.
    m_editing = false;
    TextInput::blur(this);
    unschedule(kCaretTimer);
    m_caret->setVisible(false);
    refresh();
    RefPtr<EditBox> self(this);  // a notice may remove the box
    if (m_watcher) m_watcher->onEditEnd(this);
    // The watcher is tested again because onEditEnd may have cleared it.
    if (m_watcher) m_watcher->onReturn(this);
}

void EditBox::onExit() {
    // Leaving the screen ends editing quietly: the screen is going away.
    if (m_editing) {
        // Repeats the steps of closeKeyboard instead of calling it, since that would send
        // onEditEnd and onReturn.
        m_editing = false;
        TextInput::blur(this);
        unschedule(kCaretTimer);
        m_caret->setVisible(false);
        refresh();
    }
    Node::onExit();
}

}  // namespace eng
