#pragma once
// Typed text on its way to the focused edit box. Hosts feed it: the window with its
// keyboard's text, the headless runner with the script's `text` lines. At most one receiver
// has the focus; text with no receiver is refused. Main thread only.

#include <string_view>

namespace eng {

class TextInputReceiver {
public:
    virtual ~TextInputReceiver() = default;
    virtual void insertText(std::string_view utf8) = 0;
};

class TextInput {
public:
    // Gives `r` the focus (null: nobody). A receiver must take its focus back (blur) before
    // it dies.
    static void focus(TextInputReceiver* r);
    // Drops the focus if `r` has it.
    static void blur(TextInputReceiver* r);
    static TextInputReceiver* focused();
    // Hands text to the focused receiver; false when nobody has the focus.
    static bool insertText(std::string_view utf8);
};

}  // namespace eng
