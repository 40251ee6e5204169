#pragma once
// What main() does before it hands the application to a host: reads the command line,
// points the file utilities at the resources and the writable directory, loads the
// settings, and wires the network, the host bridge, the analytics service and the sound
// backend into the GameApp hooks. Headless and window runs go through the same steps.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "engine/platform/headless_script.h"

struct LaunchOptions {
    bool help = false;     // --help: print the options and stop
    bool version = false;  // --version: print the version and stop
    bool headless = false;
    // The screen browser: --screen NAME [ARG...] (also --aquarium ROOM and --gallery);
    // empty runs the game from its start-up screen.
    std::string screen;
    std::vector<std::string> screenArgs;
    bool listScreens = false;  // --screen list: print the names and stop
    std::string scriptPath;
    uint32_t seed = 0;
    bool seedGiven = false;
    std::string writableDir;   // empty: the default of FileUtils
    std::string resourcesDir;  // empty: found at run time (app/resource_location.h)
    std::string settingsPath;  // empty: "settings.plist" in the writable directory
    std::string recordPath;    // --record FILE: the session goes on a tape written there
    std::string replayPath;    // --replay FILE: a headless run plays that tape back
};

// Parses argv. On a bad command line returns nothing and puts the reason in `error`.
std::optional<LaunchOptions> parseLaunchOptions(const std::vector<std::string>& args,
                                                std::string& error);

// The usage text printed for a bad command line.
const char* launchUsage();
// What --help prints after the usage.
const char* launchHelp();
// The game's version, as --version prints it.
const char* gameVersion();

// Ends a recording (writes its file) or a replay (reports whether it kept to the tape);
// false with the reason in `error`.
bool finishSessionTape(std::string& error);

// The script lines the chosen developer entry adds to a headless run (none for the game).
eng::CommandTable entryCommands(const LaunchOptions& options);

// Sets up the process for a run (directories, settings, network, host, sound) and returns
// the hooks the application object needs. False when no resources are found or the writable
// directory cannot be made.
bool prepareProcess(const LaunchOptions& options, GameApp::Hooks& hooks, std::string& error);
