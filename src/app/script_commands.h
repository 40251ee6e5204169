#pragma once
// Headless script lines of the game, for runs against a real server whose answers take real
// time while a headless frame takes next to none:
//
//   await-room [SECONDS]     run frames until the fishing scene plays (its loop runs);
//                            fails after SECONDS of real time (default 30)
//   await-credits [SECONDS]  run frames until the player has no bullet in flight and every
//                            catch reported as caught has been credited, or SECONDS of real
//                            time have passed (default 5); never fails (a report sent as the
//                            connection died is lost)
//   await-file PATH [SECONDS]  write PATH.waiting, then wait without running frames until
//                            PATH exists (another process says go); fails after SECONDS
//                            (default 60)
//   await-screen NAME [SECONDS]  run frames until the screen NAME runs (logo, title,
//                            profile, hall, loading, room); fails after SECONDS of real time (default 30)
//   real-pace on|off         the await lines step their frames at 60 a second of real time
//                            (as a window would) rather than as fast as the servers allow;
//                            each await line logs the real time it took
//   run-real SECONDS         run frames at the real pace of 1/60 s each for SECONDS, so that a
//                            real server can answer whatever screen runs
//   show-catch KIND [X Y]    a fish of KIND (0..46) standing at (X, Y) (the middle of the
//                            screen by default) is caught by the player at the current
//                            multiplier, with every effect of a catch; nothing is reported
//                            or credited (for looking at the effects)

#include "engine/platform/headless_runner.h"

void addGameScriptCommands(eng::HeadlessOptions& options);
