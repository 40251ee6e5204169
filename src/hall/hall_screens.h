#pragma once
// The hall's entries of the screen browser: every dialog and window of the hall registers
// here, so that it can be opened alone (reefshot --screen NAME [ARG...]).

#include "engine/platform/screen_registry.h"

void registerHallScreens(eng::ScreenRegistry& registry);
