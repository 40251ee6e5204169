#pragma once
// What the headless runner borrows from the window: its picture and its keyboard.
//   screenshot FILE   writes the frame the window would show now as a PNG of
//                     1024 x visible height (the same pixels the window shows at 1024 wide)
//   text "..."        goes to the focused edit box

#include <string>

#include "engine/platform/headless_runner.h"

namespace eng {

ScriptCommand screenshotCommand();
// Adds the screenshot command and the text sink to `options` (keeps a sink already set).
void addWindowParts(HeadlessOptions& options);

}  // namespace eng
