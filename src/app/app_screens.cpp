#include "app/app_screens.h"

#include <charconv>

#include "app/aquarium_scene.h"
#include "app/gallery_scene.h"
#include "app/room_entry.h"
#include "app/room_loading.h"
#include "app/station_scene.h"

namespace {

bool hallRoom(const std::string& word, int& room) {
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, room);
    return ec == std::errc() && ptr == end && room >= 1 && room <= 12;
}

}  // namespace

bool matchTier(const std::string& word, int& tier) {
    if (word == "relief") {
        tier = kReliefMatch;
        return true;
    }
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, tier);
    return ec == std::errc() && ptr == end && tier >= 1 && tier <= 4;
}

void registerAppScreens(eng::ScreenRegistry& registry) {
    eng::ScreenEntry aquarium;
    aquarium.name = "aquarium";
    aquarium.usage = "aquarium ROOM";
    aquarium.summary = "the fish of hall room ROOM (1 to 12) swimming, without a cannon";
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
    room.summary = "hall room ROOM (1 to 12) played against the server: logs in by itself (also --room ROOM)";
    room.minArgs = room.maxArgs = 1;
    room.ownState = true;
    room.check = aquarium.check;
    room.build = [](const eng::ScreenArgs& a) {
        int r = 0;
        return hallRoom(a[0], r) ? createRoomEntryScene(r) : nullptr;
    };
    registry.add(std::move(room));

    eng::ScreenEntry match;
    match.name = "match";
    match.usage = "match TIER";
    match.summary = "a match of TIER (1 to 4, or relief) against the server through matchmaking: logs in by itself (also --match TIER)";
    match.minArgs = match.maxArgs = 1;
    match.ownState = true;
    match.check = [](const eng::ScreenArgs& a) -> std::string {
        int tier = 0;
        return matchTier(a[0], tier) ? "" : "TIER is a match tier from 1 to 4 or relief, not '" + a[0] + "'";
    };
    match.build = [](const eng::ScreenArgs& a) {
        int tier = 0;
        return matchTier(a[0], tier) ? createMatchEntryScene(tier) : nullptr;
    };
    registry.add(std::move(match));
    eng::ScreenEntry hallLogin;
    hallLogin.name = "hall-login";
    hallLogin.summary = "the hall played against the server: logs in by itself, rooms lead back to it (also --hall)";
    hallLogin.ownState = true;
    hallLogin.build = [](const eng::ScreenArgs&) { return createHallEntryScene(); };
    registry.add(std::move(hallLogin));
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

    eng::ScreenEntry gallery;
    gallery.name = "gallery";
    gallery.summary = "every kind of thing the renderer draws, moving";
    gallery.ownState = true;
    gallery.build = [](const eng::ScreenArgs&) { return createGalleryScene(); };
    registry.add(std::move(gallery));
}
