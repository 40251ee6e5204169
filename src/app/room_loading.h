#pragma once
// Loading a hall room for the fishing scene and the developer entries, as the start-up and
// loading screens do: the shared sprite sheets, the boss animations, the room's package
// (rooms 4 to 12), the room's fish sheets and animations, the scene's sounds, the path
// archive and the fish paths. Blocking, main thread only.

#include <string>

enum class RoomPackageSource {
    // The package in the writable directory, else the one the build lays beside the
    // resources (the aquarium: no server needed).
    Local,
    // Downloaded from the server of the settings unless "Room<N>Has" says it is installed,
    // as the loading screen does; the key is set once it is unpacked.
    Download,
};

// Loads hall room `hallRoom` (1 to 12): sets the room statics (the room number and the
// multiplier range the hall would set), fills the caches and the path store. False, with the reason in `error`, for a room outside 1 to 12 or a package
// that could not be downloaded. Missing pictures are logged by the caches.
bool loadHallRoom(int hallRoom, RoomPackageSource source, std::string& error);

// The tier of the relief match in loadMatchRoom and the match entry.
inline constexpr int kReliefMatch = 0;

// Loads the room of a match as the match hall and the loading screen do: tier 1 to 4 is
// match room 89 + tier with the tier's multiplier range ("bs_room_%d_zdbeilv" and
// "bs_room_%d_zgbeilv"); kReliefMatch is room 90 with bJiuji set and multipliers 2 to 3.
// Sets cGameType 1. False, with the reason in `error`, for any other tier.
bool loadMatchRoom(int tier, std::string& error);

// What the hall needs before it is built, as the start-up and title screens load it: the
// shared sprite sheets and the hall's sheets and animations (the boss sheets and animations
// wait for a room). Blocking; what is cached already is kept.
void loadHallResources();

// Writes the members of "scene<N>.zip" at `zipPath` into the writable directory (a member
// that is missing or empty is skipped). False when the archive cannot be opened.
bool unpackRoomPackage(int room, const std::string& zipPath);
