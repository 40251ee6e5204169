/*
 * Puts what a fishing room draws, plays and reads into the shared caches, and unpacks the package
 * a hall room may need. loadHallRoom and loadMatchRoom are the one-call entries: they check the
 * number, set the static room fields, then run the start-up resources, boss animations, numbered
 * load steps and fish paths in order. The room fields come first because later work reads them, as
 * loadFishPaths does with the game type. Hall rooms can also fetch their package from the server;
 * match rooms have no package step. The staged steps can also be run one at a time through
 * runLoadStep.
 */
#include "app/room_loading.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "app/load_res.h"
#include "data/game_data.h"
#include "data/table_value.h"
#include "data/static_data.h"
#include "data/stored_keys.h"
#include "engine/audio/audio.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/string_format.h"
#include "engine/resource/animation_cache.h"
#include "engine/resource/file_utils.h"
#include "engine/resource/sprite_frame_cache.h"
#include "engine/resource/zip_archive.h"
#include "engine/store/key_value_store.h"
#include "fishing/boss_fish.h"
#include "fishing/game_data_xu.h"
#include "fishing/game_scene.h"
#include "hall/game_hall_layer.h"
#include "hall/hall_animations.h"
#include "net/net_settings.h"
#include "net/room_package.h"

namespace {

constexpr int kFirstRoom = 1;
constexpr int kLastRoom = 12;
// What a room package's members may unpack to in all: a shipped package unpacks to a
// few megabytes, a hostile one of a few megabytes to gigabytes.
constexpr size_t kMaxPackageBytes = 128u << 20;

// The shared sheets of the start-up screen.
constexpr const char* kStartupSheets[] = {
    "common/commons0.plist", "common/commons1.plist", "common/noyasuo.plist",
    "boss/bossfishlist1.plist", "boss/bossfishlist2.plist",
};

// The interface sounds of the start-up screen.
constexpr const char* kStartupEffects[] = {
    "music/button1.mp3", "music/button2.mp3", "music/button3.mp3", "music/button4.mp3",
    "music/LeftAndRightGlueScreenPopDown.mp3", "music/LeftAndRightGlueScreenPopUp.mp3",
    "music/bs_room_xiangq1.mp3", "music/bs_room_xiangq.mp3", "music/bs_fapai.mp3",
};

// What the hall draws from: the common sheets and its own (loaded by the title screen). The
// room cards' fish are copies in the hall's sheets, so the boss sheets wait for the room with
// the scene's sheets.
constexpr const char* kHallSheets[] = {"common/commons0.plist",    "common/commons1.plist",
                                       "common/commons2.plist",    "common/noyasuo.plist",
                                       "gameHall/gameHall1.plist", "gameHall/gameHall2.plist",
                                       "gameHall/gameHall3.plist"};

// One staged step of the loading screen: its bar value, its sheet, its effects.
struct LoadStep {
    int bar;
    const char* sheet;
    std::vector<const char*> effects;
};

// The table is built once, on the first call, and the index is not checked here: both callers test
// it against 0 and kLastLoadStep first. A step's position in the list is its number, so inserting
// a row shifts the cases in runLoadStep's switch as well.
const LoadStep& loadStep(int step) {
    static const LoadStep kSteps[kLastLoadStep + 1] = {
        {10, "scene/bullet_comp.plist", {}},
        {11, "scene/gameScene1.plist", {}},
        {20, nullptr, {}},
        {30, "scene/gameScene2.plist", {}},
        {40, nullptr, {}},
        {50, "common/commons1.plist", {}},
        {60, "common/commons2.plist", {}},
        {70, nullptr, {"music/die11.mp3", "music/die22.mp3", "music/die33.mp3", "music/die44.mp3",
                       "music/die555.mp3", "music/die600.mp3", "music/die03.mp3", "music/die04.mp3",
                       "music/die05.mp3", "music/threekillone.mp3", "music/threekilltwo.mp3"}},
        {75, nullptr, {"music/die06.mp3", "music/die07.mp3", "music/die08.mp3", "music/matchoverkq0.mp3",
                       "music/matchoverkq1.mp3", "music/matchoverkq2.mp3", "music/matchoverkq3.mp3",
                       "music/matchoverkq4.mp3"}},
        {80, nullptr, {"music/qiehuanbeishu.mp3", "music/shootok1.mp3", "music/shootok21.mp3",
                       "music/shootok22.mp3", "music/shootok23.mp3", "music/shootpia.mp3", "music/boom.mp3",
                       "music/shootok3.mp3"}},
        {82, "scene/gameScene3.plist",
         {"music/Bigdie01.mp3", "music/coin1.mp3", "music/kqcoin4.mp3", "music/kqcoin3.mp3"}},
        {85, "common/commons0.plist",
         {"music/lvup.mp3", "music/net.mp3", "music/deadgirl.mp3", "music/changecannon.mp3"}},
        {88, nullptr, {}},
        {90, nullptr, {}},
        {95, nullptr, {}},
    };
    return kSteps[step];
}

// Both ends are included: "hand%d.png" with 1 and 2 gives hand1.png and hand2.png. A first above
// last gives an empty list. The format must take exactly one int.
std::vector<std::string> numberedFrames(const char* format, int first, int last) {
    std::vector<std::string> frames;
    for (int i = first; i <= last; ++i) frames.push_back(eng::stringFormat(format, i));
    return frames;
}

void addIfMissing(const std::string& name, const std::vector<std::string>& frames, float delay) {
    eng::AnimationCache& cache = eng::AnimationCache::instance();
    if (!cache.has(name)) cache.add(name, eng::Animation::create(frames, delay));
}

// The package in the writable directory, else the one the build lays beside the resources.
bool unpackLocalPackage(int room, std::string& error, int* fileError) {
    eng::FileUtils& fu = eng::FileUtils::instance();
    // The room's fish table in the writable directory is taken as proof of an earlier unpacking,
    // and the archive is then not opened at all.
    if (fu.isFileExist(fu.writablePath(eng::stringFormat("scene%dfishinfo.plist", room)))) return true;
    const std::string name = net::roomPackageFileName(room);
    std::string zipPath = fu.writablePath(name);
    if (!fu.isFileExist(zipPath)) zipPath = fu.resourcesDir() + "../packages/" + name;
    return unpackRoomPackage(room, zipPath, error, fileError);
}

// A failure the player can mend by freeing space, told apart from a bad package or network.
PackageInstall failureOf(int fileError, PackageInstall otherwise) {
    return eng::FileUtils::isNoRoomError(fileError) ? PackageInstall::NoRoom : otherwise;
}

// The fixed member names of the package of `room`.
std::vector<std::string> packageMembers(int room) {
    // unpackRoomPackage demands every name listed here and writes them in this order. A room with
    // two sheets has six: the background, the fish table, and a plist and png for each sheet.
    std::vector<std::string> members = {eng::stringFormat("scene%dBG.jpg", room),
                                        eng::stringFormat("scene%dfishinfo.plist", room)};
    for (int k = 1; k <= LoadRes::roomSheetCount(room); ++k) {
        members.push_back(eng::stringFormat("scene%dfishlist%d.plist", room, k));
        members.push_back(eng::stringFormat("scene%dfishlist%d.png", room, k));
    }
    return members;
}

}  // namespace

void loadStartupResources() {
    eng::SpriteFrameCache& frames = eng::SpriteFrameCache::instance();
    for (const char* sheet : kStartupSheets) frames.addSheet(sheet);
    addIfMissing("hand", numberedFrames("hand%d.png", 1, 2), 1.0f);
    addIfMissing("hall_set", numberedFrames("hall_menu_shezhi_%d.png", 1, 3), 0.03f);
    eng::AnimationCache& cache = eng::AnimationCache::instance();
    // One frame list serves two animations that differ in speed: ten frames at 0.1 s take 1 s, at
    // 0.005 s only 0.05 s. The 61 frames below work the same way, 1.22 s against 0.305 s.
    const std::vector<std::string> side = numberedFrames("hall_fish_ce_1_%d.png", 1, 10);
    cache.add("hall_fish_ce_animate_1", eng::Animation::create(side, 0.1f));
    cache.add("hall_dfish_animate_7", eng::Animation::create(side, 0.005f));
    const std::vector<std::string> above = numberedFrames("hall_fish_shang_1 (%d).png", 1, 61);
    cache.add("hall_fish_shang_animate_1", eng::Animation::create(above, 0.02f));
    cache.add("hall_dfish_animate_8", eng::Animation::create(above, 0.005f));
    for (const char* effect : kStartupEffects) eng::Audio::instance().preloadEffect(effect);
}

bool installPathArchive() {
    eng::FileUtils& fu = eng::FileUtils::instance();
    const std::string target = fu.writablePath(GameDataXu::kArchiveName);
    // Existence alone decides, so a copy already there is kept even when the resources hold a
    // different one.
    if (fu.isFileExist(target)) return true;
    auto bytes = fu.readBytes(fu.resourcePath(GameDataXu::kArchiveName));
    if (!bytes) {
        eng::log("start-up: the resources hold no %s; no fish will swim", GameDataXu::kArchiveName);
        return false;
    }
    // The write is atomic because of that existence test: a half-written archive would be taken
    // for a finished one on the next start.
    if (!fu.writeFileAtomic(target, *bytes)) {
        eng::log("start-up: cannot write %s; no fish will swim", target.c_str());
        return false;
    }
    return true;
}

void buildBossAnimations() {
    const float r = eng::Random::instance().uniform01();
    // Picks one of three sets with about equal chance; 0.5, for example, falls between 1/3 and 2/3
    // and gives set 1.
    BossFish::set = r < 1.0f / 3 ? 0 : (r < 2.0f / 3 ? 1 : 2);
    eng::AnimationCache& cache = eng::AnimationCache::instance();
    GameData* table = GameData::sharedGameData();
    for (int k = 22; k <= 45; ++k) {
        // Fish numbers run from 22 to 45 while the table counts bosses from 1, so fish 22 reads
        // hall_boss_1_num and fish 45 reads hall_boss_24_num.
        const std::string key = eng::stringFormat("hall_boss_%d_num", k - 21);
        // The count comes from a data table and sets the length of the loop below, so it passes
        // through boundedCount with a maximum first; at 0 the fish gets no animations.
        const int n = data::boundedCount(table->intFromKey(key), data::kMaxAnimationFrames, key,
                                         table->getGameDataPath());
        if (n == 0) continue;
        std::vector<std::string> frames;
        for (int i = 1; i <= n; ++i) frames.push_back(eng::stringFormat("fish_%d_0 (%d).png", k, i));
        // The set number is part of this name, so a later call that draws another set adds its own
        // entry, while the death animation has one name for all sets and is not added again.
        const std::string swim = eng::stringFormat("fish_animationkq_%d_%d", BossFish::set, k);
        if (!cache.has(swim)) cache.add(swim, eng::Animation::create(frames, 0.1f));
        const std::string death = eng::stringFormat("dfish_animationkq_%d", k);
        if (!cache.has(death)) cache.add(death, eng::Animation::create(frames, 0.015f));
    }
}

// Lets a caller ask for any step: 7 gives 70, and a number outside the table gives -1 instead of
// reading past it.
int loadStepBar(int step) { return step >= 0 && step <= kLastLoadStep ? loadStep(step).bar : -1; }

void runLoadStep(int step, int N) {
    if (step < 0 || step > kLastLoadStep) return;
    const LoadStep& s = loadStep(step);
    if (s.sheet) eng::SpriteFrameCache::instance().addSheet(s.sheet);
    for (const char* effect : s.effects) eng::Audio::instance().preloadEffect(effect);
    switch (step) {
        case 11: LoadRes::loadFirstAnimations(); break;
        case 12:
            StaticData::sharedStaticData();  // the room's fish table, read by what follows
            LoadRes::addResource(N);
            break;
        case 13: LoadRes::loadAnimate(); break;
        case 14: LoadRes::loadSecondAnimations(); break;
        default: break;
    }
}

bool roomPackageMissing(int N) {
    return net::roomPackagePath(N).has_value() && !eng::KeyValueStore::instance().getBool(data::roomHasKey(N));
}

PackageInstall installRoomPackage(int N, RoomPackageSource source, std::string& error) {
    if (!net::roomPackagePath(N)) return PackageInstall::Ready;
    int fileError = 0;
    // A local install does not set the stored flag, so a later download request for the same room
    // still fetches the package.
    if (source == RoomPackageSource::Local)
        return unpackLocalPackage(N, error, &fileError) ? PackageInstall::Ready
                                                        : failureOf(fileError, PackageInstall::Damaged);
    if (!roomPackageMissing(N)) return PackageInstall::Ready;
    eng::FileUtils& fu = eng::FileUtils::instance();
    if (!net::downloadRoomPackage(net::currentSettings(), N, fu.writableDir(), &fileError)) {
        error = eng::stringFormat("the package of room %d could not be downloaded", N);
        if (fileError != 0) error += eng::stringFormat(" (%s)", std::strerror(fileError));
        eng::log("room: %s", error.c_str());
        return failureOf(fileError, PackageInstall::DownloadFailed);
    }
    if (!unpackRoomPackage(N, fu.writablePath(net::roomPackageFileName(N)), error, &fileError))
        return failureOf(fileError, PackageInstall::Damaged);
    eng::KeyValueStore& kv = eng::KeyValueStore::instance();
    // The flag is set only after the unpacking succeeded and is flushed at once. A failed download
    // or unpacking returns before it, so roomPackageMissing keeps answering true and the next
    // attempt downloads again.
    kv.setBool(data::roomHasKey(N), true);
    kv.flush();
    return PackageInstall::Ready;
}

// Works in two passes, reading all members into memory and then writing them. On failure error
// holds the text; fileError carries the errno of a failed write and stays 0 for an unusable
// archive. Pass null when the reason is not needed.
bool unpackRoomPackage(int room, const std::string& zipPath, std::string& error, int* fileError) {
    if (fileError) *fileError = 0;
    const std::string name = net::roomPackageFileName(room);
    std::unique_ptr<eng::ZipArchive> zip = eng::ZipArchive::open(zipPath);
    if (!zip) {
        error = eng::stringFormat("the package %s is not a readable zip archive", name.c_str());
        eng::log("room: %s (%s)", error.c_str(), zipPath.c_str());
        return false;
    }
    // Everything is read and checked before the first member is written, so a damaged
    // package leaves an earlier installation as it was.
    // Members are read with a size limit, and all of them together with one, since they
    // are held until the last one is checked.
    std::vector<std::pair<std::string, std::vector<uint8_t>>> contents;
    size_t total = 0;
    for (const std::string& m : packageMembers(room)) {
        // Each member may use only what the earlier ones left of the total: after 100 MiB the next
        // is limited to 28 MiB, or to the default member limit if that is smaller. The subtraction
        // cannot wrap as long as read keeps to the limit it is given.
        std::optional<std::vector<uint8_t>> bytes = zip->read(m, std::min(eng::ZipArchive::kDefaultMaxMemberBytes, kMaxPackageBytes - total));
        if (bytes) total += bytes->size();
        if (!bytes || bytes->empty()) {
            error = eng::stringFormat("the package %s lacks %s or holds it damaged, empty or too large", name.c_str(), m.c_str());
            eng::log("room: %s", error.c_str());
            return false;
        }
        contents.emplace_back(m, std::move(*bytes));
    }
    eng::FileUtils& fu = eng::FileUtils::instance();
    for (const auto& [member, bytes] : contents) {
        if (!fu.writeFileAtomic(fu.writablePath(member), bytes)) {
            // errno is copied at once, because the formatting and logging below may change it.
            const int reason = errno;
            if (fileError) *fileError = reason;
            error = eng::stringFormat("%s of the package %s could not be written (%s)", member.c_str(), name.c_str(),
                                      std::strerror(reason));
            eng::log("room: %s", error.c_str());
            return false;
        }
    }
    return true;
}

// The maps are loaded, then reset, and only an ordinary room adds the single set-up. cGameType
// must therefore hold the new room's value before the call; setHallRoom and setMatchRoom see to
// that.
void loadFishPaths() {
    GameDataXu* paths = GameDataXu::sharedStaticData();
    paths->loadAllMaps();
    paths->resetAllMapData();
    if (GameScene::cGameType == 0) paths->initMapForSingle();
}

namespace {

// The loading screen's work for room number N in one go, its package in place.
void loadRoomAtOnce(int N) {
    loadStartupResources();
    buildBossAnimations();
    for (int step = 0; step <= kLastLoadStep; ++step) runLoadStep(step, N);
    // The copy is put in place before the paths are loaded. Its result is not checked, so a
    // failure is only logged and the room still loads.
    installPathArchive();
    loadFishPaths();
}

}  // namespace

void loadHallResources() {
    eng::SpriteFrameCache& frames = eng::SpriteFrameCache::instance();
    for (const char* sheet : kHallSheets) frames.addSheet(sheet);
    hall_animations::build();
    buildMarqueeAnimation();
}

void buildMarqueeAnimation() { addIfMissing("hb_paomadeng", numberedFrames("HB_paodeng%d.png", 1, 2), 0.1f); }

// Hall rooms count from 1 and room types from 0: room 5 becomes type 4, while the table keys keep
// the 5, as in boss_low_odd_5. The type is stored in both classes, written together so that they
// agree.
void setHallRoom(int hallRoom) {
    const int roomType = hallRoom - 1;
    GameHallLayer::RoomType = roomType;
    LoadRes::RoomType = roomType;
    // An ordinary room: nothing of a match (or of the relief match's room cap) comes along.
    GameScene::cGameType = 0;
    GameHallLayer::bJiuji = 0;
    // The multipliers the room allows, as the hall sets them when a room is entered.
    GameData* table = GameData::sharedGameData();
    GameHallLayer::sceneLowPao = table->intFromKey(eng::stringFormat("boss_low_odd_%d", hallRoom));
    GameHallLayer::sceneHighPao = table->intFromKey(eng::stringFormat("boss_high_%d", hallRoom));
}

bool loadHallRoom(int hallRoom, RoomPackageSource source, std::string& error) {
    if (hallRoom < kFirstRoom || hallRoom > kLastRoom) {
        error = eng::stringFormat("room %d is not a hall room (%d to %d)", hallRoom, kFirstRoom, kLastRoom);
        return false;
    }
    setHallRoom(hallRoom);
    if (installRoomPackage(hallRoom, source, error) != PackageInstall::Ready) {
        // The aquarium shows what it can without the package's fish; a download that
        // failed is the caller's to report.
        if (source == RoomPackageSource::Download) return false;
        eng::log("room: room %d plays without its package: %s", hallRoom, error.c_str());
        error.clear();
    }
    loadRoomAtOnce(hallRoom);
    return true;
}

// Tiers 1 to 4 give room types 90 to 93; tier 3, for example, gives 3 + 89 = 92. The tier is not
// checked here; loadMatchRoom does so before calling.
void setMatchRoom(int tier) {
    const bool relief = tier == kReliefMatch;
    // Tier 1 and the relief match share the first match room.
    const int roomType = relief ? 90 : tier + 89;
    GameHallLayer::RoomType = roomType;
    LoadRes::RoomType = roomType;
    GameHallLayer::bJiuji = relief ? 1 : 0;
    GameScene::cGameType = 1;
    if (relief) {
        // The relief match has a multiplier range of its own.
        GameHallLayer::sceneLowPao = 2;
        GameHallLayer::sceneHighPao = 3;
        // Leaves before bs_moshi and the table lookups, so bs_moshi keeps whatever value it had.
        return;
    }
    GameHallLayer::bs_moshi = tier;
    GameData* table = GameData::sharedGameData();
    GameHallLayer::sceneLowPao = table->intFromKey(eng::stringFormat("bs_room_%d_zdbeilv", tier));
    GameHallLayer::sceneHighPao = table->intFromKey(eng::stringFormat("bs_room_%d_zgbeilv", tier));
}

bool loadMatchRoom(int tier, std::string& error) {
    if (!isMatchTier(tier)) {
        error = eng::stringFormat("%d is not a match tier (1 to 4)", tier);
        return false;
    }
    setMatchRoom(tier);
    // The load steps take the room number, one above the type, just as hall room 5 has type 4:
    // tier 2 has type 91 and loads as room 92.
    loadRoomAtOnce(GameHallLayer::RoomType + 1);
    return true;
}
