/*
 * Adds the matchmaking screen to the screen browser: check validates the optional tier word, build
 * turns it into a scene. The scene's enter callback builds a fresh one for the same tier, so the
 * screen loops until the browser leaves it.
 */
#include "match/match_screens.h"

#include <charconv>

#include "engine/scene/conductor.h"
#include "match/match_player.h"
#include "state/game_hall_state.h"

namespace {

// The matchmaking screen of `tier`; alone in the browser there is no match to enter, so it
// starts over where the match would begin.
eng::RefPtr<eng::Scene> matchmakingScene(int tier) {
    GameHallState::bs_moshi = tier;
    eng::RefPtr<MatchPlayer> screen = MatchPlayer::create();
    if (!screen) return nullptr;
    screen->setOnEnter([tier] {
        if (eng::RefPtr<eng::Scene> again = matchmakingScene(tier)) eng::Conductor::instance().replaceScene(again);
    });
    eng::RefPtr<eng::Scene> scene = eng::Scene::create();
    scene->addChild(screen);
    return scene;
}

// The whole word must be a number: "3x" fails because parsing stops before the end. "7" fails on
// the range but is still written to tier, so use tier only after a true result.
bool tierOf(const std::string& word, int& tier) {
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, tier);
    return ec == std::errc() && ptr == end && tier >= 1 && tier <= 4;
}

}  // namespace

void registerMatchScreens(eng::ScreenRegistry& registry) {
    eng::ScreenEntry matchmaking;
    matchmaking.name = "matchmaking";
    matchmaking.usage = "matchmaking [TIER]";
    matchmaking.summary = "the matchmaking screen of match tier TIER (1 to 4, default 1): three opponents drawn; "
                          "it starts over when the match would begin";
    matchmaking.maxArgs = 1;
    matchmaking.check = [](const eng::ScreenArgs& a) -> std::string {
        int tier = 0;
        return a.empty() || tierOf(a[0], tier) ? "" : "TIER is a match tier from 1 to 4, not '" + a[0] + "'";
    };
    matchmaking.build = [](const eng::ScreenArgs& a) -> eng::RefPtr<eng::Scene> {
        int tier = 1;
        // The result is not tested here; the range rests on check.
        if (!a.empty()) tierOf(a[0], tier);
        return matchmakingScene(tier);
    };
    registry.add(std::move(matchmaking));
}
