// reefshot: the game in a window, or headless from a script.
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "app/launch.h"
#include "app/script_commands.h"
#include "app/screen_browser.h"
#include "engine/platform/headless_runner.h"
#include "engine/platform/session_tape.h"
#include "engine/platform/window_host.h"
#include "engine/platform/window_screenshot.h"

// The exit status is 2 for a command line that does not parse, 1 when preparation or the session
// tape's finish fails, otherwise what the run returned. Help, version and the screen list answer
// and leave before any preparation.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    std::optional<LaunchOptions> options = parseLaunchOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "reefshot: %s\n%s", error.c_str(), launchUsage());
        return 2;
    }
    if (options->help) {
        std::printf("%s%s", launchUsage(), launchHelp());
        return 0;
    }
    if (options->version) {
        std::printf("reefshot %s\n", gameVersion());
        return 0;
    }
    if (options->listScreens) {
        std::printf("Screens (reefshot --screen NAME [ARG...]):\n%s", gameScreens().listing().c_str());
        return 0;
    }
    // A window's recording needs a seed it can write down; headless runs have one already.
    if (!options->recordPath.empty() && !options->headless && !options->seedGiven) {
        // Setting seedGiven as well matters: the window branch below passes the seed on only when
        // that flag is set.
        options->seed = std::random_device{}();
        options->seedGiven = true;
    }
    GameApp::Hooks hooks;
    if (!prepareProcess(*options, hooks, error)) {
        std::fprintf(stderr, "reefshot: %s\n", error.c_str());
        return 1;
    }
    // The hooks are moved into the app, so prepareProcess has to fill them before this line and
    // nothing may read them after it.
    GameApp app(std::move(hooks));

    if (options->headless) {
        eng::HeadlessOptions run;
        run.scriptPath = options->scriptPath;
        // A replay runs on the seed its tape holds, whatever seed the options carry.
        run.seed = options->replayPath.empty() ? options->seed : eng::SessionTape::instance().seed();
        eng::addWindowParts(run);  // screenshot FILE and the text feed
        addGameScriptCommands(run);
        run.commands.merge(entryCommands(*options));
        int status = eng::runHeadless(run, app);
        // A tape that fails to finish turns a status of 0 into 1, but a run that already failed
        // keeps its own status.
        if (!finishSessionTape(error)) {
            std::fprintf(stderr, "reefshot: %s\n", error.c_str());
            if (status == 0) status = 1;
        }
        return status;
    }
    eng::WindowOptions window;
    window.title = GameApp::kViewTitle;
    // Without a given seed, the window options keep their default.
    if (options->seedGiven) window.seed = options->seed;
    int status = eng::runWindow(window, app);
    if (!finishSessionTape(error)) {
        std::fprintf(stderr, "reefshot: %s\n", error.c_str());
        if (status == 0) status = 1;
    }
    return status;
}
