#pragma once
// Every action, for screens that use many of them.

#include "engine/action/action.h"
#include "engine/action/action_manager.h"
#include "engine/action/animate.h"
#include "engine/action/composite_actions.h"
#include "engine/action/ease_actions.h"
#include "engine/action/instant_actions.h"
#include "engine/action/timed_actions.h"
