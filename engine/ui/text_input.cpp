/*
 * Keeps one process-wide, non-owning pointer to the receiver of typed text and forwards text to
 * it.
 */
#include "engine/ui/text_input.h"

namespace eng {
namespace {

TextInputReceiver* g_focused = nullptr;

}  // namespace

void TextInput::focus(TextInputReceiver* r) { g_focused = r; }

void TextInput::blur(TextInputReceiver* r) {
    // A late blur from a former receiver must not take the focus from its successor.
    if (g_focused == r) g_focused = nullptr;
}

TextInputReceiver* TextInput::focused() { return g_focused; }

bool TextInput::insertText(std::string_view utf8) {
    if (!g_focused) return false;
    g_focused->insertText(utf8);
    return true;
}

}  // namespace eng
