#pragma once
// The application's own entries of the screen browser: the developer aquarium, the rooms
// and matches played against the server, and the renderer's widget gallery.

#include <string>

#include "engine/platform/screen_registry.h"

// A match tier word: "1" to "4", or "relief" (kReliefMatch). False for anything else.
bool matchTier(const std::string& word, int& tier);

void registerAppScreens(eng::ScreenRegistry& registry);
