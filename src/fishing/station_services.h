#pragma once
// What the cannon station asks of the screens around it: the hint bubble, the message
// dialog, the multiplier unlock screen and the level dialog. The application installs the
// real dialogs at start (install); each has a plain stand-in until then, so the station
// also runs in tests and tools on its own.
//
// One place to switch: the station opens its dialogs only through these functions.

#include <functional>
#include <string>

#include "engine/base/types.h"
#include "engine/scene/node.h"

namespace station_services {

struct Services {
    // A message dialog with `text` ('#' separates lines) added to `parent` at `z`;
    // stand-in: a hint bubble in the middle of the screen for 2 s.
    std::function<void(eng::Node* parent, const std::string& text, int z)> showMessage;
    // The multiplier unlock screen over `scene` at z 1101; stand-in: a log line.
    std::function<void(eng::Node* scene)> openUnlockScreen;
    // The level dialog (mode 2: level-up with the diamond reward as `third`; mode 1: new
    // multiplier with its value as `third`) at (0, 0) on `parent`; stand-in: a log line.
    std::function<void(eng::Node* parent, int mode, int level, int coins, int third)> showLevelDialog;
};

// Replaces the services; empty members keep their stand-ins.
void install(Services services);
// Back to the stand-ins (tests).
void reset();

void showMessage(eng::Node* parent, const std::string& text, int z);
void openUnlockScreen(eng::Node* scene);
void showLevelDialog(eng::Node* parent, int mode, int level, int coins, int third);

// The hint bubble: `title` over `text` on "tishikq.png", mirrored by `style` (1 as drawn,
// 2 flipped vertically, 3 horizontally, 4 both) so that its pointer faces the thing it is
// about. It hides after `halfSeconds` half-seconds; a kept hint then stays, hidden, for
// showTipAgain, the others remove themselves. The caller positions and adds it.
eng::RefPtr<eng::Node> makeTip(int style, const std::string& title, const std::string& text, int halfSeconds,
                               bool keep);
// Shows a kept hint again for 1.5 s.
void showTipAgain(eng::Node* tip);

}  // namespace station_services
