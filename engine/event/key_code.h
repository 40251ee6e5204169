#pragma once
// Keys the engine passes to key listeners. The back key is the one the game uses; the
// desktop host maps Escape to it.

#include <optional>
#include <string_view>

namespace eng {

enum class KeyCode {
    Back,
    Menu,
    Enter,
    Space,
    Backspace,
    Delete,
    Tab,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    PageUp,
    PageDown,
};

// Lower-case names ("back", "enter", "pageup"...), as scripts write them.
std::optional<KeyCode> keyCodeFromName(std::string_view name);
std::string_view keyCodeName(KeyCode code);

}  // namespace eng
