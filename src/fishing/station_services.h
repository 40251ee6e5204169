#pragma once
// What the cannon station asks of the screens around it: the hint bubble, the message
// dialog and the multiplier unlock window (the hall's), and the level dialog, which lives
// above the fishing scene and which the application installs at start (install); until
// then it has a plain stand-in that logs, so the station also runs in tests and tools on
// its own. Tests may install their own unlock window to watch it open.
//
// One place to switch: the station opens its dialogs only through these functions.

#include <functional>
#include <string>

#include "engine/base/types.h"
#include "engine/scene/node.h"

namespace station_services {

struct Services {
    // The multiplier unlock screen over `scene` at z 1101 (by default the hall's window).
    std::function<void(eng::Node* scene)> openUnlockScreen;
    // The level dialog (mode 2: level-up with the diamond reward as `third`; mode 1: new
    // multiplier with its value as `third`) at (0, 0) on `parent`.
    std::function<void(eng::Node* parent, int mode, int level, int coins, int third)> showLevelDialog;
};

// Replaces the services; empty members keep their stand-ins.
void install(Services services);
// Back to the stand-ins (tests).
void reset();

// The message dialog (Gongxi of kind 1) with `text` ('#' separates lines), added to
// `parent` at `z`.
void showMessage(eng::Node* parent, const std::string& text, int z);
void openUnlockScreen(eng::Node* scene);
void showLevelDialog(eng::Node* parent, int mode, int level, int coins, int third);

// The hint bubble (TiShi): `title` over `text`, mirrored by `style` so that its pointer
// faces the thing it is about; it hides after `halfSeconds` half-seconds, and a kept hint
// then stays, hidden, for showTipAgain. The caller positions and adds it.
eng::RefPtr<eng::Node> makeTip(int style, const std::string& title, const std::string& text, int halfSeconds,
                               bool keep);
// Shows a kept hint again for 1.5 s.
void showTipAgain(eng::Node* tip);

}  // namespace station_services
