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
// The hall with the matchmaking screen of `tier` (1 to 4, or kReliefMatch) over it, as the
// hall's sign-up or relief button opens it; its entry goes on to matchScene.
eng::RefPtr<eng::Scene> matchmakingOverHall(int tier);
// The loading screen of the match of `tier` (1 to 4, or kReliefMatch), which opens the
// fishing scene playing the match.
eng::RefPtr<eng::Scene> matchScene(int tier);
