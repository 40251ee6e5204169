#pragma once
// One reset for every process-wide static of the game, so that tests start from the
// values a fresh process has and never depend on the order they run in.

void resetGameStatics();
