/*
 * Translates between key codes and names through one table, so both directions agree. Each lookup
 * scans it from the top, and names must match exactly, including case.
 */
#include "engine/event/key_code.h"

#include <array>
#include <utility>

namespace eng {
namespace {

// A new KeyCode needs a row here and a larger count; without one its name comes out as "?".
constexpr std::array<std::pair<KeyCode, std::string_view>, 15> kNames{{
    {KeyCode::Back, "back"},
    {KeyCode::Menu, "menu"},
    {KeyCode::Enter, "enter"},
    {KeyCode::Space, "space"},
    {KeyCode::Backspace, "backspace"},
    {KeyCode::Delete, "delete"},
    {KeyCode::Tab, "tab"},
    {KeyCode::Left, "left"},
    {KeyCode::Right, "right"},
    {KeyCode::Up, "up"},
    {KeyCode::Down, "down"},
    {KeyCode::Home, "home"},
    {KeyCode::End, "end"},
    {KeyCode::PageUp, "pageup"},
    {KeyCode::PageDown, "pagedown"},
}};

}  // namespace

std::optional<KeyCode> keyCodeFromName(std::string_view name) {
    for (const auto& [code, n] : kNames)
        if (n == name) return code;
    return std::nullopt;
}

std::string_view keyCodeName(KeyCode code) {
    for (const auto& [c, n] : kNames)
        if (c == code) return n;
    return "?";
}

}  // namespace eng
