#pragma once
// The match module's entries of the screen browser: the matchmaking screen and the result
// panels of a match.

#include "engine/platform/screen_registry.h"

void registerMatchScreens(eng::ScreenRegistry& registry);
