/*
 * Turns the command line into a game that is ready to run. parseLaunchOptions checks the arguments
 * and their combinations; prepareProcess then sets up the folders, session tape, settings,
 * network, sound and host, and fills the hooks that the app calls later. The order in
 * prepareProcess matters, since the later steps work in the folder and with the settings that the
 * earlier ones chose. It also installs the callbacks through which the hall, rooms, matches and
 * station open each other's screens. Failures are reported as a false or empty result with a text
 * in error.
 */
#include "app/launch.h"

#include <stdlib.h>

#include <charconv>
#include <filesystem>
#include <memory>

#include "app/app_screens.h"
#include "app/load_res.h"
#include "app/logo_layer.h"
#include "app/resource_location.h"
#include "app/session_recording.h"
#include "app/screen_browser.h"
#include "app/room_loading.h"
#include "app/screen_flow.h"
#include "app/station_scene.h"
#include "engine/audio/recording_audio.h"
#include "engine/audio/sdl_mixer_audio.h"
#include "engine/base/log.h"
#include "engine/platform/analytics.h"
#include "engine/platform/session_tape.h"
#include "engine/platform/settings.h"
#include "engine/resource/file_utils.h"
#include "engine/store/credential_store.h"
#include "engine/scene/conductor.h"
#include "engine/scene/scheduler.h"
#include "fishing/game_scene.h"
#include "match/match_game.h"
#include "match/match_player.h"
#include "hall/game_hall_layer.h"
#include "hall/hall_links.h"
#include "hall/lv_up.h"
#include "fishing/station_services.h"
#include "host/desktop_host.h"
#include "host/host_bridge.h"
#include "net/connections.h"
#include "net/game_messages.h"
#include "net/net_settings.h"
#include "net/server_addresses.h"
#include "net/stored_account.h"
#include "app/game_begin.h"
#include "data/settings_keys.h"

#ifndef REEFSHOT_VERSION
// A build that sets no version still compiles and reports 0, on the command line and to the
// session tape alike.
#define REEFSHOT_VERSION "0"
#endif

namespace {

constexpr int kLevelDialogZ = 1000;  // the level dialog over the play, the station's tips and buttons

// True only when the whole text is a number that fits 32 bits: "12" gives 12, while "12x", "-1",
// an empty text and "4294967296" are refused. After a refusal out may still have changed, as with
// "12x", so it counts only on true.
bool parseNumber(const std::string& text, uint32_t& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

net::NetSettings netSettingsFrom(const eng::Settings& s) {
    namespace k = ::settings;
    net::NetSettings n;
    n.serverHost = s.get(k::kServerHost) + ":" + std::to_string(s.get(k::kServerPort));
    // The second server is optional: without a host the field stays empty, rather than becoming a
    // colon and a port.
    if (const std::string second = s.get(k::kSecondServerHost); !second.empty())
        n.secondServerHost = second + ":" + std::to_string(s.get(k::kSecondServerPort));
    n.connectivityCheckUrl = s.get(k::kConnectivityCheckUrl);
    // One setting in seconds serves both kinds of connection: 8 becomes 8000 ms for TCP here and
    // stays 8 s for HTTP below.
    n.tcpConnectTimeoutMs = s.get(k::kConnectTimeoutSeconds) * 1000;
    n.httpConnectTimeoutS = s.get(k::kConnectTimeoutSeconds);
    n.httpRequestTimeoutS = s.get(k::kRequestTimeoutSeconds);
    n.downloadLowSpeedBytesPerS = s.get(k::kDownloadLowSpeedBytesPerSecond);
    n.downloadLowSpeedTimeS = s.get(k::kDownloadLowSpeedSeconds);
    n.downloadTimeoutS = s.get(k::kDownloadTimeoutSeconds);
    // A shift by 20 bits turns megabytes into bytes, so 3 gives 3145728. The value is widened
    // first because 2048 MB would already overflow a 32-bit int.
    n.downloadMaxBytes = static_cast<long long>(s.get(k::kDownloadMaxMegabytes)) << 20;
    n.hallAnswerTimeoutS = s.get(k::kHallAnswerSeconds);
    return n;
}

// Applies the host's queued callbacks once per frame, on the main thread.
class HostPump : public eng::Ref {
public:
    void start() {
        eng::Conductor::instance().scheduler().scheduleUpdate(
            this, 0, [](float) { host::HostBridge::instance().pump(); }, false);
    }
};

void restoreHallLink() {
    auto port = net::portFromText(LogoLayer::gHPortStr);
    if (LogoLayer::gHIpStr.empty() || !port) return;  // no address learnt yet
    net::restoreHallLink(net::hallSocket(), LogoLayer::gHIpStr, *port);
}

void restoreGameLink() {
    auto port = net::portFromText(LogoLayer::gGPortStr);
    if (LogoLayer::gGIpStr.empty() || !port) return;
    // The game server also needs the room. Its code is built at the time of the call, from the
    // room type and the relief flag as they stand then.
    net::restoreGameLink(net::gameSocket(), LogoLayer::gGIpStr, *port,
                         net::game::roomCode(GameHallLayer::RoomType, GameHallLayer::bJiuji != 0));
}

}  // namespace

const char* launchUsage() {
    return "usage: reefshot [--headless --script FILE] [--seed N] [--writable DIR]\n"
           "                [--resources DIR] [--settings FILE] [--record FILE]\n"
           "                [--hall | --room ROOM | --match TIER | --screen NAME [ARG...] | --screen list |\n"
           "                 --aquarium ROOM |\n"
           "                 --station ROOM | --gallery]\n"
           "       reefshot --headless --replay FILE --script FILE [--writable EMPTY-DIR]\n"
           "       reefshot --help | --version\n";
}

const char* launchHelp() {
    return "Options:\n"
           "  --help              this text\n"
           "  --version           the game's version\n"
           "  --writable DIR      where the saves and downloads live (default ~/.local/share/reefshot)\n"
           "  --settings FILE     the settings file (default settings.plist in the writable folder)\n"
           "  --resources DIR     the game's resources (default: found beside the program or in its\n"
           "                      install prefix)\n"
           "  --seed N            the random seed\n"
           "  --headless          run without a window, from a script (with --script FILE)\n"
           "  --record FILE       write the session to FILE when the game ends, for a bug report\n"
           "  --replay FILE       play a recorded session back without any server (headless; the\n"
           "                      script gives the frames, screenshots and dumps, the file the input)\n"
           "  --hall, --room ROOM, --match TIER, --screen NAME [ARG...], --screen list, --aquarium ROOM,\n"
           "  --station ROOM, --gallery\n"
           "                      developer entries: open one screen directly\n"
           "In the window: the mouse is the finger, Esc goes back, F11 toggles full screen.\n";
}

const char* gameVersion() { return REEFSHOT_VERSION; }

// The loop takes the arguments one by one and fails at the first it cannot read; combinations are
// checked after it, so the order in which options are given does not matter to them.
std::optional<LaunchOptions> parseLaunchOptions(const std::vector<std::string>& args,
                                                std::string& error) {
    LaunchOptions o;
    int screens = 0;  // screen options seen
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the option's value and moves i past it, so that the loop does
        // not read it as an option. The value is taken as it stands, even if it begins with two
        // dashes.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string seed;
        if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--version") o.version = true;
        else if (a == "--headless") o.headless = true;
        else if (a == "--hall") {
            ++screens;
            o.screen = "hall-login";  // the browser's entry that logs in, then opens the hall
        } else if (a == "--gallery") {
            ++screens;
            o.screen = "gallery";
        } else if (a == "--aquarium" || a == "--station" || a == "--room") {
            std::string room;
            uint32_t n = 0;
            if (!value(room)) return std::nullopt;
            // The number serves only as a check; the entry gets the text as it was typed.
            if (!parseNumber(room, n) || n < 1 || n > 12) {
                error = a + " takes a hall room from 1 to 12, not '" + room + "'";
                return std::nullopt;
            }
            ++screens;
            // Drops the two dashes, so --aquarium opens the entry named aquarium.
            o.screen = a.substr(2);  // the browser's entry of the same name
            o.screenArgs = {room};
        } else if (a == "--match") {
            std::string tier;
            int n = 0;
            if (!value(tier)) return std::nullopt;
            // Here too the number is only a by-product of the check, and the text goes on to the
            // entry.
            if (!matchTier(tier, n)) {
                error = "--match takes a match tier from 1 to 4 or relief, not '" + tier + "'";
                return std::nullopt;
            }
            ++screens;
            o.screen = "match";
            o.screenArgs = {tier};
        } else if (a == "--screen") {
            // Unlike the other values, one that begins with two dashes counts as missing, so
            // --screen --headless is an error and not a screen name.
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                error = "--screen needs a value: a screen name, or list";
                return std::nullopt;
            }
            o.screen = args[++i];
            ++screens;
            // Its arguments run up to the next option.
            while (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) o.screenArgs.push_back(args[++i]);
        }
        else if (a == "--script") { if (!value(o.scriptPath)) return std::nullopt; }
        else if (a == "--writable") { if (!value(o.writableDir)) return std::nullopt; }
        else if (a == "--resources") { if (!value(o.resourcesDir)) return std::nullopt; }
        else if (a == "--settings") { if (!value(o.settingsPath)) return std::nullopt; }
        else if (a == "--record") { if (!value(o.recordPath)) return std::nullopt; }
        else if (a == "--replay") { if (!value(o.replayPath)) return std::nullopt; }
        else if (a == "--seed") {
            if (!value(seed)) return std::nullopt;
            if (!parseNumber(seed, o.seed)) {
                error = "--seed takes a whole number from 0 to 4294967295, not '" + seed + "'";
                return std::nullopt;
            }
            // Has a flag of its own because 0 is a valid seed and cannot stand for none; the
            // replay check below needs to tell the two apart.
            o.seedGiven = true;
        } else {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    // Reached only when the loop could read everything: --help --headless succeeds without a
    // script, but --help with an unknown option has already failed.
    if (o.help || o.version) return o;  // nothing else is looked at
    if (o.headless && o.scriptPath.empty()) {
        error = "--headless needs --script FILE";
        return std::nullopt;
    }
    // With the check above, --headless and --script are accepted only together.
    if (!o.headless && !o.scriptPath.empty()) {
        error = "--script is for headless runs (add --headless)";
        return std::nullopt;
    }
    if (!o.recordPath.empty() && !o.replayPath.empty()) {
        error = "--record and --replay exclude each other";
        return std::nullopt;
    }
    if (!o.replayPath.empty() && !o.headless) {
        error = "--replay is for headless runs (add --headless)";
        return std::nullopt;
    }
    if (!o.replayPath.empty() && o.seedGiven) {
        error = "a replay takes its seed from the recording (leave out --seed)";
        return std::nullopt;
    }
    // Counts the options, not the different screens, so --hall given twice is refused as well.
    if (screens > 1) {
        error = "one screen at a time: --hall, --room, --match, --screen, --aquarium, --station and --gallery exclude "
                "each other";
        return std::nullopt;
    }
    // The bare word list asks for the names and opens no screen; followed by an argument it is
    // looked up like any other name.
    if (o.screen == "list" && o.screenArgs.empty()) {
        o.listScreens = true;
        o.screen.clear();
    } else if (!o.screen.empty()) {
        // The shortcuts such as --hall and --match pass through this look-up too, so a wrong name
        // or argument ends the launch before prepareProcess has touched any file.
        const eng::ScreenEntry* entry = gameScreens().find(o.screen);
        if (!entry) {
            error = "no screen '" + o.screen + "' (reefshot --screen list names them)";
            return std::nullopt;
        }
        // checkArgs answers with a text that is empty when the arguments fit, so error serves as
        // the test and is left empty on success.
        error = eng::ScreenRegistry::checkArgs(*entry, o.screenArgs);
        if (!error.empty()) return std::nullopt;
    }
    return o;
}

// The station entry alone brings commands of its own; with other screens the table is empty.
eng::CommandTable entryCommands(const LaunchOptions& options) {
    return options.screen == "station" ? stationCommands() : eng::CommandTable{};
}

// Closes the tape that prepareProcess started or loaded, so it belongs at the end of the game.
bool finishSessionTape(std::string& error) { return eng::SessionTape::instance().finish(error); }

namespace {

// A replay starts from the recorded files, in an empty folder: the given one, or a new one
// (never the player's own data).
bool prepareReplay(const LaunchOptions& options, std::string& writableDir, std::string& error) {
    eng::SessionTape& tape = eng::SessionTape::instance();
    // Loaded before a folder is made, so a recording that cannot be read leaves no empty folder
    // behind.
    if (!tape.loadReplay(options.replayPath, error)) return false;
    writableDir = options.writableDir;
    if (writableDir.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "reefshot-replay-XXXXXX").string();
        // mkdtemp writes the new folder's name over the six X in place, so it needs a buffer it
        // may change; afterwards pattern holds the real path.
        if (!::mkdtemp(pattern.data())) {
            error = "cannot make a folder for the replay";
            return false;
        }
        writableDir = pattern;
        eng::log("replay: the recorded files are in %s", writableDir.c_str());
    }
    // The files have to be in place before prepareProcess loads the settings and the game reads
    // its saves from this folder.
    return tape.restoreFiles(writableDir, error);
}

// A folder that takes no writes does not stop the game: the server keeps the account's
// books and every login writes them back, and each file that cannot be written keeps its old
// contents whole. But the player's progress of this session stays on the server only, which
// the log says once, up front, in words a player reading it can act on.
void warnOfUnusableWritableDir(const std::string& writable) {
    // Room for a few hundred writes of the small files and a page or two of the store.
    constexpr uint64_t kLeastFreeBytes = 64 * 1024;
    const char* what = nullptr;
    // A writable folder returns at once, so the log line below is reached with the reason filled
    // in.
    switch (eng::FileUtils::dirState(writable, kLeastFreeBytes)) {
        case eng::FileUtils::DirState::Writable: return;
        case eng::FileUtils::DirState::ReadOnly: what = "is read-only"; break;
        case eng::FileUtils::DirState::Full: what = "is full"; break;
    }
    eng::log("start-up: the writable directory %s %s: the game plays, but what this session changes is not kept "
             "on this device (the server keeps the account's coins); the saved files stay as they are",
             writable.c_str(), what);
}

}  // namespace

// To be called before the app uses the hooks. They are filled after the last step that can fail,
// so on false they are as the caller passed them, while folders and other process-wide parts may
// already be set.
bool prepareProcess(const LaunchOptions& options, GameApp::Hooks& hooks, std::string& error) {
    eng::FileUtils& files = eng::FileUtils::instance();
    files.setAppName(GameApp::kDataFolderName);
    const std::string resources = locateResources(options.resourcesDir, runningExecutable(), error);
    if (resources.empty()) return false;
    files.setResourcesDir(resources);
    eng::SessionTape::setGameVersion(gameVersion());
    std::string writableDir = options.writableDir;
    // A replay may choose a new folder, so it must have its say before setWritableDir; from then
    // on the game works in the replay's folder and not in the player's.
    if (!options.replayPath.empty() && !prepareReplay(options, writableDir, error)) return false;
    if (!files.setWritableDir(writableDir)) {
        error = "cannot create the writable directory " + writableDir;
        return false;
    }
    // The path is read back because the option may be empty and the default in use. File names are
    // appended to it directly below, so it has to end in a slash.
    const std::string writable = files.writableDir();
    // Writes cut short by a kill leave their temporaries; nothing else would remove them.
    for (const std::string& dir : {writable, writable + eng::CredentialStore::kFolder}) {
        if (const int n = eng::FileUtils::removeStaleTemporaries(dir)) {
            eng::log("start-up: removed %d temporary file(s) left by interrupted writes in %s", n, dir.c_str());
        }
    }
    warnOfUnusableWritableDir(writable);
    // Recording starts before the settings are read and the game runs, so the files it takes along
    // are still the starting ones that a replay has to restore.
    if (!options.recordPath.empty() &&
        !eng::SessionTape::instance().startRecording(options.recordPath, options.seed, 1.0f / 60, writable,
                                                     tapedStartingFile, error))
        return false;

    eng::Settings& settings = eng::Settings::instance();
    const std::string settingsPath =
        options.settingsPath.empty() ? writable + "settings.plist" : options.settingsPath;
    // The load stands first in the condition so that it runs in either case. A missing file is
    // worth a line only when it was asked for by --settings; without that option the built-in
    // defaults are used silently.
    if (settings.load(settingsPath) == eng::Settings::LoadResult::Missing &&
        !options.settingsPath.empty()) {
        eng::log("settings: %s not found; using the built-in defaults", settingsPath.c_str());
    }
    // Has to follow the load, or the connections would run with the defaults whatever the file
    // says.
    net::applySettings(netSettingsFrom(settings));

    // Sound: the device in a window, the recording backend headless (same requests).
    if (options.headless) {
        eng::Audio::install(std::make_shared<eng::RecordingAudio>(eng::resourceResolver()));
    } else {
        eng::Audio::install(eng::openDeviceAudio(eng::resourceResolver()));
    }

    host::HostBridge& bridge = host::HostBridge::instance();
    // The bridge is given addresses, not values, so these variables must live as long as it does;
    // as statics they do.
    bridge.setTargets({&GameBegin::dengluCheng, &GameBegin::canPlayMusic, &GameBegin::canPlaySound,
                       &GameHallLayer::hall_bShengyinShow, &LoadRes::hasWifi});
    // Shared between the bridge and the startAnalytics hook below, which calls launch on it later.
    auto desktop = std::make_shared<host::DesktopHost>(bridge, settings, writable);
    bridge.setActivity(desktop);

    // The dialogs and windows of the hall reach the sounds and the fishing scene through
    // these links.
    HallLinks& links = hallLinks();
    links.buttonSound = [] { GameBegin::buttonSound(); };
    links.playSound = [](const std::string& name) { GameBegin::playSound(name); };
    links.startCoinShower = [] { GameScene::bSaJingbi = 1; };
    links.stationDiamonds = [](int delta) { CannonLayer::GameCoinZuanshi(delta); };
    // The hall hands a room over to its loading; leaving the room comes back to the hall.
    links.enterRoom = [](int hallRoom) {
        // When no scene can be built for the room, the running one simply stays.
        if (eng::RefPtr<eng::Scene> s = roomScene(hallRoom)) eng::Conductor::instance().replaceScene(s);
    };
    GameScene::setLeaveHandler([] {
        eng::RefPtr<eng::Scene> hall = hallScene();
        // Staying is no choice here, because the player is leaving the room; without a hall to
        // return to, the game ends.
        if (hall) {
            eng::Conductor::instance().replaceScene(hall);
        } else {
            eng::log("room: the hall could not be built; ending");
            eng::Conductor::instance().end();
        }
    });
    // A scene built for a match plays it through the match module.
    SceneMatch::setMaker(MatchGame::make);
    // The hall's relief button opens the matchmaking screen over the hall; the screen's entry
    // opens the loading screen of the match room, as a room card opens its room's.
    links.openReliefMatch = [](eng::Node* hall) {
        if (eng::RefPtr<MatchPlayer> screen = MatchPlayer::createForRelief()) hall->addChild(screen, MatchPlayer::kOverHallZ);
    };
    // The hall's sign-up, its checks and the network passed, likewise for the tier chosen.
    links.openMatch = [](eng::Node* hall) {
        if (eng::RefPtr<MatchPlayer> screen = MatchPlayer::createForTier(GameHallLayer::bs_moshi))
            hall->addChild(screen, MatchPlayer::kOverHallZ);
    };
    MatchPlayer::setEnterLink([] {
        // The relief flag goes before the tier. Both are read when the link is called, not at
        // set-up, so they reflect the player's latest choice.
        const int tier = GameHallLayer::bJiuji ? kReliefMatch : GameHallLayer::bs_moshi;
        if (eng::RefPtr<eng::Scene> s = matchScene(tier)) eng::Conductor::instance().replaceScene(s);
    });
    station_services::Services station;
    station.showLevelDialog = [](eng::Node* parent, int mode, int level, int coins, int third) {
        if (!parent) return;
        // Over the scene the station stands in, so that the nets and catch numbers of the
        // play go under it, not over it.
        eng::Node* host = parent->getParent() ? parent->getParent() : parent;
        if (auto dialog = LvUp::create(mode, level, coins, third)) host->addChild(dialog, kLevelDialogZ);
    };
    station_services::install(std::move(station));

    // Copied so that the firstScene hook holds its own values and does not depend on options still
    // existing when the app calls it.
    const std::string screen = options.screen;
    const std::vector<std::string> screenArgs = options.screenArgs;
    hooks.startAnalytics = [writable, desktop] {
        eng::Analytics::Config config;
        config.appToken = eng::Settings::instance().get(settings::kAnalyticsAppToken);
        config.environment = eng::Settings::instance().get(settings::kAnalyticsEnvironment);
        config.verbose = true;
        eng::Analytics::instance().start(writable + "analytics.log", config);
        // The host reports the device number and the sound switches at launch; the pump
        // applies them from the first frame on.
        desktop->launch();
        // Being static, the pump lives until the process ends, and calling the hook again makes no
        // second one.
        static eng::RefPtr<HostPump> pump(new HostPump());
        pump->start();
    };
    hooks.pauseAnalytics = [] { eng::Analytics::instance().onPause(); };
    hooks.restoreHallLink = restoreHallLink;
    hooks.restoreGameLink = restoreGameLink;
    hooks.gameKeepAlive = [] {
        net::TcpClientSocket& socket = net::gameSocket();
        // Without a connection nothing is sent; bringing the link back is the work of
        // restoreGameLink.
        if (socket.IsConnect()) net::sendMessage(socket, net::game::kKeepAlive, net::game::buildKeepAlive());
    };
    hooks.firstScene = [screen, screenArgs] {
        // Without a screen option the game begins with the logo; otherwise the entry that
        // parseLaunchOptions has already checked opens directly.
        return screen.empty() ? LogoLayer::createScene() : openScreen(screen, screenArgs);
    };
    return true;
}
