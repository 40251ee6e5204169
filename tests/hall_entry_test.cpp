// The `--hall` entry of the reefshot program against the reference server: the same log-in
// as `--room`, then the hall; a room entered from the hall's carousel; a player who goes
// broke there leaves to the hall, where the ways back are shown.

#include <gtest/gtest.h>

#include "support/player_session.h"

namespace e2e {
namespace {

class HallEntryTest : public PlayerSessionTest {
protected:
    std::string serverSettings() const override { return std::string(support::kFastPasswordSettings) + "start.coins = 200\n"; }
};

TEST_F(HallEntryTest, LogsInAndShowsTheHallWithTheLoginReplyApplied) {
    const std::string dump = player.file("hall.json").string();
    ASSERT_EQ(player.run("run-real 2\ndump " + dump + "\n", {"--hall"}), 0);
    const std::string account = player.loggedInAccount();
    ASSERT_FALSE(account.empty());
    EXPECT_TRUE(player.outputLines("missing frame").empty()) << joined(player.outputLines("missing frame"));
    const std::string scene = text("hall.json");
    EXPECT_NE(scene.find("\"GameHallLayer\""), std::string::npos);
    EXPECT_NE(scene.find("\"text\": \"200\""), std::string::npos) << "the start coins on the top bar";
    EXPECT_EQ(scene.find("chonglian.png"), std::string::npos) << "connected: no reconnect sign";
    EXPECT_TRUE(refusals().empty()) << joined(refusals());
}

TEST_F(HallEntryTest, BrokeInARoomTheHallIsWhereTheWaysBackAre) {
    // A first run makes the account; the first multiplier is unlocked for it (the unlock
    // window of the hall is not built yet).
    ASSERT_EQ(player.run("run-real 1\n", {"--hall"}), 0);
    const std::string account = player.loggedInAccount();
    ASSERT_FALSE(account.empty());
    ASSERT_EQ(admin("max-multiplier " + account + " 1").rfind("error", 0), std::string::npos);

    const std::string go = player.file("broke").string();
    const std::string hall = player.file("hall.json").string();
    const std::string hint = player.file("hint.json").string();
    // The day's login window is closed unclaimed; room 1 is unlocked for free, entered,
    // played a little; the server then takes every coin.
    const std::string script =
        std::string("run-real 1.5\n") + kRoomOneFromTheHall +
        "tap 512 500\nwait 20\ntap 300 500\nwait 20\n"
        "await-credits\n"
        "await-file " + go + "\n"
        "run-real 1\n"
        "tap 512 500\nwait 20\n"     // no coin left for a shot
        "key back\nwait 20\n"
        "tap 512 288\n"              // OK: return to the hall
        "run-real 2\n"
        "dump " + hall + "\n"
        "tap 934 615\nwait 10\n"    // the login window again: still unclaimed
        "tap 50 618\nwait 5\n"       // the red-packet button
        "dump " + hint + "\n";
    ASSERT_TRUE(player.start(script, {"--hall"}));
    ASSERT_TRUE(player.awaitCheckpoint(go));
    ASSERT_EQ(admin("balance " + account + " 0 480").rfind("error", 0), std::string::npos);
    std::ofstream(go) << "go\n";
    ASSERT_EQ(player.wait(), 0);

    EXPECT_TRUE(server.waitForLines("login " + account + " room 1"));
    EXPECT_EQ(player.saveFile(data::kGameMoney), 0);
    EXPECT_FALSE(player.outputLines("hall: entering room 1").empty());
    EXPECT_FALSE(player.outputLines("hall: login reply applied").empty()) << "back in the hall, it logged in again";
    const std::string scene = text("hall.json");
    EXPECT_NE(scene.find("\"GameHallLayer\""), std::string::npos) << "back in the hall";
    // The ways back: the rewards' and the red packet's buttons, and the relief match's.
    for (const char* button : {"HB_anniu.png", "helpme.png", "Vip_icon.png", "hall_jiesuo1.png"})
        EXPECT_NE(scene.find(button), std::string::npos) << button;
    EXPECT_NE(text("hint.json").find("\"HongBao\""), std::string::npos) << "a packet is due: its window opens";
    EXPECT_TRUE(refusals().empty()) << joined(refusals());
}

}  // namespace
}  // namespace e2e
