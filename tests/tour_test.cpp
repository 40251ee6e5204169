// The tour of the game: the reefshot program played headless against the reference server
// as a new player plays it, through every screen: the first start, the hall and each of its
// windows, the twelve rooms with their downloads, the skills, a level-up, a mission, each
// reward, a match of every tier and the relief match, and the leave-the-game dialog.
//
// At every screen a screenshot and a scene dump go into build/tour/<case>/, kept after the
// run so that a person can page through them. A case fails when a screen is not reached,
// when the game asked for a picture, animation, sound or text it does not have, when a label
// shows nothing, or when something is drawn at the corner of the screen because it was never
// placed.
//
// The server's settings make each step reachable at once: a new account's balances, the
// sign-up checks of the matches off, no least match length and no least time between boss
// catches (a headless match of 4:59 takes a few seconds of real time); levels, coins, VIP
// and rooms are set through the admin line.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>

#include "support/player_session.h"
#include "support/scene_check.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Nodes the screens put at the corner of the screen on purpose, each with its reason. None
// stands there unplaced today.
const std::vector<AtOriginOnPurpose> kAtOriginOnPurpose = {};

class TourTest : public PlayerSessionTest {
protected:
    void SetUp() override {
        PlayerSessionTest::SetUp();
        if (HasFatalFailure()) return;
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        shots = fs::path(REEFSHOT_TOUR_DIR) / test->name();
        fs::remove_all(shots);
        fs::create_directories(shots);
        std::cout << "the tour's screens: " << shots.string() << "\n";
    }
    std::string serverSettings() const override {
        return std::string(support::kFastPasswordSettings) +
               "start.coins = 5000\nstart.diamonds = 480\n"
               "match.min_seconds = 0\nmatch.rank_check = off\nmatch.sign_up = off\ntarget_rank = 20-20\n"
               // Five headless matches of one account in a minute of real time are five
               // matches, and the bosses of a headless match come seconds apart.
               "match.length = 1\nboss.min_seconds = 0\n";
    }
    // The server offers the room packages the build made.
    void prepareServerData() override {
        fs::create_directories(server.packagesDir());
        for (int room = 4; room <= 12; ++room) {
            const std::string name = "scene" + std::to_string(room) + ".zip";
            fs::copy_file(fs::path(REEFSHOT_PACKAGES_DIR) / name, server.packagesDir() / name,
                          fs::copy_options::overwrite_existing);
        }
    }

    // The script lines that keep the screen as it is now under `name`.
    std::string keep(const std::string& name) const {
        const std::string at = (shots / name).string();
        return "screenshot " + at + ".png\ndump " + at + ".json\n";
    }

    // Runs the game to the end of `script` and checks what it showed: every screen reached
    // (an await line that times out ends the run with a failure), nothing asked for and
    // missing, and no fault on the screens this run kept.
    void play(const std::string& script, const std::vector<std::string>& extra) {
        std::set<fs::path> before;
        for (const auto& e : fs::directory_iterator(shots)) before.insert(e.path());
        const int status = player.run(script, extra);
        // The game's own account of the run, beside its screens, and its peak memory (the
        // figure bench/tour_memory reports; its goal is a benchmark's, not this test's).
        std::ofstream(shots / ("run-" + std::to_string(++runs) + ".txt")) << player.output();
        std::ofstream(shots / "peak-memory.txt", std::ios::app)
            << "run " << runs << ": peak resident memory " << player.peakKib() << " KiB\n";
        EXPECT_EQ(status, 0) << "a screen was not reached:\n" << tail(player.output());
        const std::vector<std::string> missing = missingNames(player.output());
        EXPECT_TRUE(missing.empty()) << "asked for and missing:\n" << joined(missing);
        for (const auto& e : fs::directory_iterator(shots)) {
            if (e.path().extension() != ".json" || before.count(e.path())) continue;
            std::ifstream in(e.path());
            const nlohmann::json dump = nlohmann::json::parse(in, nullptr, false);
            if (dump.is_discarded()) {
                ADD_FAILURE() << e.path() << " is no scene dump";
                continue;
            }
            const std::vector<std::string> faults = sceneFaults(dump, kAtOriginOnPurpose);
            EXPECT_TRUE(faults.empty()) << e.path().filename() << ":\n" << joined(faults);
        }
    }
    // A first start to the hall, as a new player makes it (the profile screen gives the
    // player a name), makes the account the case plays with.
    std::string newAccount() {
        const std::string start = "await-screen title\nwait 70\ntap 340 154\n"
                                  "await-screen profile\nwait 30\ntap 512 154\nawait-screen hall\nwait 10\n";
        play(start, {});
        return player.loggedInAccount();
    }
    void adminOk(const std::string& command) {
        const std::string answer = admin(command);
        EXPECT_EQ(answer.rfind("ok", 0), 0u) << command << ": " << answer;
    }

    static std::string tail(const std::string& text) {
        return text.size() > 4000 ? text.substr(text.size() - 4000) : text;
    }

    fs::path shots;
    int runs = 0;
};

// The first start of a new player, the hall and every window it opens, room 1 entered from
// its card, and the VIP gift of a second start.
TEST_F(TourTest, FirstStartTheHallAndEachOfItsWindows) {
    const std::string first =
        "await-screen logo\nwait 10\n" + keep("01-logo") +
        "await-screen title\nwait 70\n" + keep("02-title") +
        "tap 340 154\n"  // the rooms
        "await-screen profile\nwait 30\n" + keep("03-profile") +
        "tap 512 154\n"  // OK
        "await-screen hall\nrun-real 1.5\n" + keep("04-login-reward") +
        "tap 211 476\nrun-real 2\n" + keep("05-login-reward-paid") +
        "tap 934 615\nwait 40\n" + keep("06-hall") +
        // The red packet: the window, grabbed, its notice.
        "tap 50 624\nwait 40\n" + keep("07-red-packet") +
        "tap 512 302\nrun-real 2.5\n" + keep("08-red-packet-opened") +
        "tap 512 193\nwait 40\n" + keep("08b-red-packet-record") +
        "tap 512 196\nwait 30\n"  // back
        "tap 512 302\nwait 30\n"
        // The multiplier unlock: the window, the next entry unlocked, closed.
        "tap 205 64\nwait 40\n" + keep("09-unlock") +
        "tap 242 364\nrun-real 1\n" + keep("10-unlocked") +
        "tap 882 543\nwait 30\n"
        // The cannon workshop, closed below level 3: its notice.
        "tap 512 64\nwait 30\n" + keep("11-workshop-notice") +
        "wait 150\n"
        // The challenge, not open yet: its notice.
        "tap 819 64\nwait 30\n" + keep("13-challenge") +
        "wait 150\n"
        // The player's profile from the avatar, closed.
        "tap 200 720\nwait 30\n" + keep("14-profile-window") +
        "tap 972 654\nwait 30\n"
        // The settings drop-down, the help, the mail.
        "tap 974 50\nwait 40\n" + keep("16-settings") +
        "tap 974 240\nwait 40\n" + keep("17-help") +
        "tap 702 524\nwait 30\n"
        "tap 974 50\nwait 40\ntap 974 300\nwait 40\n" + keep("18-mail") +
        "tap 902 598\nwait 30\n"
        // The relief match's button, for a player it is not for: its notice.
        "tap 50 518\nwait 30\n" + keep("19-relief-notice") +
        "wait 150\n"
        // The match face and its four tiers, then back to the rooms.
        "tap 964 508\nwait 60\n" + keep("20-match-face") +
        "tap 128 64\nwait 90\n" + keep("21-match-tier-1") +
        "tap 384 64\nwait 90\n" + keep("22-match-tier-2") +
        "tap 640 64\nwait 90\n" + keep("23-match-tier-3") +
        "tap 896 64\nwait 90\n" + keep("24-match-tier-4") +
        "tap 574 240\nwait 60\n" + keep("24b-match-details") +
        "tap 512 384\nwait 30\n"  // any touch closes it
        "tap 212 634\nwait 60\n" + keep("25-rooms-again") +
        // Room 1 from its card: unlocked for nothing, entered, a volley, back to the hall.
        "tap 512 422\nwait 30\n" + keep("26-room-1-unlock") +
        "tap 512 288\nwait 30\n"
        "tap 512 422\n"
        "await-screen loading\nwait 4\n" + keep("27-loading") +
        "await-room\nwait 60\n" + keep("28-room-1") +
        "down 512 420\nwait 480\nup 512 420\nawait-credits\nwait 30\n" + keep("29-room-1-volley") +
        // The room's settings fan: its help, its fish encyclopedia.
        "tap 964 708\nwait 60\n" + keep("29b-room-settings") +
        "tap 900 644\nwait 40\n" + keep("29c-room-help") +
        "tap 702 524\nwait 30\n"
        "tap 964 618\nwait 40\n" + keep("29d-encyclopedia") +  // the fan stays open
        "tap 977 569\nwait 30\n"
        "key back\nwait 30\n" + keep("30-room-1-leave") +
        "tap 512 288\n"  // OK
        "await-screen hall\nrun-real 1\n" + keep("31-hall-again");
    play(first, {});
    const std::string account = player.loggedInAccount();
    ASSERT_FALSE(account.empty());
    EXPECT_FALSE(player.outputLines("login reward: day 1 paid").empty());
    EXPECT_FALSE(player.outputLines("coins paid").empty()) << "the red packet";
    EXPECT_FALSE(player.outputLines("unlock: entry").empty());
    EXPECT_GT(serverField(account, "credited"), 0) << "room 1's volley caught fish";

    // Level 10 and a VIP now: the cannon upgrade, the gift of the day and its celebration;
    // then the leave-the-game dialog, and leaving.
    adminOk("profile " + account + " 5000 " + std::to_string(serverField(account, "coins")) + " " +
            std::to_string(serverField(account, "diamonds")) + " 10");
    adminOk("vip " + account + " 1");
    storeInt(data::kPlayerVip, 1);
    const std::string second =
        "await-screen hall\nrun-real 1.5\n"
        "tap 934 615\nwait 10\n"  // today's login reward is taken: its window closes
        "tap 512 64\nwait 30\n" + keep("32-upgrade") +
        "tap 826 172\nrun-real 1\n" + keep("33-upgraded") +
        "key back\nawait-screen hall\nrun-real 1.5\n"
        "tap 974 618\nrun-real 2.5\n" + keep("34-vip-gift") +
        "tap 512 199\nwait 30\n"
        "key back\nwait 30\n" + keep("35-leave-the-game") +
        "tap 512 288\nwait 60\n" + keep("36-left");  // OK: the game ends, nothing more is kept
    play(second, {"--hall"});
    EXPECT_TRUE(fs::exists(shots / "35-leave-the-game.png"));
    EXPECT_FALSE(fs::exists(shots / "36-left.png")) << "the game did not end on OK";
    EXPECT_EQ(serverField(account, "scope"), 1);
    EXPECT_FALSE(player.outputLines("VIP gift of").empty());
    EXPECT_TRUE(refusals().empty()) << joined(refusals());
}

// Each of the twelve rooms entered through its loading screen, its package downloaded from
// the server when it has one (rooms 4 to 12), a volley fired and a catch credited.
TEST_F(TourTest, EveryRoomWithItsDownloadAShotAndACatch) {
    const std::string account = newAccount();
    ASSERT_FALSE(account.empty());
    for (int room = 0; room < 12; ++room) adminOk("unlock-room " + account + " " + std::to_string(room));
    adminOk("max-multiplier " + account + " 20");
    adminOk("coins " + account + " 500000");
    for (int room = 1; room <= 12; ++room) {
        SCOPED_TRACE("room " + std::to_string(room));
        const std::string at = (room < 10 ? "0" : "") + std::to_string(room) + "-room";
        const fs::path package = player.writable() / ("scene" + std::to_string(room) + ".zip");
        EXPECT_FALSE(fs::exists(package));
        const int64_t credited = serverField(account, "credited");
        play("await-screen loading\nwait 4\n" + keep(at + "-loading") +
                 "await-room\nwait 60\n" + keep(at) +
                 "down 512 420\nwait 480\nup 512 420\nawait-credits\nwait 30\n" + keep(at + "-volley"),
             {"--room", std::to_string(room)});
        EXPECT_TRUE(server.waitForLines("login " + account + " room " + std::to_string(room))) << "its own room's login";
        EXPECT_EQ(fs::exists(package), room >= 4) << "the package was downloaded";
        EXPECT_GT(serverField(account, "credited"), credited) << "the volley caught a fish";
    }
    EXPECT_TRUE(refusals().empty()) << joined(refusals());
}

// In a room: every skill, a level-up, the last fish of a mission, the online-time reward.
TEST_F(TourTest, SkillsALevelUpAMissionAndTheOnlineRewardInARoom) {
    const std::string account = newAccount();
    ASSERT_FALSE(account.empty());
    adminOk("unlock-room " + account + " 4");
    adminOk("max-multiplier " + account + " 20");
    // A first visit gives the day's first mission.
    play("await-room\nwait 30\n", {"--room", "5"});
    const int target = storedInt(data::kFishKind);
    EXPECT_EQ(storedInt(data::kMissionKind), 1);
    // One fish short of the mission, one point short of level 2.
    storeInt(data::kMissionNum, 19);
    adminOk("profile " + account + " 99 500000 480 1");
    // A VIP, for the VIP cannon (the game learns it from its own store).
    adminOk("vip " + account + " 1");
    storeInt(data::kPlayerVip, 1);
    const std::string script =
        "await-room\nwait 60\n" + keep("01-room") +
        // The skills, one after the other: the cannon skills hold the station for 10 s
        // (scope, laser) and about 7 s (VIP).
        "tap 968 486\nwait 60\n" + keep("02-vip-cannon") + "wait 500\n"
        "tap 968 150\nwait 60\n" + keep("03-freeze") + "wait 300\n"
        "tap 968 234\nwait 60\n" + keep("04-speed-up") + "wait 300\n"
        "tap 968 318\nwait 60\n" + keep("05-scope") +
        "tap 512 420\nwait 30\n" + keep("06-scope-shot") + "wait 700\n"
        "tap 968 402\nwait 60\n" + keep("07-laser") +
        "tap 512 420\nwait 30\n" + keep("08-laser-shot") + "wait 700\n"
        // The clock of 30 s has run out: the reward box, its window, claim 1.
        + keep("09-online-reward-ready") +
        "tap 969 593\nwait 30\n" + keep("10-online-reward") +
        "tap 254 222\nrun-real 2\n" + keep("11-online-reward-paid") + "wait 150\n"
        // A volley until the level-up, then the last fish of the mission.
        "down 512 420\nawait-screen level-up 20\nup 512 420\nwait 30\n" + keep("12-level-up") +
        "await-credits\nwait 200\n"
        "show-catch " + std::to_string(target) + " 400 420\nawait-screen mission-done 5\nwait 30\n" + keep("13-mission-done") +
        "wait 200\n" + keep("14-laser-guide");
    play(script, {"--room", "5"});
    // The VIP button stands clear of the mission's panel in the corner they share.
    {
        std::ifstream in(shots / "01-room.json");
        const nlohmann::json room = nlohmann::json::parse(in, nullptr, false);
        const auto vip = boxOfFrame(room, "vip_gj.png"), mission = boxOfFrame(room, "renwukuang1.png");
        ASSERT_TRUE(vip && mission) << "the VIP button and the mission panel show";
        EXPECT_FALSE(overlap(*vip, *mission)) << vip->dump() << " over " << mission->dump();
    }
    for (int skill = 0; skill < 5; ++skill)
        EXPECT_EQ(player.outputLines("skills: skill " + std::to_string(skill) + " ").size(), 1u) << skill;  // used, bought or shown
    EXPECT_FALSE(player.outputLines("missions: mission 1 done").empty());
    EXPECT_FALSE(player.outputLines("online reward: claim 1 paid").empty());
    EXPECT_GE(player.saveFile(data::kGamePlayerlv), 2);
    EXPECT_GE(serverField(account, "level"), 2);
    EXPECT_TRUE(refusals().empty()) << joined(refusals());
}

// A match of each of the four tiers from the hall's match face, and the relief match from its
// button, each played to its end with the fire held, its result shown and paid, and back to
// the hall; last the leave-the-game dialog, and leaving.
TEST_F(TourTest, AMatchOfEveryTierAndTheReliefMatch) {
    const std::string account = newAccount();
    ASSERT_FALSE(account.empty());
    adminOk("max-multiplier " + account + " 20");
    const struct {
        const char* name;
        const char* level;  // what the tier asks of a player
        const char* coins;
        bool vip;
        const char* button;  // the tier's button on the face, or the relief match's
        int loginCode;
    } matches[] = {
        {"tier-1", "10", "10000", false, "128 64", 90},  {"tier-2", "15", "100000", false, "384 64", 91},
        {"tier-3", "20", "200000", false, "640 64", 92}, {"tier-4", "30", "400000", true, "896 64", 93},
        {"relief", "10", "2000", false, "", 89},
    };
    for (const auto& m : matches) {
        SCOPED_TRACE(m.name);
        adminOk("profile " + account + " 0 " + m.coins + " 480 " + m.level);
        adminOk(std::string("vip ") + account + (m.vip ? " 1" : " 0"));
        storeInt(data::kPlayerVip, m.vip ? 1 : 0);
        const std::string at = m.name;
        const std::string entry = *m.button ? "tap 964 508\nwait 90\ntap " + std::string(m.button) + "\nwait 90\n" +
                                                  keep(at + "-1-face") + "tap 795 237\n"  // sign up
                                            : "tap 50 518\n";
        std::string script = "await-screen hall\nrun-real 1.5\n";
        if (&m == &matches[0]) script += "tap 211 476\nrun-real 2\ntap 934 615\nwait 30\n";  // today's login reward
        script += entry + "wait 30\n" + keep(at + "-2-matchmaking") +
                  "await-screen loading 30\n" + keep(at + "-3-loading") +
                  "await-room 30\nwait 60\n" + keep(at + "-4-match") +
                  // 4:59 is 17,940 frames: the fire held for nearly all of it.
                  "down 512 450\nwait 9000\n" + keep(at + "-5-half-time") + "wait 8900\nup 512 450\n"
                  "await-match-end 30\nawait-credits 5\nwait 90\n" + keep(at + "-6-result") +
                  "tap 422 262\n"  // back, where the panels of every rank have it
                  "await-screen hall\nrun-real 1\n" + keep(at + "-7-hall");
        if (&m == &matches[std::size(matches) - 1])
            script += "key back\nwait 30\n" + keep("leave-the-game") + "tap 512 288\nwait 60\n" + keep("left");
        play(script, {"--hall"});
        EXPECT_TRUE(server.waitForLines("login " + account + " room " + std::to_string(m.loginCode)));
        EXPECT_EQ(player.outputLines("match: over at rank ").size(), 1u) << "the match ended once";
        EXPECT_EQ(player.saveFile(data::kGameMoney), serverField(account, "coins"));
        EXPECT_EQ(player.saveFile(data::kGameZuanshi), serverField(account, "diamonds"));
    }
    EXPECT_TRUE(fs::exists(shots / "leave-the-game.png"));
    EXPECT_FALSE(fs::exists(shots / "left.png")) << "the game did not end on OK";
    EXPECT_TRUE(refusals().empty()) << joined(refusals());
}

}  // namespace
}  // namespace e2e
