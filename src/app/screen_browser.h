#pragma once
// The screen browser of reefshot: one screen or dialog opened alone, by name, over a plain
// backdrop (reefshot --screen NAME [ARG...], --screen list). Every module of the game adds
// its entries here through one register call (hall/hall_screens.h, app_screens.h).
//
// Before an entry is built the browser sets up a small default state, keeping whatever the
// writable directory already holds: a profile in the key-value store, coins, diamonds and a
// level in the save files, and hall room 1 loaded (its sheets and animations, the hall's
// sheets) as the current room. Entries marked ownState (the aquarium, the gallery) set up
// their own.

#include <string>

#include "engine/platform/screen_registry.h"

// Every entry of the game, registered on the first call.
eng::ScreenRegistry& gameScreens();

// The default state described above.
void applyBrowserState();

// The scene of entry `name` with `args` (checked with ScreenRegistry::checkArgs first);
// null when there is no such entry or it cannot be built.
eng::RefPtr<eng::Scene> openScreen(const std::string& name, const eng::ScreenArgs& args);
