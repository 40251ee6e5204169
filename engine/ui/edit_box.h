#pragma once
// EditBox: a box of one line (or several) of typed text with a placeholder shown while it is
// empty. A tap on the box starts editing: typed text (TextInput, fed by the host) goes in at
// the end, Backspace takes the last character away. Editing ends with Enter (single-line
// boxes), a touch outside the box, or closeKeyboard(); the watcher then hears
// onEditEnd and onReturn, the return notice, in that order.
//
// The maximum length counts characters (UTF-8 code points), not bytes; text beyond it is cut
// off, whether typed or set. The anchor starts at the centre.

#include <string>
#include <string_view>

#include "engine/event/event_listener.h"
#include "engine/scene/node.h"
#include "engine/ui/label.h"
#include "engine/ui/color_layer.h"
#include "engine/ui/nine_slice.h"
#include "engine/ui/text_input.h"

namespace eng {

class EditBox;

enum class EditBoxInputMode { Any, SingleLine };

class EditBoxWatcher {
public:
    virtual ~EditBoxWatcher() = default;
    virtual void onEditBegin(EditBox* box) {}
    virtual void onEditEnd(EditBox* box) {}
    virtual void onTextChanged(EditBox* box, const std::string& text) {}
    // Editing is over; the text is what the player entered.
    virtual void onReturn(EditBox* box) = 0;
};

class EditBox : public Node, public TextInputReceiver {
public:
    // What the keyboard's return key says; the game only ever needs "done".
    enum class ReturnKey { Default, Done };

    // `background` (may be null) is stretched to the box.
    static RefPtr<EditBox> create(Size size, NineSlice* background = nullptr);
    static RefPtr<EditBox> create(Size size, const std::string& backgroundFile);
    ~EditBox() override;

    // Cut to the maximum length; no notice is sent.
    void setText(const std::string& text);
    const std::string& getText() const { return m_text; }
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return m_placeholder; }
    void setFont(const std::string& fontName, float size);
    void setFontColor(Rgb c);
    void setPlaceholderFontColor(Rgb c);
    // 0 or less: no limit.
    void setMaxLength(int characters);
    int getMaxLength() const { return m_maxLength; }
    void setInputMode(EditBoxInputMode m) { m_mode = m; }
    EditBoxInputMode getInputMode() const { return m_mode; }
    void setReturnKey(ReturnKey k) { m_returnKey = k; }
    ReturnKey getReturnKey() const { return m_returnKey; }
    // Observer: the watcher must outlive the box or be cleared first.
    void setWatcher(EditBoxWatcher* d) { m_watcher = d; }
    EditBoxWatcher* getWatcher() const { return m_watcher; }

    // As a tap on the box / as the end of editing (with the notices).
    void openKeyboard();
    void closeKeyboard();
    bool isEditing() const { return m_editing; }

    // TextInputReceiver: typed text arrives here while editing.
    void insertText(std::string_view utf8) override;
    void deleteBackward();

    void onExit() override;

protected:
    EditBox() = default;

private:
    bool initBox(Size size, NineSlice* background);
    void changeText(std::string text);
    void refresh();
    std::string limited(std::string text) const;

    RefPtr<NineSlice> m_background;
    RefPtr<Label> m_label;
    RefPtr<ColorLayer> m_caret;
    RefPtr<TouchListener> m_touch;
    RefPtr<KeyListener> m_keys;
    EditBoxWatcher* m_watcher = nullptr;
    std::string m_text, m_placeholder;
    Rgb m_fontColor{255, 255, 255}, m_placeholderColor{170, 170, 170};
    int m_maxLength = 0;
    EditBoxInputMode m_mode = EditBoxInputMode::SingleLine;
    ReturnKey m_returnKey = ReturnKey::Default;
    bool m_editing = false;
};

// UTF-8 helpers: the number of code points, and the text cut to its first `n` code points.
size_t utf8Length(std::string_view s);
std::string utf8Prefix(std::string_view s, size_t n);

}  // namespace eng
