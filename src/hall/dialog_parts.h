#pragma once
// The pieces every common dialog is built from: the pop-in and pop-out, the dim backdrop,
// the touch blocker, the frame buttons, and the split of a text into its '#' lines.

#include <string>
#include <vector>

#include "engine/base/types.h"
#include "engine/ui/color_layer.h"
#include "engine/ui/menu.h"
#include "engine/ui/menu_item.h"

namespace dialog {

// Pop-in: from scale 0.1 up to 1.05 in 0.2 s, then to 1.0 in 0.1 s.
void popIn(eng::Node* node);
// Pop-out: up to 1.05 in 0.1 s, down to 0.1 in 0.2 s, then off its parent. A pop-in still
// running is stopped first, so the two never pull the scale both ways.
void popOut(eng::Node* node);
inline constexpr float kPopOutSeconds = 0.3f;

// Black, 1024 x 768, with `alpha`, at the origin, scaled by `scale` (2 covers any height).
eng::RefPtr<eng::ColorLayer> dimLayer(uint8_t alpha, float scale = 1);

// A listener on `node` that claims every touch and keeps it from everything below.
void swallowTouches(eng::Node* node);

// A button of two sprite frames (normal, pressed) at `at`, alone in a menu at 0,0; the menu
// is returned, the button through `item` when asked.
eng::RefPtr<eng::Menu> frameButton(const std::string& normal, const std::string& pressed, eng::Vec2 at,
                                   eng::MenuItem::Callback onPress, eng::MenuItem** item = nullptr);

// Narrows `node` (a label) to at most `width` design units, keeping its proportions; a node
// that fits is left at its size. A text longer than its place stays whole and readable.
void fitWidth(eng::Node* node, float width);

// The pieces of `text` between its '#' characters, in order: n '#' give n + 1 pieces,
// empty ones kept (an empty text is one empty piece).
std::vector<std::string> splitLines(const std::string& text);

}  // namespace dialog
