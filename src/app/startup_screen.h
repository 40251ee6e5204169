#pragma once
// The first scene until the start-up sequence with the servers is built: the logo over the
// water colour, nothing else. It swallows no input and leads nowhere.

#include "engine/scene/scene.h"

eng::RefPtr<eng::Scene> createStartupScreen();
