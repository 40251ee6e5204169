#pragma once
// The application's own entries of the screen browser: the developer aquarium and the
// renderer's widget gallery.

#include "engine/platform/screen_registry.h"

void registerAppScreens(eng::ScreenRegistry& registry);
