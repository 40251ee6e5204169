#pragma once
// The loading work of the start-up, title and loading screens, in the pieces those screens
// run: the shared graphics and sounds of the start-up, the path archive, the boss-fish set,
// a room's package, the sixteen staged loading steps and the fish paths. The developer
// entries that need a room at once (the aquarium, the station, the benchmarks) run the
// same pieces in one go (loadHallRoom). Blocking, main thread only.

#include <string>

enum class RoomPackageSource {
    // The package in the writable directory, else the one the build lays beside the
    // resources (the aquarium: no server needed).
    Local,
    // Downloaded from the server of the settings unless "Room<N>Has" says it is installed,
    // as the loading screen does; the key is set once every member is in place.
    Download,
};

// --- the start-up screen ---

// The shared sprite sheets, the hall animations of the start-up and the interface sounds,
// loaded once at start-up so that the title screen and the hall open without file access.
// Animations already cached are kept (the hall fish ones are rebuilt, as they replace).
void loadStartupResources();

// The path archive "alllocus.zip" in the writable directory, copied from the resources once
// (written beside its place and renamed, so a kill never leaves a torn copy that counts as
// there). False, logged, when the resources have none or it cannot be written.
bool installPathArchive();

// --- the title screen ---

// Draws the boss-fish set of the run (0 to 2) and builds its animations.
void buildBossAnimations();

// --- the loading screen ---

// The staged steps: 0 to kLastLoadStep have work; later steps have none.
inline constexpr int kLastLoadStep = 14;
// The progress bar after step `step`; -1 for a step that leaves it as it is.
int loadStepBar(int step);
// The work of step `step` for room number `N` (room index + 1). Step 12 adds the room's
// sheets, so its package must be installed by then (installRoomPackage).
void runLoadStep(int step, int N);

// The package of room number N is needed (rooms 4 to 12) and not marked installed.
bool roomPackageMissing(int N);

enum class PackageInstall {
    Ready,           // installed (or the room has none)
    DownloadFailed,  // the transfer failed: HTTP error, broken off, cut off
    Damaged,         // it arrived, but is no zip, lacks a member, or a member could not be written
    NoRoom,          // the writable directory took no more: the disk is full or read-only
};
// Puts the package of room number N in place when the room has one: from `source`, then
// unpacked; "Room<N>Has" is set (and flushed) only when every member was written whole.
// Rooms without a package, and rooms marked installed, are Ready at once. Otherwise what
// went wrong, with the reason in `error` (logged).
PackageInstall installRoomPackage(int N, RoomPackageSource source, std::string& error);

// Writes every member of the package of room number `room` at `zipPath` into the writable
// directory. The members are read by their fixed names (nothing else in the archive is
// ever written) and all of them must be present and not empty before the first is
// written; each goes to a temporary name and is renamed into place. False, with the reason
// in `error`, for an archive that is not a zip, is damaged, lacks a member, or a failed
// write (whose errno goes to `fileError` when given; it is 0 otherwise).
bool unpackRoomPackage(int room, const std::string& zipPath, std::string& error, int* fileError = nullptr);

// The fish paths of every fish class and the first formation group; the single-player
// track map in an ordinary room.
void loadFishPaths();

// --- all at once ---

// Loads hall room `hallRoom` (1 to 12) as the screens would on their way to it: sets the
// room statics (the room number and the multiplier range the hall would set), fills the
// caches and the path store. False, with the reason in `error`, for a room outside 1 to
// 12 or a package that could not be installed. Missing pictures are logged by the caches.
bool loadHallRoom(int hallRoom, RoomPackageSource source, std::string& error);

// The tier of the relief match in the match entries; tiers 1 to 4 are the signed-up ones.
inline constexpr int kReliefMatch = 0;
inline constexpr bool isMatchTier(int tier) { return tier >= kReliefMatch && tier <= 4; }

// Sets the statics of entering the match of `tier` (isMatchTier): tier 1 to 4 is match room
// 89 + tier with the tier's multiplier range ("bs_room_%d_zdbeilv" and "bs_room_%d_zgbeilv");
// kReliefMatch is room 90 with bJiuji set and multipliers 2 to 3. Sets cGameType 1.
void setMatchRoom(int tier);

// Loads the room of a match in one go, as the loading screen would after setMatchRoom.
// False, with the reason in `error`, for a tier that is no match tier.
bool loadMatchRoom(int tier, std::string& error);

// Sets the statics of entering hall room `hallRoom` (1 to 12): the room numbers, an
// ordinary room, its multiplier range.
void setHallRoom(int hallRoom);

// --- the hall ---

// What the hall needs before it is built, as the start-up and title screens load it: the
// shared sprite sheets and the hall's sheets and animations (the boss sheets and animations
// wait for a room). For the ways into the hall that skip the title screen, and for the way
// back from a room. Blocking; what is cached already is kept.
void loadHallResources();
// The red-packet marquee's animation "hb_paomadeng", unless cached (a title loading frame).
void buildMarqueeAnimation();
