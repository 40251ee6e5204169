#pragma once
// The start-up: its picture (the logo over the water colour) and the steps that the
// start-up screen and the developer entries which log in by themselves share: learning the
// server addresses over HTTP (HallLogin, hall_login.h, does the hall exchange).

#include "engine/scene/node.h"
#include "engine/scene/scene.h"

// The first scene until the start-up sequence with the servers is built: the logo over the
// water colour, nothing else. It swallows no input and leads nowhere.
eng::RefPtr<eng::Scene> createStartupScreen();

// The start-up picture, added to `parent` at z 0 to 2.
void addStartupBackdrop(eng::Ptr<eng::Node> parent);

// The address request on the server of the settings; on a completed transfer the four
// addresses (LogoState::gHIpStr, ...) hold what the answer gave. False (logged) when the
// transfer failed.
bool learnServerAddresses();
