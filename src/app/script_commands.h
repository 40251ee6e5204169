#pragma once
// Headless script lines of the game, for runs against a real server whose answers take real
// time while a headless frame takes next to none:
//
//   await-room [SECONDS]     run frames until the fishing scene plays (its loop runs);
//                            fails after SECONDS of real time (default 30)
//   await-credits [SECONDS]  run frames until every catch reported as caught has been
//                            credited, or SECONDS of real time have passed (default 5);
//                            never fails (a report sent as the connection died is lost)
//   await-file PATH [SECONDS]  write PATH.waiting, then wait without running frames until
//                            PATH exists (another process says go); fails after SECONDS
//                            (default 60)

#include "engine/platform/headless_runner.h"

void addGameScriptCommands(eng::HeadlessOptions& options);
