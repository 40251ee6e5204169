/*
 * Builds one screen by name, outside the normal flow of the game. A request is looked up in a
 * registry filled by the app, hall and match modules, its arguments are checked, the default state
 * is laid down, and only then does the entry's builder run. The default state goes into
 * process-wide stores and the writable directory, so it outlasts the scene it was made for.
 */
#include "app/screen_browser.h"

#include "app/app_screens.h"
#include "app/aquarium_scene.h"
#include "data/save_file.h"
#include "data/stored_keys.h"
#include "engine/base/log.h"
#include "engine/resource/file_utils.h"
#include "engine/resource/sprite_frame_cache.h"
#include "engine/store/key_value_store.h"
#include "hall/hall_screens.h"
#include "match/match_screens.h"

namespace {

constexpr int kBrowserRoom = 1;  // hall room, 1 to 12

constexpr const char* kHallSheets[] = {"gameHall/gameHall1.plist", "gameHall/gameHall2.plist",
                                       "gameHall/gameHall3.plist"};

struct SaveDefault {
    const char* file;
    int value;
};
constexpr SaveDefault kSaveDefaults[] = {
    {data::kGameMoney, 88888}, {data::kGameZuanshi, 520}, {data::kGamePlayerlv, 12}, {data::kGameMaxPao, 9}};

}  // namespace

eng::ScreenRegistry& gameScreens() {
    // The initialiser runs once, on the first call; later calls hand out the same registry.
    static eng::ScreenRegistry registry = [] {
        eng::ScreenRegistry r;
        registerAppScreens(r);
        registerHallScreens(r);
        registerMatchScreens(r);
        return r;
    }();
    return registry;
}

void applyBrowserState() {
    eng::KeyValueStore& store = eng::KeyValueStore::instance();
    if (!store.contains(data::kPlayerName)) store.setString(data::kPlayerName, "Diver");
    if (!store.contains(data::kPlayerTouxiang)) store.setInt(data::kPlayerTouxiang, 1);
    store.flush();

    eng::FileUtils& files = eng::FileUtils::instance();
    for (const SaveDefault& d : kSaveDefaults) {
        // Only a missing file gets its default, so a money file that already exists keeps its
        // amount instead of going back to 88888.
        if (!files.isFileExist(files.writablePath(d.file))) data::writeSaveFile(d.file, d.value);
    }

    prepareAquariumRoom(kBrowserRoom);
    for (const char* sheet : kHallSheets) eng::SpriteFrameCache::instance().addSheet(sheet);
}

eng::RefPtr<eng::Scene> openScreen(const std::string& name, const eng::ScreenArgs& args) {
    const eng::ScreenEntry* entry = gameScreens().find(name);
    if (!entry) {
        eng::log("screens: no screen \"%s\"", name.c_str());
        return nullptr;
    }
    // Checked before any state is applied, so a mistyped argument leaves the save files and the
    // store untouched.
    if (std::string bad = eng::ScreenRegistry::checkArgs(*entry, args); !bad.empty()) {
        eng::log("screens: %s", bad.c_str());
        return nullptr;
    }
    if (!entry->ownState) applyBrowserState();
    eng::RefPtr<eng::Scene> scene = entry->build(args);
    if (!scene) eng::log("screens: \"%s\" could not be built", name.c_str());
    return scene;
}
