// The hall's features played through the reefshot program against the reference server:
// the login-day reward, the VIP daily gift, a red packet, a multiplier unlock and a cannon
// upgrade, each tapped as a player would. Each is paid (or charged) once, a repeated VIP tap
// asks the server nothing, and the game's balances are the server's at the end.

#include <gtest/gtest.h>

#include "support/player_session.h"

namespace e2e {
namespace {

class HallFeaturesTest : public PlayerSessionTest {
protected:
    std::string serverSettings() const override { return std::string(support::kFastPasswordSettings) + "start.coins = 200\n"; }
};

TEST_F(HallFeaturesTest, EachFeatureIsPaidOnceAndTheBalancesAreTheServers) {
    // A first run makes the account; it is then a VIP of level 10 with diamonds to spend.
    ASSERT_EQ(player.run("run-real 1\n", {"--hall"}), 0);
    const std::string account = player.loggedInAccount();
    ASSERT_FALSE(account.empty());
    ASSERT_EQ(admin("profile " + account + " 0 500 900 10").rfind("error", 0), std::string::npos);
    ASSERT_EQ(admin("vip " + account + " 1").rfind("error", 0), std::string::npos);
    // The game learns its VIP level from its own store (no message carries it).
    storeInt(data::kPlayerVip, 1);
    ASSERT_EQ(admin("max-multiplier " + account + " 1").rfind("error", 0), std::string::npos);
    const int64_t coins0 = serverField(account, "coins"), diamonds0 = serverField(account, "diamonds");
    const int64_t multipliers0 = serverField(account, "max_multiplier");

    const std::string hall = player.file("hall.json").string();
    const std::string script =
        "run-real 1.5\n"
        "tap 212 463\n"              // the login window's day 1
        "run-real 3\n"               // its answer, and the notice closes itself
        "tap 974 618\n"              // VIP
        "run-real 2.5\n"             // its answer and the celebration
        "tap 512 199\nwait 30\n"     // the celebration's OK
        "tap 974 618\n"              // VIP again: taken today, nothing asked
        "run-real 2.5\n"
        "tap 50 618\nwait 30\n"      // the red packet
        "tap 512 302\n"              // grab
        "run-real 2.5\n"
        "tap 512 302\nwait 30\n"     // OK
        "tap 205 64\nwait 40\n"      // multiplier unlock
        "tap 242 364\n"              // the next entry's card
        "run-real 1\n"

        "tap 882 543\nwait 30\n"     // close the unlock window
        "tap 512 64\nwait 30\n"      // cannon upgrade: the page
        "tap 826 172\n"              // upgrade the scope cannon to grade 1
        "run-real 1\n"
        "key back\n"                 // back to a new hall
        "run-real 2\n"
        "dump " + hall + "\n";
    ASSERT_EQ(player.run(script, {"--hall"}), 0);

    // Each claim reached the server once and was paid once; the VIP tap of the same day
    // asked nothing.
    EXPECT_TRUE(refusals().empty()) << joined(refusals());
    EXPECT_EQ(player.outputLines("login reward: day 1 paid").size(), 1u) << player.output();
    EXPECT_EQ(player.outputLines("VIP gift of").size(), 1u);
    EXPECT_EQ(player.outputLines("coins paid").size(), 1u) << "one red packet";
    EXPECT_EQ(player.outputLines("unlock: entry 2").size(), 1u);
    EXPECT_EQ(serverField(account, "max_multiplier"), multipliers0 + 1);
    EXPECT_EQ(serverField(account, "scope"), 1);
    EXPECT_EQ(player.saveFile(data::kTypeJiGuang), 1);
    EXPECT_EQ(player.saveFile(data::kGameMaxPao), multipliers0 + 1);
    // The rewards came in and the purchases went out, and both sides agree.
    EXPECT_GT(serverField(account, "coins"), coins0);
    EXPECT_NE(serverField(account, "diamonds"), diamonds0);
    EXPECT_EQ(player.saveFile(data::kGameMoney), serverField(account, "coins"));
    EXPECT_EQ(player.saveFile(data::kGameZuanshi), serverField(account, "diamonds"));

    // The game made to forget today's VIP gift asks again: the server refuses with no answer,
    // the game says so after its wait, and nothing is paid on either side.
    storeInt(data::kPreTimeVip, 0);
    const int64_t coins1 = serverField(account, "coins"), diamonds1 = serverField(account, "diamonds");
    const std::string noAnswer = player.file("no_answer.json").string();
    ASSERT_EQ(player.run("run-real 1.5\ntap 974 618\nrun-real 10.5\ndump " + noAnswer + "\n", {"--hall"}), 0);
    EXPECT_TRUE(server.waitForLines(" refused: "));
    EXPECT_NE(text("no_answer.json").find("No answer from the"), std::string::npos) << "the time-out notice";
    EXPECT_EQ(serverField(account, "coins"), coins1);
    EXPECT_EQ(serverField(account, "diamonds"), diamonds1);
    EXPECT_EQ(player.saveFile(data::kGameMoney), coins1);
    EXPECT_EQ(player.saveFile(data::kGameZuanshi), diamonds1);
}

TEST_F(HallFeaturesTest, TheOnlineRewardIsPaidOnceAndARepeatedClaimIsRefused) {
    ASSERT_EQ(player.run("run-real 1\n", {"--hall"}), 0);
    const std::string account = player.loggedInAccount();
    ASSERT_FALSE(account.empty());
    ASSERT_EQ(admin("max-multiplier " + account + " 1").rfind("error", 0), std::string::npos);

    // Room 1 (free) is entered; 31 s of fishing open the box; claim 1 is taken.
    const std::string enter =
        std::string("run-real 1.5\n") + kRoomOneFromTheHall + "wait 1860\n";
    const std::string claim =
        "tap 969 593\nwait 30\n"    // the reward box
        "tap 254 222\n";            // claim 1 of the window
    ASSERT_EQ(player.run(enter + claim + "run-real 2\n", {"--hall"}), 0);
    EXPECT_TRUE(refusals().empty()) << joined(refusals());
    EXPECT_EQ(player.outputLines("online reward: claim 1 paid").size(), 1u) << player.output();
    const int64_t coins = serverField(account, "coins"), diamonds = serverField(account, "diamonds");
    EXPECT_EQ(player.saveFile(data::kGameMoney), coins);
    EXPECT_EQ(player.saveFile(data::kGameZuanshi), diamonds);

    // The game made to forget the claim asks for claim 1 again: refused with no answer, the
    // no-answer notice, nothing paid.
    storeInt(data::kZaiXianTime, 0);
    storeInt(data::kPreTimekq, 0);
    const std::string noAnswer = player.file("no_answer.json").string();
    ASSERT_EQ(player.run(enter + claim + "run-real 10.5\ndump " + noAnswer + "\n", {"--hall"}), 0);
    EXPECT_TRUE(server.waitForLines("online reward claim 1 already paid today"));
    EXPECT_NE(text("no_answer.json").find("No answer from the"), std::string::npos) << "the time-out notice";
    EXPECT_EQ(serverField(account, "diamonds"), diamonds);
    EXPECT_EQ(player.saveFile(data::kGameZuanshi), diamonds);
    EXPECT_EQ(player.saveFile(data::kGameMoney), serverField(account, "coins"));
}

}  // namespace
}  // namespace e2e
