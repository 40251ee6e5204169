#pragma once
// A message dialog that asks the player to choose: the common message dialog (Gongxi of
// kind 99, text only) with a row of labelled buttons under the text. The start-up screen
// uses it when the server cannot be reached or does not answer.

#include <functional>
#include <string>
#include <vector>

#include "hall/gongxi.h"

struct DialogChoice {
    std::string text;               // the button's label
    std::function<void()> onChoose; // runs after the dialog has been removed
};

// The dialog with `text` ('#' starts a new line) and one button per choice, left to right.
// Each button plays the click. Needs the common dialog sheet ("common/commons1.plist").
eng::RefPtr<Gongxi> createChoiceDialog(const std::string& text, std::vector<DialogChoice> choices);
