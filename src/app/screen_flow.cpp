/*
 * Checks where the player is headed, sets up what the next screen reads, and returns its scene for
 * the caller to show. Rooms and matches take the same path: the statics are set first, then the
 * common loading screen is created, which takes no argument saying where it leads. The matchmaking
 * screen is instead laid over a complete hall.
 */
#include "app/screen_flow.h"

#include "app/load_res.h"
#include "app/room_loading.h"
#include "engine/base/log.h"
#include "hall/game_hall_layer.h"
#include "hall/init_player.h"
#include "match/match_player.h"

eng::RefPtr<eng::Scene> hallScene() {
    // Cached ones are kept: after the title screen this loads nothing; coming back from a
    // room it loads again what leaving the hall released.
    loadHallResources();
    eng::RefPtr<eng::Scene> hall = GameHallLayer::createScene();
    if (!hall) eng::log("hall: the hall could not be built");
    return hall;
}

eng::RefPtr<eng::Scene> profileScene() {
    eng::RefPtr<eng::Scene> profile = InitPlayer::createScene();
    if (!profile) eng::log("profile: the profile screen could not be built");
    return profile;
}

eng::RefPtr<eng::Scene> roomScene(int hallRoom) {
    if (hallRoom < 1 || hallRoom > 12) {
        eng::log("rooms: %d is not a hall room (1 to 12)", hallRoom);
        return nullptr;
    }
    setHallRoom(hallRoom);
    return LoadRes::createScene();
}

// All or nothing: when the matchmaking screen fails, the hall already built is dropped with its
// RefPtr and the caller gets null.
eng::RefPtr<eng::Scene> matchmakingOverHall(int tier) {
    if (!isMatchTier(tier)) {
        eng::log("match: %d is not a match tier (1 to 4)", tier);
        return nullptr;
    }
    eng::RefPtr<eng::Scene> hall = hallScene();
    if (!hall) return nullptr;
    eng::RefPtr<MatchPlayer> matchmaking =
        tier == kReliefMatch ? MatchPlayer::createForRelief() : MatchPlayer::createForTier(tier);
    if (!matchmaking) {
        eng::log("match: the matchmaking screen could not be built");
        return nullptr;
    }
    hall->addChild(matchmaking, MatchPlayer::kOverHallZ);
    return hall;
}

// The tier is checked before setMatchRoom, so a refused tier leaves the statics as they were.
eng::RefPtr<eng::Scene> matchScene(int tier) {
    if (!isMatchTier(tier)) {
        eng::log("match: %d is not a match tier (1 to 4)", tier);
        return nullptr;
    }
    setMatchRoom(tier);
    return LoadRes::createScene();
}
