#pragma once
// The ways from one screen of the game to the next, in one place: each builds the screen
// with what it needs loaded. Null (logged) when the screen cannot be built.

#include "engine/scene/scene.h"

// The hall.
eng::RefPtr<eng::Scene> hallScene();
// The player-profile screen of the first visit; it leads to the hall.
eng::RefPtr<eng::Scene> profileScene();
// The loading screen of hall room `hallRoom` (1 to 12), which opens the fishing scene.
eng::RefPtr<eng::Scene> roomScene(int hallRoom);
