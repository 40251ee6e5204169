/*
 * Adds the game's own commands to the headless script runner. Each factory returns a command made
 * of argument limits, a usage text, a `check` for the arguments and a `run` for the work; `run`
 * unwraps parsed numbers and names without testing them, so it relies on `check` having accepted
 * the same line. Most waits go through runUntil, which steps frames and asks a condition again
 * after each one, within a bound of real time. The conditions look up the running scene afresh
 * every time, because stepping a frame can replace it.
 */
#include "app/script_commands.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "app/game_begin.h"
#include "app/load_res.h"
#include "app/logo_layer.h"
#include "hall/game_hall_layer.h"
#include "hall/init_player.h"
#include "hall/lv_up.h"
#include "hall/mission_suc.h"
#include "engine/base/log.h"
#include "engine/scene/conductor.h"
#include "fishing/game_scene.h"
#include "match/match_game.h"
#include "net/connections.h"

namespace {

using Clock = std::chrono::steady_clock;

// Looks at the scene's direct children only. The pointer is borrowed from the scene, so fetch it
// again after stepping frames rather than keeping it.
GameScene* runningGameScene() {
    eng::Scene* scene = eng::Conductor::instance().getRunningScene();
    if (!scene) return nullptr;
    for (const auto& child : scene->getChildren())
        if (auto* g = dynamic_cast<GameScene*>(child.get())) return g;
    return nullptr;
}

// Unwraps the parsed number directly, so the argument must have passed checkSeconds; the fallback
// serves only a line that leaves it out.
double secondsArg(const eng::ScriptLine& line, size_t index, double fallback) {
    return line.args.size() > index ? *eng::parseNumber(line.args[index]) : fallback;
}

// An empty result means accepted. A missing argument is accepted because SECONDS is optional,
// while "0" and "abc" are both refused.
std::string checkSeconds(const std::vector<std::string>& args, size_t index) {
    if (args.size() <= index) return "";
    const auto v = eng::parseNumber(args[index]);
    return v && *v > 0 ? "" : "SECONDS must be a number above 0";
}

// real-pace on: the await lines step their frames at 60 a second of real time, as a window
// does, so that real times measured across them are a player's.
bool realPace = false;

// Runs frames until `done` or the real-time bound; true when done. `what` names the wait in
// the log line that says how long it took.
template <class Done>
bool runUntil(eng::HeadlessRunner& r, double seconds, Done done, const std::string& what = "") {
    // `done` is asked before the first frame, so a condition that already holds costs no frame. It
    // is also asked ahead of the deadline, so a condition met by the last frame counts even if
    // that frame ran late. A runner that has finished ends the wait as a failure.
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::duration<double>(seconds);
    for (int64_t frame = 1; !done(); ++frame) {
        if (r.finished() || Clock::now() > deadline) return false;
        r.stepFrames(1);
        if (realPace) {
            // Each wake-up time is counted from the start, not from the previous frame: frame 60
            // is due one second in. After a slow frame the next sleeps are shorter or absent until
            // the pace is caught up.
            std::this_thread::sleep_until(start + std::chrono::duration<double>(static_cast<double>(frame) / 60));
        } else {
            // Leave the servers a moment: a frame here takes microseconds.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    if (!what.empty())
        eng::log("await: %s after %.3f s of real time", what.c_str(),
                 std::chrono::duration<double>(Clock::now() - start).count());
    return true;
}

eng::ScriptCommand awaitRoom() {
    eng::ScriptCommand c;
    c.maxArgs = 1;
    c.usage = "await-room [SECONDS]";
    c.check = [](const std::vector<std::string>& a) { return checkSeconds(a, 0); };
    c.run = [](eng::HeadlessRunner& r, const eng::ScriptLine& line, std::string& error) {
        // The scene being there is not enough; its loop must run too, so that the next script line
        // meets a room in play.
        if (runUntil(r, secondsArg(line, 0, 30), [] {
                GameScene* g = runningGameScene();
                return g && g->isLoopRunning();
            }, "the fishing scene plays"))
            return true;
        error = "the fishing scene did not open";
        return false;
    };
    return c;
}

// Waits until nothing is left that could still change the credits: no bullet counted, no credit
// pending, no bytes waiting to be sent. Running out of time is logged and the script goes on,
// unlike await-room, which fails.
eng::ScriptCommand awaitCredits() {
    eng::ScriptCommand c;
    c.maxArgs = 1;
    c.usage = "await-credits [SECONDS]";
    c.check = [](const std::vector<std::string>& a) { return checkSeconds(a, 0); };
    c.run = [](eng::HeadlessRunner& r, const eng::ScriptLine& line, std::string&) {
        const bool settled = runUntil(r, secondsArg(line, 0, 5), [] {
            GameScene* g = runningGameScene();
            // Without a fishing scene no bullet counts as flying, but the pending credits and the
            // socket are still waited for.
            const bool flying = g && g->getStation()->getWeapon()->getBulletCount(4) > 0;
            return !flying && GameSceneState::books.pendingCredits == 0 && net::gameSocket().PendingSendBytes() == 0;
        });
        if (!settled)
            eng::log("await-credits: %d credits still pending after the time given", GameSceneState::books.pendingCredits);
        return true;
    };
    return c;
}

eng::ScriptCommand awaitMatchEnd() {
    eng::ScriptCommand c;
    c.maxArgs = 1;
    c.usage = "await-match-end [SECONDS]";
    c.check = [](const std::vector<std::string>& a) { return checkSeconds(a, 0); };
    c.run = [](eng::HeadlessRunner& r, const eng::ScriptLine& line, std::string& error) {
        // Null both when no fishing scene runs and when its match is not a MatchGame. Called anew
        // at each poll, as the scene may close while frames are stepped.
        auto match = [] {
            GameScene* g = runningGameScene();
            return g ? dynamic_cast<MatchGame*>(g->getMatch()) : nullptr;
        };
        // Fails at once rather than after the full time when there is no match to wait for.
        if (!match()) {
            error = "no match is being played";
            return false;
        }
        // A rank the table rewards with nothing is not paid: nothing to wait for once it is sent.
        const bool paid = runUntil(r, secondsArg(line, 0, 60), [&] {
            MatchGame* m = match();
            // Unsent bytes hold the wait back even for a rank without reward, so the result has
            // left before the script goes on.
            if (!m || m->getEnds() == 0 || net::gameSocket().PendingSendBytes() > 0) return false;
            const MatchReward shown = m->getShownReward();
            return m->isRewardConfirmed() || (shown.coins == 0 && shown.diamonds == 0);
        });
        // Two outcomes are told apart when the wait falls short: a match that has not ended, or is
        // gone, fails the line, while one that ended without a confirmed reward is only logged and
        // the script continues.
        if (!paid) {
            MatchGame* m = match();
            if (!m || m->getEnds() == 0) {
                error = "the match did not end in time";
                return false;
            }
            eng::log("await-match-end: no reward paid for rank %d in the time given", m->getFinalRank());
        }
        return true;
    };
    return c;
}

eng::ScriptCommand matchOver() {
    eng::ScriptCommand c;
    c.minArgs = c.maxArgs = 1;
    c.usage = "match-over RANK";
    c.check = [](const std::vector<std::string>& a) -> std::string {
        const auto rank = eng::parseCount(a[0]);
        return rank && *rank >= 1 ? "" : "RANK is a rank from 1 on";
    };
    c.run = [](eng::HeadlessRunner&, const eng::ScriptLine& line, std::string& error) {
        GameScene* g = runningGameScene();
        auto* m = g ? dynamic_cast<MatchGame*>(g->getMatch()) : nullptr;
        // A match that has ended is still attached to the scene, so the count of ends is tested as
        // well; a second match-over is refused.
        if (!m || m->getEnds() > 0) {
            error = "no match is being played";
            return false;
        }
        m->endNow(static_cast<int>(*eng::parseCount(line.args[0])));
        return true;
    };
    return c;
}

// Lets a script and another process take turns through files. No frame is stepped while it waits,
// so the game stands still until the file appears.
eng::ScriptCommand awaitFile() {
    eng::ScriptCommand c;
    c.minArgs = 1;
    c.maxArgs = 2;
    c.usage = "await-file PATH [SECONDS]";
    c.check = [](const std::vector<std::string>& a) -> std::string {
        if (a[0].empty()) return "no file name";
        return checkSeconds(a, 1);
    };
    c.run = [](eng::HeadlessRunner& r, const eng::ScriptLine& line, std::string& error) {
        const std::string& path = line.args[0];
        // The ".waiting" file tells the other side that the script has got this far. The stream is
        // a temporary, so the frame count is written out and the file closed before the polling
        // starts. It is not deleted here.
        std::ofstream(path + ".waiting") << r.framesRun() << "\n";
        const auto deadline = Clock::now() + std::chrono::duration<double>(secondsArg(line, 1, 60));
        while (!std::filesystem::exists(path)) {
            if (Clock::now() > deadline) {
                error = "no " + path + " in time";
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // The game's own frame count, as its log lines give it.
        eng::log("await-file: %s at frame %llu", path.c_str(),
                 static_cast<unsigned long long>(eng::Conductor::instance().getTotalFrames()));
        return true;
    };
    return c;
}

// The screens a script can wait for, by the name await-screen takes.
template <class Screen>
bool runs() {
    // Screens are direct children of their scene, so one level is searched; dialogs can sit deeper
    // and go through shows() instead.
    eng::Scene* scene = eng::Conductor::instance().getRunningScene();
    if (!scene) return false;
    for (const auto& child : scene->getChildren())
        if (dynamic_cast<Screen*>(child.get())) return true;
    return false;
}

// A dialog shows when a node of its class is anywhere in the running scene.
template <class Dialog>
bool anywhere(const eng::Node& node) {
    // Depth-first, stopping at the first match. The node passed in is not tested itself, only what
    // lies below it.
    for (const auto& child : node.getChildren())
        if (dynamic_cast<Dialog*>(child.get()) || anywhere<Dialog>(*child)) return true;
    return false;
}
template <class Dialog>
bool shows() {
    eng::Scene* scene = eng::Conductor::instance().getRunningScene();
    return scene && anywhere<Dialog>(*scene);
}

// The one list of names for await-screen: the check, the lookup and the error text all use it, so
// a new screen needs just a line here. The map is ordered, so the error lists the names
// alphabetically, from "hall" and "level-up" to "title".
const std::map<std::string, bool (*)(), std::less<>>& screenTests() {
    static const std::map<std::string, bool (*)(), std::less<>> tests = {
        {"logo", &runs<LogoLayer>},
        {"title", &runs<GameBegin>},
        {"profile", &runs<InitPlayer>},
        {"hall", &runs<GameHallLayer>},
        {"loading", &runs<LoadRes>},
        {"room", &runs<GameScene>},
        // Dialogs that come of play, not of a tap: a level reached, a mission done.
        {"level-up", &shows<LvUp>},
        {"mission-done", &shows<MissionSuc>},
    };
    return tests;
}

eng::ScriptCommand awaitScreen() {
    eng::ScriptCommand c;
    c.minArgs = 1;
    c.maxArgs = 2;
    c.usage = "await-screen NAME [SECONDS]";
    c.check = [](const std::vector<std::string>& a) -> std::string {
        if (!screenTests().count(a[0])) {
            std::string names;
            for (const auto& [name, test] : screenTests()) names += (names.empty() ? "" : ", ") + name;
            return "NAME is one of " + names;
        }
        return checkSeconds(a, 1);
    };
    c.run = [](eng::HeadlessRunner& r, const eng::ScriptLine& line, std::string& error) {
        // The iterator is used without a test for end(), as the check has already refused unknown
        // names.
        bool (*test)() = screenTests().find(line.args[0])->second;
        if (runUntil(r, secondsArg(line, 1, 30), test, "the screen " + line.args[0] + " runs")) return true;
        error = "the screen " + line.args[0] + " did not open";
        return false;
    };
    return c;
}

eng::ScriptCommand realPaceCommand() {
    eng::ScriptCommand c;
    c.minArgs = c.maxArgs = 1;
    c.usage = "real-pace on|off";
    c.check = [](const std::vector<std::string>& a) -> std::string {
        return a[0] == "on" || a[0] == "off" ? "" : "real-pace takes on or off";
    };
    c.run = [](eng::HeadlessRunner&, const eng::ScriptLine& line, std::string&) {
        // Stays in force for the following lines until the next real-pace. Only runUntil reads it:
        // run-real keeps real time regardless, and await-file steps no frames.
        realPace = line.args[0] == "on";
        return true;
    };
    return c;
}

eng::ScriptCommand runReal() {
    eng::ScriptCommand c;
    c.minArgs = c.maxArgs = 1;
    c.usage = "run-real SECONDS";
    c.check = [](const std::vector<std::string>& a) { return checkSeconds(a, 0); };
    c.run = [](eng::HeadlessRunner& r, const eng::ScriptLine& line, std::string&) {
        const double seconds = secondsArg(line, 0, 1);
        // Rounded to the nearest frame: 0.5 s gives 30 frames and 0.01 s gives 1, but 0.005 s
        // comes to 0.3 of a frame and runs none.
        const auto frames = static_cast<int64_t>(seconds * 60 + 0.5);
        const auto start = Clock::now();
        for (int64_t i = 1; i <= frames && !r.finished(); ++i) {
            r.stepFrames(1);
            // Timed from the start like runUntil, so the sleeps' small overruns do not add up over
            // a long run.
            std::this_thread::sleep_until(start + std::chrono::duration<double>(static_cast<double>(i) / 60));
        }
        return true;
    };
    return c;
}

eng::ScriptCommand showCatch() {
    eng::ScriptCommand c;
    c.minArgs = 1;
    c.maxArgs = 3;
    c.usage = "show-catch KIND [X Y]";
    c.check = [](const std::vector<std::string>& a) -> std::string {
        const auto kind = eng::parseCount(a[0]);
        if (!kind || *kind > 46) return "KIND is a fish kind from 0 to 46";
        // A lone X would otherwise pass the limits of one to three arguments.
        if (a.size() == 2) return "give both X and Y, or neither";
        return a.size() == 3 ? eng::checkNumbers({a[1], a[2]}) : "";
    };
    c.run = [](eng::HeadlessRunner&, const eng::ScriptLine& line, std::string& error) {
        GameScene* g = runningGameScene();
        if (!g) {
            error = "no fishing scene is running";
            return false;
        }
        const eng::Size vs = eng::Conductor::instance().getVisibleSize();
        // The middle of the visible area, unless the line gives a position.
        eng::Vec2 at(vs.width / 2, vs.height / 2);
        if (line.args.size() == 3)
            at = {static_cast<float>(*eng::parseNumber(line.args[1])), static_cast<float>(*eng::parseNumber(line.args[2]))};
        const int kind = static_cast<int>(*eng::parseCount(line.args[0]));
        // The path is 600 copies of one point, so the fish has a route but stays where it was put.
        eng::RefPtr<Fish> fish = Fish::create(kind, std::vector<pointFlag>(600, pointFlag{at.x, at.y, 0}), -1, 0, 0, -1);
        if (!fish) {
            error = "no fish of kind " + line.args[0];
            return false;
        }
        // The layer's child list holds the fish from here on; the local RefPtr ends with this
        // function, and playCatch is handed only a plain pointer.
        g->getFishLayer()->addChild(fish, 5);
        g->playCatch(fish.get(), CannonLayer::_type, 4);
        return true;
    };
    return c;
}

}  // namespace

// The names are written a second time in each command's usage text, so a renaming has to change
// both.
void addGameScriptCommands(eng::HeadlessOptions& options) {
    options.commands.emplace("await-room", awaitRoom());
    options.commands.emplace("await-credits", awaitCredits());
    options.commands.emplace("await-file", awaitFile());
    options.commands.emplace("await-match-end", awaitMatchEnd());
    options.commands.emplace("match-over", matchOver());
    options.commands.emplace("await-screen", awaitScreen());
    options.commands.emplace("real-pace", realPaceCommand());
    options.commands.emplace("run-real", runReal());
    options.commands.emplace("show-catch", showCatch());
}
