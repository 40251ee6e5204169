/*
 * Fills a registry with screens that are opened by name, each an entry with a usage text, limits
 * on its arguments and a function that builds its scene. Arguments arrive as words, so an entry
 * that takes one has a check that explains a bad word and a build that looks the word up or parses
 * it again. The room and hall-login screens pass through LogoLayer and hand it a callback that
 * makes the next scene, while the others create theirs directly. Screens that show a stored state
 * write its keys first and create the scene afterwards.
 */
#include "app/app_screens.h"

#include <charconv>

#include "app/aquarium_scene.h"
#include "data/stored_keys.h"
#include "engine/store/key_value_store.h"
#include "app/gallery_scene.h"
#include "app/game_begin.h"
#include "app/load_res.h"
#include "app/logo_layer.h"
#include "app/room_loading.h"
#include "app/screen_flow.h"
#include "app/station_scene.h"
#include "data/stored_keys.h"
#include "engine/base/clock.h"
#include "engine/store/key_value_store.h"
#include "fishing/online_clock.h"

namespace {

// The online clock's stored keys for a view: minutes, seconds, claims today, last claim
// (seconds before now; 0: never).
struct ClockView {
    const char* name;
    int minutes, seconds, claims, claimedAgo;
};
// The first row is also the view shown when no argument is given, so it has to stay first.
constexpr ClockView kClockViews[] = {
    {"fresh", 0, 0, 0, 0},         // first run: 00:30
    {"running", 1, 12, 2, 60},     // the third wait under way
    {"ready", -1, 60, 1, 60},      // the second box is ready
    {"done", 0, 0, 3, 60},         // all three taken today
};

eng::ScreenEntry onlineClockEntry() {
    eng::ScreenEntry e;
    e.name = "onlineclock";
    e.usage = "onlineclock [fresh|running|ready|done]";
    e.summary = "the fishing scene's online-reward clock and box as stored keys leave it";
    e.maxArgs = 1;
    // Gives a message only for a word that names no row of the table; no word at all is accepted.
    e.check = [](const eng::ScreenArgs& a) -> std::string {
        if (a.empty()) return "";
        for (const ClockView& v : kClockViews)
            if (a[0] == v.name) return "";
        return "the view is fresh, running, ready or done, not '" + a[0] + "'";
    };
    e.build = [](const eng::ScreenArgs& a) -> eng::RefPtr<eng::Scene> {
        // Starts from the default row and moves only on a match, so view is never null.
        const ClockView* view = &kClockViews[0];
        for (const ClockView& v : kClockViews)
            if (!a.empty() && a[0] == v.name) view = &v;
        // All four keys are overwritten before the clock is created, so whatever step of it reads
        // them finds this view and not what an earlier run left.
        eng::KeyValueStore& kv = eng::KeyValueStore::instance();
        kv.setInt(data::kZaiXianMin, view->minutes);
        kv.setInt(data::kZaiXianMiao, view->seconds);
        kv.setInt(data::kZaiXianTime, view->claims);
        const int64_t now = eng::Clock::instance().nowSeconds();
        // The table holds an age and the key holds a point in time: with now at 1000000 and an age
        // of 60, 999940 is stored. An age of 0 is stored as a plain 0, meaning never, and not as
        // the current time.
        kv.setInt(data::kPreTimekq, view->claimedAgo ? static_cast<int>(now - view->claimedAgo) : 0);
        eng::RefPtr<eng::Node> holder = eng::Node::create();
        eng::RefPtr<OnlineClock> clock = OnlineClock::create(holder.get());
        holder->addChild(clock);
        clock->init_jishi();
        // The callback captures a plain pointer, so the timer adds no reference to the clock it
        // belongs to.
        clock->schedule([c = clock.get()](float) { c->tick(); }, 1.0f, "tick");
        return eng::stageScene(holder, std::string("onlineclock ") + view->name);
    };
    return e;
}

// Accepts a word only if all of it is a decimal number from 1 to 12. "7" passes; "7a" fails
// because parsing stops before the end, and "+7" because from_chars takes no plus sign. "13" fails
// on the range but has already been written to room, so callers use room only after a true result.
bool hallRoom(const std::string& word, int& room) {
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, room);
    return ec == std::errc() && ptr == end && room >= 1 && room <= 12;
}

}  // namespace

// Entries are moved into the registry as they are finished, so whatever a later entry borrows from
// an earlier one must be copied before that move. The check for room numbers is written once, for
// the aquarium, and shared this way.
void registerAppScreens(eng::ScreenRegistry& registry) {
    eng::ScreenEntry aquarium;
    aquarium.name = "aquarium";
    aquarium.usage = "aquarium ROOM";
    aquarium.summary = "the fish of hall room ROOM (1 to 12) swimming, without a cannon";
    // Exactly one argument, which is why check and build read a[0] without testing for an empty
    // list.
    aquarium.minArgs = aquarium.maxArgs = 1;
    aquarium.ownState = true;
    aquarium.check = [](const eng::ScreenArgs& a) -> std::string {
        int room = 0;
        return hallRoom(a[0], room) ? "" : "ROOM is a hall room from 1 to 12, not '" + a[0] + "'";
    };
    aquarium.build = [](const eng::ScreenArgs& a) {
        int room = 0;
        return hallRoom(a[0], room) ? createAquariumScene(room) : nullptr;
    };
    eng::ScreenEntry room;
    room.name = "room";
    room.usage = "room ROOM";
    room.summary = "hall room ROOM (1 to 12) played against the server: the start-up, then the room's loading (also --room ROOM)";
    room.minArgs = room.maxArgs = 1;
    room.ownState = true;
    // Copied while aquarium is still intact; it is moved away further down.
    room.check = aquarium.check;
    room.build = [](const eng::ScreenArgs& a) {
        int r = 0;
        // The empty RefPtr is spelled out because a lambda without a declared return type needs
        // the same type from every return; a bare nullptr would not compile.
        if (!hallRoom(a[0], r)) return eng::RefPtr<eng::Scene>();
        // r is captured by value, so the callback does not depend on this function's locals once
        // it has returned.
        return LogoLayer::createScene([r] {
            buildBossAnimations();  // the title screen's part, which this way skips
            return roomScene(r);
        });
    };
    registry.add(std::move(room));

    eng::ScreenEntry hallLogin;
    hallLogin.name = "hall-login";
    hallLogin.summary = "the hall played against the server: the start-up, then the hall; rooms lead back to it (also --hall)";
    hallLogin.ownState = true;
    hallLogin.build = [](const eng::ScreenArgs&) {
        return LogoLayer::createScene([] {
            buildBossAnimations();  // the title screen's part, which this way skips
            return hallScene();
        });
    };
    registry.add(std::move(hallLogin));
    // Keeps a copy for the station and loading entries below, since the next line moves aquarium
    // and its check away.
    const auto roomCheck = aquarium.check;
    registry.add(std::move(aquarium));

    eng::ScreenEntry station;
    station.name = "station";
    station.usage = "station ROOM";
    station.summary = "the aquarium of hall room ROOM (1 to 12) with the player's cannon station, no server";
    station.minArgs = station.maxArgs = 1;
    station.ownState = true;
    station.check = roomCheck;
    station.build = [](const eng::ScreenArgs& a) {
        int room = 0;
        return hallRoom(a[0], room) ? createStationScene(room) : nullptr;
    };
    registry.add(std::move(station));

    eng::ScreenEntry logo;
    logo.name = "logo";
    logo.summary = "the start-up screen against the server of the settings; it leads to the title screen";
    logo.ownState = true;
    logo.build = [](const eng::ScreenArgs&) { return LogoLayer::createScene(); };
    registry.add(std::move(logo));

    eng::ScreenEntry title;
    title.name = "title";
    title.usage = "title [OPENINGS]";
    title.summary = "the title screen; OPENINGS (0 to 99) is the count of earlier openings (3 and more ask for a rating)";
    title.maxArgs = 1;
    // The argument is optional, but when given it must be a whole number: "99" passes, "100" and
    // "3x" get the message.
    title.check = [](const eng::ScreenArgs& a) -> std::string {
        int n = 0;
        if (a.empty()) return "";
        const char* end = a[0].data() + a[0].size();
        auto [ptr, ec] = std::from_chars(a[0].data(), end, n);
        return ec == std::errc() && ptr == end && n >= 0 && n <= 99 ? "" : "OPENINGS is a count from 0 to 99, not '" + a[0] + "'";
    };
    title.build = [](const eng::ScreenArgs& a) {
        // Without an argument the stored count stays as it is. With one, it is written and flushed
        // before the scene is created, so the title screen starts from the given number.
        if (!a.empty()) {
            // Relies on a word that check accepts, as std::stoi throws on text that does not start
            // with a number.
            eng::KeyValueStore::instance().setInt(data::kDenglucishu, std::stoi(a[0]));
            eng::KeyValueStore::instance().flush();
        }
        loadStartupResources();  // what the start-up screen has loaded before it
        return GameBegin::createScene();
    };
    registry.add(std::move(title));

    eng::ScreenEntry loading;
    loading.name = "loading";
    loading.usage = "loading ROOM";
    loading.summary = "the loading screen of hall room ROOM (1 to 12); without a game server it shows the reconnect picture";
    loading.minArgs = loading.maxArgs = 1;
    loading.check = roomCheck;
    // Unlike the room entry, this goes straight to roomScene without LogoLayer, so it has to load
    // the start-up resources itself first.
    loading.build = [](const eng::ScreenArgs& a) {
        int r = 0;
        if (!hallRoom(a[0], r)) return eng::RefPtr<eng::Scene>();
        loadStartupResources();
        return roomScene(r);
    };
    registry.add(std::move(loading));

    eng::ScreenEntry gallery;
    gallery.name = "gallery";
    gallery.summary = "every kind of thing the renderer draws, moving";
    gallery.ownState = true;
    gallery.build = [](const eng::ScreenArgs&) { return createGalleryScene(); };
    registry.add(std::move(gallery));
    registry.add(onlineClockEntry());
}
