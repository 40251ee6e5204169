// Whole matches of 4:59 played headless by the reefshot program against the reference
// server: the match entry logs in, the matchmaking screen draws the opponents, the player
// holds fire for the whole match, the final rank is reported (message 21) and what the
// server paid for it (message 22) is shown and added, so that the game's balances end equal
// to the server's.
//
// A headless match takes a few seconds of real time while the server times the match and
// its credits by its own clock: the least match length is set low, and the rank check,
// which replays the credits second by second of real time, is off (the two field models
// are held to each other by match_field_agreement_test).

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include <nlohmann/json.hpp>

#include "data/save_file.h"
#include "match/match_rewards.h"
#include "support/admin_line.h"
#include "support/game_client.h"
#include "support/player_process.h"

namespace e2e {
namespace {

class MatchPlayTest : public EndToEndTest {
protected:
    std::string serverSettings() const override {
        // The match entry skips the hall's sign-up checks, and so does the server here.
        return std::string(kFastSettings) +
               "match.min_seconds = 0\nmatch.rank_check = off\nmatch.sign_up = off\ntarget_rank = 20-20\n";
    }
    void TearDown() override {
        if (HasFailure()) std::cout << "reefshot said:\n" << output;
        EndToEndTest::TearDown();
    }
    // The frame names of the sprites in a scene dump.
    static std::vector<std::string> framesIn(const std::filesystem::path& dump) {
        std::vector<std::string> out;
        std::ifstream in(dump);
        const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        if (j.is_discarded()) return out;
        for (const auto& n : j["nodes"])
            if (n.contains("frame")) out.push_back(n["frame"].get<std::string>());
        return out;
    }
    static bool has(const std::vector<std::string>& v, const std::string& s) {
        return std::find(v.begin(), v.end(), s) != v.end();
    }
    std::string output;
};

TEST_F(MatchPlayTest, AWholeMatchEndsWithTheRankReportedPaidAndTheBalancesAgreed) {
    const struct {
        const char* tier;
        int loginCode;  // the room the server logs the match login in
    } cases[] = {{"1", 90}, {"relief", 89}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("--match ") + c.tier);
        eng::TempDir dir;
        PlayerProcess player(dir.path());
        player.aimAt(server.ports().http);
        const std::filesystem::path dump = std::filesystem::path(dir.path()) / "result.json";
        // The start-up, the matchmaking over the hall, the match room's loading screen. 4:59
        // is 17,940 frames; the fire is held for nearly all of it. The catches of the last
        // shots are credited before the books are compared.
        const std::string script = "await-screen logo\nawait-screen hall\nawait-screen loading\n"
                                   "await-room\nwait 30\ndown 512 450\nwait 17900\nup 512 450\n"
                                   "await-match-end 30\nawait-credits 5\nwait 90\ndump " + dump.string() + "\n";
        ASSERT_EQ(player.run(script, {"--match", c.tier, "--seed", "3"}), 0);
        output = player.output();

        const std::string account = player.loggedInAccount();
        ASSERT_FALSE(account.empty());
        std::smatch m;
        EXPECT_TRUE(server.waitForLines("login " + account + " room " + std::to_string(c.loginCode)));

        const auto over = player.outputLines("match: over at rank ");
        ASSERT_EQ(over.size(), 1u) << "the end runs once";
        ASSERT_TRUE(std::regex_search(over[0], m, std::regex("rank ([0-9]+) of")));
        const int rank = std::stoi(m[1]);
        ASSERT_TRUE(std::regex_search(over[0], m, std::regex("shown reward ([0-9]+) coins ([0-9]+) diamonds")));
        const bool rewarded = std::stoi(m[1]) + std::stoi(m[2]) > 0;
        EXPECT_EQ(serverField(account, "last_rank"), rank) << "the rank the game showed was reported";

        const auto paid = player.outputLines("match: reward paid: ");
        const std::vector<std::string> shown = framesIn(dump);
        EXPECT_EQ(paid.size(), rewarded ? 1u : 0u) << "the server's payment came back to the result screen";
        const match_rewards::Panel panel = match_rewards::panelFor(rank);
        EXPECT_TRUE(has(shown, panel == match_rewards::Panel::Cup    ? "rewardbg1.png"
                               : panel == match_rewards::Panel::Rank ? "rewardbg2.png"
                                                                     : "Match_henyihan.png"));
        EXPECT_EQ(player.saveFile(data::kGameMoney), serverField(account, "coins"));
        EXPECT_EQ(player.saveFile(data::kGameZuanshi), serverField(account, "diamonds"));
    }
}

// The hall's match button, the sign-up of the tier the coins suggest, the network check
// against the server, the matchmaking over the hall, the match room's loading and its login.
TEST_F(MatchPlayTest, FromTheHallsMatchFaceThroughMatchmakingIntoTheMatch) {
    eng::TempDir dir;
    PlayerProcess player(dir.path());
    player.aimAt(server.ports().http);
    ASSERT_EQ(player.run("await-screen hall\nwait 30\n", {"--hall"}), 0);
    const std::string account = player.loggedInAccount();
    ASSERT_FALSE(account.empty());
    // Fit for tier 1 only: level 10, 10,000 coins.
    AdminLine admin(server.ports().admin, server.adminToken());
    ASSERT_EQ(admin.command("profile " + account + " 0 10000 0 10").rfind("ok", 0), 0u);

    const std::filesystem::path dump = std::filesystem::path(dir.path()) / "match.json";
    // The login window's close button, the match button (top right), then the sign-up
    // button of the face.
    const std::string script = "await-screen hall\nwait 60\ntap 934 615\nwait 10\ntap 964 508\nwait 150\n"
                               "tap 795 237\n"
                               "await-screen loading 30\nawait-room 30\nwait 30\ndump " + dump.string() + "\n";
    ASSERT_EQ(player.run(script, {"--hall"}), 0);
    output = player.output();
    EXPECT_TRUE(server.waitForLines("login " + account + " room 90")) << "the tier 1 match room's login";
    EXPECT_TRUE(player.outputLines("no matchmaking is linked").empty());
    EXPECT_TRUE(player.outputLines("network cannot be reached").empty());
    EXPECT_TRUE(has(framesIn(dump), "bs_jifenban1.png")) << "the match's score board";
}

}  // namespace
}  // namespace e2e
