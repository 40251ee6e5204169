#pragma once
// LogoLayer: the start-up screen. The server addresses it learns are in its holder,
// LogoState; the screen itself arrives with the start-up sequence.

#include "state/logo_state.h"

class LogoLayer : public LogoState {};
