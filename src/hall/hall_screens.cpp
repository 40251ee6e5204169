/*
 * Registers the hall's windows as named screens that can be opened on their own with a few words
 * as arguments. Each entry pairs a check, which returns an error text or "" when the words are
 * good, with a build that makes the scene. The builders dereference wholeNumber() without testing
 * it, so check must have passed the same arguments first. Most builders wrap their window with
 * stage(), while the hall entries return the hall's own scene. Several write the save files or the
 * key-value store before creating the window, and nothing here puts the former values back.
 */
#include "hall/hall_screens.h"

#include <charconv>
#include <optional>

#include "data/game_data.h"
#include "data/save_file.h"
#include "data/stored_keys.h"
#include "engine/store/key_value_store.h"
#include "engine/scene/conductor.h"
#include "engine/base/log.h"
#include "hall/cannon_upgrade.h"
#include "hall/fish_bai_ke.h"
#include "hall/game_email.h"
#include "hall/game_hall_layer.h"
#include "hall/init_player.h"
#include "hall/game_help.h"
#include "hall/gongxi.h"
#include "hall/login_reward.h"
#include "hall/online_reward.h"
#include "hall/lv_up.h"
#include "hall/mission.h"
#include "hall/mission_suc.h"
#include "hall/qiong_shen_layer.h"
#include "hall/hong_bao.h"
#include "hall/hong_bao_xq.h"
#include "hall/tishi.h"
#include "hall/unlock_layer.h"
#include "hall/vip_gongxi.h"
#include "hall/waiting.h"

namespace {

using eng::ScreenArgs;
using eng::ScreenEntry;

constexpr const char* kSampleText = "Welcome back!#Your coins are#waiting for you";
constexpr const char* kTextHelp = "TEXT is the text itself ('#' starts a line) or @KEY for a table text";

// Parses the entire word as a decimal int. "-3" gives -3, while "", "12a", "+5" and a number too
// large for an int give nullopt. The end pointer is compared because from_chars would otherwise
// accept the 12 of "12a".
std::optional<int> wholeNumber(const std::string& word) {
    int value = 0;
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, value);
    if (ec != std::errc() || ptr != end || word.empty()) return std::nullopt;
    return value;
}

// "" when every argument from `first` to `last` (those present) is a whole number.
std::string checkNumbers(const ScreenArgs& args, size_t first, size_t last, const char* what) {
    // The size test lets optional words be absent: with two words given, a check of index 3 looks
    // at nothing and returns "".
    for (size_t i = first; i <= last && i < args.size(); ++i)
        if (!wholeNumber(args[i])) return std::string(what) + " must be a whole number, not '" + args[i] + "'";
    return "";
}

// A text argument: the text, or the table's text for "@key".
std::string textOf(const std::string& arg) {
    // A lone "@" has no key after it, so it stays ordinary text.
    if (arg.size() > 1 && arg[0] == '@') return GameData::sharedGameData()->stringFromKey(arg.substr(1));
    return arg;
}

// Joins the name and its words again with spaces, for example "unlock last scene".
std::string captionOf(const std::string& name, const ScreenArgs& args) {
    std::string caption = name;
    for (const std::string& a : args) caption += " " + a;
    return caption;
}

eng::RefPtr<eng::Scene> stage(eng::Ptr<eng::Node> content, const std::string& name, const ScreenArgs& args) {
    // A window whose create() failed arrives here as null and leaves as a null scene, so builders
    // can pass the result on without a test of their own.
    if (!content) return nullptr;
    return eng::stageScene(content, captionOf(name, args));
}

ScreenEntry gongxiEntry() {
    ScreenEntry e;
    e.name = "gongxi";
    e.usage = "gongxi KIND [TEXT]";
    e.summary = std::string("the message dialog of a kind (1 2 3 4 7 99); ") + kTextHelp;
    e.minArgs = 1;
    e.maxArgs = 2;
    e.check = [](const ScreenArgs& a) { return checkNumbers(a, 0, 0, "KIND"); };
    e.build = [](const ScreenArgs& a) {
        // KIND is certain to be present because minArgs is 1, and to parse because of check; the
        // dereference below relies on both.
        const std::string text = a.size() > 1 ? textOf(a[1]) : kSampleText;
        return stage(Gongxi::create(*wholeNumber(a[0]), text), "gongxi", a);
    };
    return e;
}

ScreenEntry tishiEntry() {
    ScreenEntry e;
    e.name = "tishi";
    e.usage = "tishi [STYLE [TITLE [TEXT [HALFSECONDS]]]]";
    e.summary = "the hint bubble; without a style all four, kept, for 10 s";
    e.maxArgs = 4;
    e.check = [](const ScreenArgs& a) {
        // STYLE and HALFSECONDS are the numeric words, at index 0 and 3. The title and text
        // between them may be anything, and the first complaint found is the one reported.
        std::string bad = checkNumbers(a, 0, 0, "STYLE");
        return bad.empty() ? checkNumbers(a, 3, 3, "HALFSECONDS") : bad;
    };
    e.build = [](const ScreenArgs& a) {
        const std::string title = a.size() > 1 ? textOf(a[1]) : "Scope cannon";
        const std::string text = a.size() > 2 ? textOf(a[2]) : "Unlocks at level 5";
        // Counted in half seconds, so the default of 20 is the 10 s named in the summary.
        const int halfSeconds = a.size() > 3 ? *wholeNumber(a[3]) : 20;
        const eng::Size vs = eng::Conductor::instance().getVisibleSize();
        eng::RefPtr<eng::Node> hints = eng::Node::create();
        // Adds one hint at a fraction of the visible size, so the layout follows the window: on a
        // width of 1000, an fx of 0.3 is x = 300.
        auto place = [&](int style, float fx, float fy) {
            eng::RefPtr<TiShi> hint = TiShi::create(style, title, text, halfSeconds, true);
            hint->setPosition(fx * vs.width, fy * vs.height);
            hints->addChild(hint);
        };
        if (!a.empty()) {
            place(*wholeNumber(a[0]), 0.5f, 0.5f);
        } else {
            // Without a style, all four share the screen in a two by two grid, with styles 1 and 2
            // at one height and 3 and 4 at the other.
            place(1, 0.3f, 0.65f);
            place(2, 0.7f, 0.65f);
            place(3, 0.3f, 0.35f);
            place(4, 0.7f, 0.35f);
        }
        return stage(hints, "tishi", a);
    };
    return e;
}

ScreenEntry waitingEntry() {
    ScreenEntry e;
    e.name = "waiting";
    e.usage = "waiting [TEXT]";
    e.summary = "the waiting indicator; TEXT replaces its label (setLabel)";
    e.maxArgs = 1;
    // No check is set, because any word will do as a label.
    e.build = [](const ScreenArgs& a) {
        eng::RefPtr<Waiting> w = Waiting::create();
        if (w && !a.empty()) w->setLabel(textOf(a[0]));
        return stage(w, "waiting", a);
    };
    return e;
}

ScreenEntry vipEntry() {
    ScreenEntry e;
    e.name = "vipgongxi";
    e.usage = "vipgongxi [KIND]";
    e.summary = "the daily VIP reward celebration (kind 3)";
    e.maxArgs = 1;
    e.check = [](const ScreenArgs& a) { return checkNumbers(a, 0, 0, "KIND"); };
    e.build = [](const ScreenArgs& a) {
        return stage(VIPgongxi::create(a.empty() ? 3 : *wholeNumber(a[0])), "vipgongxi", a);
    };
    return e;
}

// The player's unlocked count, level and diamonds for a view of the unlock window.
struct UnlockView {
    const char* name;
    int unlocked, level, diamonds;
};
// Player states that each show the window in a different situation. The check and the build both
// go through this table, so a new row is accepted at once, but the usage and error texts name the
// views by hand.
constexpr UnlockView kUnlockViews[] = {
    {"locked", 1, 1, 0},         // entry 2 asks for level 2
    {"affordable", 9, 12, 520},  // entry 10: level 12, 30 diamonds
    {"last", 19, 40, 300},       // entry 20 only
};

ScreenEntry unlockEntry() {
    ScreenEntry e;
    e.name = "unlock";
    e.usage = "unlock [locked|affordable|last] [scene]";
    e.summary = "the multiplier unlock window (from the hall, or with 'scene' as the station opens it)";
    e.maxArgs = 2;
    e.check = [](const ScreenArgs& a) -> std::string {
        if (!a.empty()) {
            bool known = false;
            for (const UnlockView& v : kUnlockViews) known = known || a[0] == v.name;
            if (!known) return "the view is locked, affordable or last, not '" + a[0] + "'";
        }
        // 'scene' counts only as the second word. "unlock scene" fails above as an unknown view,
        // so a view must be named first.
        if (a.size() > 1 && a[1] != "scene") return "the second word can only be 'scene', not '" + a[1] + "'";
        return "";
    };
    e.build = [](const ScreenArgs& a) {
        for (const UnlockView& v : kUnlockViews) {
            // With no view named, every row is skipped and the window shows the player as the save
            // files have it. Otherwise the matching row's three values are written before
            // create(), so that the window finds them in place.
            if (a.empty() || a[0] != v.name) continue;
            data::writeSaveFile(data::kGameMaxPao, v.unlocked);
            data::writeSaveFile(data::kGamePlayerlv, v.level);
            data::writeSaveFile(data::kGameZuanshi, v.diamonds);
        }
        // The check allows no second word but 'scene', so its presence alone decides the mode.
        const int mode = a.size() > 1 ? UnLockLayer::kSceneMode : UnLockLayer::kHallMode;
        return stage(UnLockLayer::create(mode), "unlock", a);
    };
    return e;
}

ScreenEntry upgradeEntry() {
    ScreenEntry e;
    e.name = "upgrade";
    e.usage = "upgrade [GRADE [laser]]";
    e.summary = "the cannon upgrade page with both cannons at GRADE (0..5), level 9 and 600 diamonds; 'laser' opens its tab";
    e.maxArgs = 2;
    e.check = [](const ScreenArgs& a) -> std::string {
        std::string bad = checkNumbers(a, 0, 0, "GRADE");
        // Looked at only when GRADE was good, so that its message is not overwritten.
        if (bad.empty() && a.size() > 1 && a[1] != "laser") bad = "the second word can only be 'laser', not '" + a[1] + "'";
        return bad;
    };
    e.build = [](const ScreenArgs& a) -> eng::RefPtr<eng::Scene> {
        // Without GRADE both cannons keep their stored grades, but the level and diamonds below
        // are set either way.
        if (!a.empty()) {
            data::writeSaveFile(data::kTypeJiGuang, *wholeNumber(a[0]));
            data::writeSaveFile(data::kTypeFanWei, *wholeNumber(a[0]));
        }
        data::writeSaveFile(data::kGamePlayerlv, 9);
        data::writeSaveFile(data::kGameZuanshi, 600);
        eng::RefPtr<CannonUpgrade> page = CannonUpgrade::create();
        // A second word can only be 'laser' here. The page is tested first because stage() handles
        // a null page but this call would not.
        if (page && a.size() > 1) page->laserCannonSwitch();
        return stage(page, "upgrade", a);
    };
    return e;
}

ScreenEntry loginRewardEntry() {
    ScreenEntry e;
    e.name = "loginreward";
    e.usage = "loginreward [DAY]";
    e.summary = "the login-day window with DAY (1..7, default 3) claimable; 0 or 8 leaves none";
    e.maxArgs = 1;
    e.check = [](const ScreenArgs& a) { return checkNumbers(a, 0, 0, "DAY"); };
    e.build = [](const ScreenArgs& a) {
        const int day = a.empty() ? 3 : *wholeNumber(a[0]);
        // The day goes to the store as well as to create(), so the window and the stored login day
        // agree.
        eng::KeyValueStore::instance().setInt(data::kLoginDays, day);
        return stage(LoginReward::create(day), "loginreward", a);
    };
    return e;
}

ScreenEntry onlineRewardEntry() {
    ScreenEntry e;
    e.name = "onlinereward";
    e.usage = "onlinereward [N]";
    e.summary = "the online-time reward window for the day's claim N (1..3); a claim only disables its button";
    e.maxArgs = 1;
    e.check = [](const ScreenArgs& a) { return checkNumbers(a, 0, 0, "N"); };
    e.build = [](const ScreenArgs& a) {
        eng::RefPtr<OnlineReward> w = OnlineReward::createScene(a.empty() ? 1 : *wholeNumber(a[0]));
        // Answers true for whatever number it is given and does nothing else.
        if (w) w->setClaim([](int) { return true; });
        return stage(w, "onlinereward", a);
    };
    return e;
}

ScreenEntry redPacketEntry() {
    ScreenEntry e;
    e.name = "redpacket";
    e.usage = "redpacket [AMOUNT]";
    e.summary = "the red-packet window; with AMOUNT it rolls and settles on it as after the server's answer";
    e.maxArgs = 1;
    e.check = [](const ScreenArgs& a) { return checkNumbers(a, 0, 0, "AMOUNT"); };
    e.build = [](const ScreenArgs& a) {
        eng::RefPtr<HongBao> w = HongBao::create();
        // Without AMOUNT the window stays as create() made it.
        if (w && !a.empty()) w->showRolling(*wholeNumber(a[0]));
        return stage(w, "redpacket", a);
    };
    return e;
}

// Makes an entry for a window that needs no arguments. make is a plain function pointer, so the
// lambdas given to it must capture nothing and return exactly RefPtr<Node>; that is why many
// registrations wrap their result. The name is copied into a string because build runs later, when
// the caller's pointer need no longer be valid.
ScreenEntry plainEntry(const char* name, const char* summary, eng::RefPtr<eng::Node> (*make)()) {
    ScreenEntry e;
    e.name = name;
    e.summary = summary;
    e.build = [name = std::string(name), make](const ScreenArgs& a) { return stage(make(), name, a); };
    return e;
}

// The hall layer of a scene the hall entries built.
GameHallLayer* hallOf(eng::Scene* scene) {
    // Searches the scene's direct children only and returns the first hall layer, or null. Both
    // callers use the result untested, so GameHallLayer::createScene() must keep the layer
    // directly under the scene.
    for (const auto& c : scene->getChildren())
        if (auto* h = dynamic_cast<GameHallLayer*>(c.get())) return h;
    return nullptr;
}

ScreenEntry hallEntry() {
    ScreenEntry e;
    e.name = "hall";
    e.usage = "hall [ROOM [UNLOCKED [DIAMONDS]]]";
    e.summary = "the hall without a server, room ROOM (1 to 12) in the middle; UNLOCKED sets the unlocked "
                "rooms' bits (\"unlockRoomNum\", 0 to 4095), DIAMONDS the diamonds";
    e.maxArgs = 3;
    e.check = [](const ScreenArgs& a) -> std::string {
        // Must come before the range tests, which dereference wholeNumber().
        if (std::string bad = checkNumbers(a, 0, 2, "ROOM, UNLOCKED and DIAMONDS"); !bad.empty()) return bad;
        if (!a.empty() && (*wholeNumber(a[0]) < 1 || *wholeNumber(a[0]) > 12)) return "ROOM is a hall room from 1 to 12";
        // 4095 is twelve one bits, one for each room; 7, for example, sets the lowest three.
        if (a.size() > 1 && (*wholeNumber(a[1]) < 0 || *wholeNumber(a[1]) > 4095)) return "UNLOCKED is from 0 to 4095";
        return "";
    };
    e.build = [](const ScreenArgs& a) -> eng::RefPtr<eng::Scene> {
        eng::KeyValueStore& kv = eng::KeyValueStore::instance();
        // The unlocked bits and the diamonds are written before the hall is created, so that it
        // starts with them. A word left out keeps the stored value.
        if (a.size() > 1) kv.setInt(data::kUnlockRoomNum, *wholeNumber(a[1]));
        kv.flush();
        if (a.size() > 2) data::writeSaveFile(data::kGameZuanshi, *wholeNumber(a[2]));
        eng::RefPtr<eng::Scene> scene = GameHallLayer::createScene();
        if (scene && !a.empty()) {
            // Copied into the timer's lambda, which runs after this function has returned.
            const int room = *wholeNumber(a[0]);
            GameHallLayer* hall = hallOf(scene.get());
            // After the hall's own first snap, so that the room stays in the middle.
            hall->scheduleOnce([hall, room](float) { hall->showRoom(room); }, 0.2f, "showRoom");
        }
        return scene;
    };
    return e;
}

// Makes an entry that shows the hall with something opened over it. open() runs at once on the new
// layer, before the scene is returned, and any arguments are ignored.
ScreenEntry hallWindowEntry(const char* name, const char* summary, void (*open)(GameHallLayer*)) {
    ScreenEntry e;
    e.name = name;
    e.summary = summary;
    e.build = [open](const ScreenArgs&) -> eng::RefPtr<eng::Scene> {
        eng::RefPtr<eng::Scene> scene = GameHallLayer::createScene();
        if (scene) open(hallOf(scene.get()));
        return scene;
    };
    return e;
}

}  // namespace

// Adds every hall screen to the registry. Only the descriptions are made here; a window is created
// when its entry's build is called.
void registerHallScreens(eng::ScreenRegistry& registry) {
    registry.add(gongxiEntry());
    registry.add(tishiEntry());
    registry.add(waitingEntry());
    registry.add(vipEntry());
    registry.add(unlockEntry());
    registry.add(upgradeEntry());
    registry.add(loginRewardEntry());
    registry.add(onlineRewardEntry());
    registry.add(redPacketEntry());
    registry.add(plainEntry("redpacketdetails", "the red-packet details: every packet of hongbao1.txt and their total",
                            [] { return HongBaoXQ::createScene(); }));
    registry.add(plainEntry("help", "the help and contact panel",
                            [] { return eng::RefPtr<eng::Node>(GameHelp::createScene()); }));
    registry.add(plainEntry("encyclopedia", "the fish encyclopedia of the room",
                            [] { return eng::RefPtr<eng::Node>(FishBaiKe::createScene()); }));
    registry.add(hallEntry());
    registry.add(hallWindowEntry("hall-settings", "the hall with its settings drop-down open",
                                 [](GameHallLayer* h) { h->openSettingsNow(); }));
    // If the mail window cannot be created, the hall is still shown, without it.
    registry.add(hallWindowEntry("mail", "the hall's mail window over the hall", [](GameHallLayer* h) {
        if (eng::RefPtr<GameEmail> mail = GameEmail::createScene()) h->addChild(mail, GameHallLayer::kWindowZ);
    }));
    // Filled in by hand because InitPlayer::createScene() already yields a scene, whereas
    // plainEntry() would put a node through stage().
    ScreenEntry profile;
    profile.name = "profile";
    profile.summary = "the player profile: name and avatar (confirm and close lead to the hall)";
    profile.build = [](const ScreenArgs&) { return InitPlayer::createScene(); };
    registry.add(std::move(profile));
    registry.add(plainEntry("broke", "the out-of-coins layer",
                            [] { return eng::RefPtr<eng::Node>(QiongShenLayer::createScene()); }));
    registry.add(plainEntry("lvup", "the level-up dialog (level 12, 50 coins, 5 diamonds)",
                            [] { return eng::RefPtr<eng::Node>(LvUp::create(2, 12, 50, 5)); }));
    // The same dialog class as the level-up entry, with 1 instead of 2 as its first argument. The
    // last argument changes meaning with it: 5 was diamonds there, 30 is the multiplier here.
    registry.add(plainEntry("newcannon", "the new-multiplier notice (level 6, multiplier 30)",
                            [] { return eng::RefPtr<eng::Node>(LvUp::create(1, 6, 50, 30)); }));
    registry.add(plainEntry("missionsuc", "the mission reward pop-up (30 diamonds)",
                            [] { return eng::RefPtr<eng::Node>(MissionSuc::create(2, 30)); }));
    registry.add(plainEntry("mission", "the day's mission panel, as the store holds it", [] {
        eng::RefPtr<Mission> m = Mission::create({}, GameHallLayer::RoomType);
        // A failed create() skips the placing and goes on to stage() as null. The returned pointer
        // is made while m still holds the panel, so the panel is never without an owner.
        if (m) m->setPosition(512, 384);
        return eng::RefPtr<eng::Node>(m.get());
    }));
}
