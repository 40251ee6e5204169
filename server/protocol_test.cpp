// The real reefshot-server over loopback, driven by a hand-written client.

#include <atomic>
#include <cstdio>
#include <thread>

#include "server/catch_rule.h"
#include "server/player_test_support.h"

namespace server {
namespace {

using testing_support::betPayload;
using testing_support::Credentials;
using testing_support::gameLogin;
using testing_support::kEverythingUnlocked;
using testing_support::kFastPasswordSettings;
using testing_support::reportPayload;
using testing_support::ServerProcess;
using testing_support::TestClient;

// The parts of a game login reply that the tests use. `table` keeps the dealt entries in order, so
// its index is the cursor a catch report names, and `water` is needed both in the report and to
// predict a catch.
struct Play {
    std::vector<int> table;
    int water = 0;
    int coins = 0;
    int diamonds = 0;
    std::vector<uint8_t> refund;  // message 22 behind the reply, when there was one
};

// Each test runs against its own server process and its own data directory. A test may stop the
// process and call start() again: the directory stays until TearDown, so the new process opens the
// same accounts.
class ProtocolTest : public ::testing::Test {
protected:
    // The process id and the test name keep tests that run side by side out of each other's data.
    // The path is worked out while the fixture is constructed, when googletest already knows the
    // current test.
    static std::filesystem::path testDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return std::filesystem::temp_directory_path() /
               ("reefshot_protocol_" + std::to_string(::getpid()) + "_" + info->name());
    }
    void SetUp() override {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        start();
    }
    // `settings` replaces the default text as a whole, so a test that changes one value has to
    // repeat the others it needs. A failure inside SetUp keeps the test body from running; in a
    // later restart the assertion leaves this method alone.
    void start(const std::string& settings = std::string(kFastPasswordSettings) + kEverythingUnlocked + "match.min_seconds = 0\n") {
        ASSERT_TRUE(server.start({}, settings)) << server.error();
    }
    bool logged(const std::string& text) { return server.waitForLines(text); }
    int hallPort() const { return server.ports().hall; }
    int gamePort() const { return server.ports().game; }
    int adminPort() const { return server.ports().admin; }
    // The process must be gone before its files are removed. Nothing here needs an orderly end, as
    // the directory goes with it.
    void TearDown() override {
        server.stop(SIGKILL);
        std::filesystem::remove_all(dir);
    }

    // The hall login payload, 30 bytes of name and 60 of password, which makes the 90 bytes the
    // writer is created with.
    static std::vector<uint8_t> login82(const Credentials& c) {
        PayloadWriter w(90);
        w.text(c.name, 30).text(c.password, 60);
        return w.bytes();
    }

    // One operator command on the admin port; its answer.
    std::string admin(const std::string& command) {
        return testing_support::adminCommand(adminPort(), server.adminToken(), command);
    }

    // The start-up exchange of the client (new account, profile upload, login), with the
    // account funded by the operator to `coins` and 40 diamonds.
    Credentials startUp(TestClient& hall, int coins) {
        hall.send(hall::NewAccount, {1});
        const auto made = hall.expect(hall::AccountMade);
        PayloadReader r(made);
        Credentials c{r.text(30), r.text(60)};
        EXPECT_TRUE(r.ok());
        PayloadWriter p(72);
        p.text(c.name, 20).text("Nemo", 30).u8(2).u8(1).s32(0).s32(coins).s32(40).u8(0).u8(0).u8(4).u8(0);
        hall.send(hall::Profile, p.bytes());
        hall.expect(hall::ProfileStored);
        // No game login has happened yet, so the operator command answers that it stored the
        // balance with nobody online. The exact text is compared, so a command that failed or met
        // an open game shows up here and not in a later sum.
        EXPECT_EQ(admin("balance " + c.name + " " + std::to_string(coins) + " 40"), "ok stored (not online)");
        hall.send(hall::Login, login82(c));
        const auto reply = hall.expect(hall::LoginReply);
        EXPECT_GE(reply.size(), 56u);
        return c;
    }

    // Works on a new connection and on one already logged in: tests call it a second time on the
    // same connection to read the books from a fresh reply. The fields must be read in the order
    // of the payload.
    Play enter(TestClient& game, const Credentials& c, int room = 1) {
        game.send(game::Login, gameLogin(c, room));
        const auto reply = game.expect(game::LoginReply);
        Play p;
        PayloadReader r(reply);
        for (int i = 0; i < 600; ++i) p.table.push_back(r.u16());
        p.water = r.s32();
        // One 32-bit value lies between the water and the coins; it is read past so that the two
        // balances come from the right offsets.
        r.s32();
        p.coins = r.s32();
        p.diamonds = r.s32();
        EXPECT_TRUE(r.ok());
        // Behind the reply: a refund of earlier bets (message 22) when there is one, then
        // the unlocked multiplier count (message 9).
        auto next = game.receive(3000);
        if (next && next->type == game::AddBalance) {
            p.refund = next->payload;
            next = game.receive(3000);
        }
        EXPECT_TRUE(next && next->type == game::SetMaxMultiplier) << "no multiplier count behind the login reply";
        return p;
    }


    // Fires `shots` shots at fish of value 2 with multiplier 10, as the client does, and
    // returns the coins credited.
    int64_t fish(TestClient& game, const Play& p, int shots, int& cursor) {
        // `cursor` belongs to the caller and moves on with each shot, so a further call with the
        // same table would report entries not used yet.
        int64_t credited = 0;
        int expected = 0;
        for (int i = 0; i < shots; ++i) {
            game.send(game::Bet, betPayload(10));
            game.send(game::CatchReport, reportPayload(cursor, p.table[cursor], 2, 10, p.water));
            // The server's own catch rule, run here on the dealt entry, tells how many credits to
            // wait for. The test needs no fixed number although the table is random.
            if (caught(p.table[cursor], p.water, 2)) ++expected;
            ++cursor;
        }
        for (int i = 0; i < expected; ++i) {
            const auto c = game.expect(game::Credit);
            PayloadReader r(c);
            // A credit for value 2 at multiplier 10 adds 20 coins. C++ leaves the order of the two
            // reads open, which does not change their product.
            credited += r.s16() * r.s16();
        }
        EXPECT_FALSE(game.receive(200)) << "more credits than catches";
        return credited;
    }

    // Declared before `server`, because members are initialised in this order and the server's
    // data path is built from it.
    std::filesystem::path dir = testDir();
    ServerProcess server{dir / "data"};
};

TEST_F(ProtocolTest, StartUpExchangeAndWrongPassword) {
    TestClient hall(hallPort());
    ASSERT_TRUE(hall.connected);
    const Credentials c = startUp(hall, 12345);
    // The profile upload writes the name into a field of 20 bytes, one more than the longest name
    // accepted here.
    EXPECT_LE(c.name.size(), 19u);

    TestClient other(hallPort());
    other.send(hall::Login, login82({c.name, c.password + "x"}));
    // A wrong password is answered with silence, not with an error message. The connection stays
    // open: the right login goes out on it next.
    EXPECT_FALSE(other.receive(500));
    EXPECT_TRUE(logged("refused: wrong password for account " + c.name));
    other.send(hall::Login, login82(c));
    const auto reply = other.expect(hall::LoginReply);
    PayloadReader r(reply);
    EXPECT_EQ(r.text(30), "Nemo");
    // Passes the two 8-bit values and the 32-bit one between the player's name and the coins, the
    // same fields hallLoginCoins reads past.
    r.skip(6);
    EXPECT_EQ(r.s32(), 12345);
    EXPECT_EQ(r.s32(), 40);

    // The password is never written to the log.
    for (const auto& line : server.lines()) EXPECT_EQ(line.find(c.password), std::string::npos) << line;
}

TEST_F(ProtocolTest, CatchesAreCreditedOnlyForWhatTheServerDealt) {
    TestClient hall(hallPort());
    const Credentials c = startUp(hall, 100000);
    TestClient game(gamePort());
    const Play p = enter(game, c);
    ASSERT_EQ(p.coins, 100000);

    // Forged: an entry the server did not deal, as if the fish were caught with it.
    game.send(game::Bet, betPayload(10));
    game.send(game::CatchReport, reportPayload(0, 0, 2, 10, p.water));
    // Entry 0 can by chance be dealt as 0, and the report then matches the table; a refusal is
    // expected just when it does not.
    if (p.table[0] != 0) {
        EXPECT_FALSE(game.receive(300));
        EXPECT_TRUE(logged("does not match the dealt table; nothing credited"));
    }
    // A refused report does not use up its table entry, so the honest shots can start at entry 0.
    int cursor = p.table[0] != 0 ? 0 : 1;
    const int64_t credited = fish(game, p, 40, cursor);
    EXPECT_GT(credited, 0);

    // The books: the next login reply carries bets and credits.
    const Play again = enter(game, c);
    // After a refused forgery 41 bets of 10 have been paid, the forged shot's among them: 410
    // coins less, plus what the 40 honest shots brought in.
    EXPECT_EQ(again.coins, 100000 - 10 * (41 - (p.table[0] == 0 ? 1 : 0)) + credited);
}

TEST_F(ProtocolTest, BalanceSurvivesRestartsAndAKill) {
    TestClient hall(hallPort());
    const Credentials c = startUp(hall, 100000);
    int64_t expected = 100000;
    {
        TestClient game(gamePort());
        const Play p = enter(game, c);
        int cursor = 0;
        // Thirty bets of 10 cost 300 coins, and the credits come back on top. The sum is carried
        // through both restarts.
        expected += fish(game, p, 30, cursor) - 300;
    }
    // An orderly stop has to end with exit code 0, unlike the SIGKILL further down, which gives
    // the process no chance to write anything more.
    EXPECT_EQ(server.stop(SIGTERM), 0);
    start();
    {
        TestClient game(gamePort());
        const Play p = enter(game, c);
        EXPECT_EQ(p.coins, expected);
        // The login after the restart brought its own table, which is reported from its first
        // entry.
        int cursor = 0;
        expected += fish(game, p, 30, cursor) - 300;
    }
    // Every credit received before the kill is on disk.
    server.stop(SIGKILL);
    start();
    TestClient game(gamePort());
    EXPECT_EQ(enter(game, c).coins, expected);
}

TEST_F(ProtocolTest, AKillUnderLoadLosesNoCreditAlreadySent) {
    TestClient hall(hallPort());
    const Credentials c = startUp(hall, 100000);
    TestClient game(gamePort());
    const Play p = enter(game, c);

    // Shots keep coming while credits are read; the server is killed in the middle.
    std::atomic<int> sent{0};
    // The two threads share one connection, but the shooter just sends and the main thread just
    // receives. `sent` and `stop` are atomic because both threads use them.
    std::atomic<bool> stop{false};
    std::thread shooter([&] {
        // Stays below the 600 entries of the table, so each report has a dealt entry of its own.
        for (int i = 0; i < 590 && !stop; ++i) {
            game.send(game::Bet, betPayload(10));
            game.send(game::CatchReport, reportPayload(i, p.table[i], 2, 10, p.water));
            ++sent;
            // With this pause 590 shots take at least 177 ms, which leaves time for the sixtieth
            // credit, and the kill, to come before the last one.
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    });
    int64_t received = 0;
    int credits = 0;
    // Reading goes on after the kill, since credits sent before it may still wait in the socket
    // and count as received. The loop ends when nothing more arrives.
    while (auto f = game.receive(2000)) {
        if (f->type != game::Credit) continue;
        PayloadReader r(f->payload);
        received += r.s16() * r.s16();
        if (++credits == 60) server.stop(SIGKILL);
    }
    stop = true;
    shooter.join();
    ASSERT_GE(credits, 60);
    // Had the shooter finished first, the kill would not have hit a server under load and the test
    // would prove nothing.
    ASSERT_LT(sent.load(), 590) << "the kill came after the last shot";

    start();
    std::string token;
    std::getline(std::ifstream(dir / "data" / "admin.token"), token);
    TestClient admin(adminPort());
    admin.sendLine("auth " + token);
    ASSERT_EQ(admin.readLine(), "ok");
    admin.sendLine("show " + c.name);
    const std::string shown = admin.readLine();
    const auto at = shown.find(" credited=");
    ASSERT_NE(at, std::string::npos) << shown;
    // The searched text is 10 characters long, so the number starts at `at + 10`. The store may
    // hold more than the client saw, for a credit can be committed and its message lost in the
    // kill; less would mean a credit sent too early.
    EXPECT_GE(std::stoll(shown.substr(at + 10)), received) << shown;
    TestClient again(gamePort());
    // A lower bound, as some of the sent bets may not have reached the store. With 200 shots sent
    // and 1200 coins received, at least 100000 - 2000 + 1200 = 99200 must be there.
    EXPECT_GE(enter(again, c).coins, 100000 - 10 * int64_t(sent) + received);
}

TEST_F(ProtocolTest, MalformedFramesCloseOnlyThatConnection) {
    struct Case {
        const char* name;
        int port;
        std::vector<uint8_t> bytes;
        // Closes the sending side after the bytes. Without it the server could not tell a cut-off
        // frame from one whose rest is still on its way.
        bool shutdownAfter;
        const char* logged;
    };
    // A frame starts with 8 bytes: the type, three zeros and the payload length, high byte first.
    // This one promises 2 bytes and carries 1.
    const std::vector<uint8_t> truncated = {game::Bet, 0, 0, 0, 0, 0, 0, 2, 0x00};
    const Case cases[] = {
        {"bad length", gamePort(), {game::Bet, 0, 0, 0, 0, 0, 0, 5, 1, 2, 3, 4, 5}, false, "message 3 with 5 bytes"},
        {"unknown type", hallPort(), {200, 0, 0, 0, 0, 0, 0, 1, 1}, false, "unknown message type 200"},
        {"larger than the limit", gamePort(), {game::Login, 0, 0, 0, 0x40, 0, 0, 0}, false, "larger than the limit"},
        {"truncated payload", gamePort(), truncated, true, "truncated frame"},
    };
    // Connected before the bad clients and used after them, so it shows that closing those left it
    // alone.
    TestClient bystander(hallPort());
    for (const auto& c : cases) {
        TestClient bad(c.port);
        bad.sendRaw(c.bytes);
        if (c.shutdownAfter) bad.shutdownWrite();
        EXPECT_TRUE(bad.closedByPeer()) << c.name;
        EXPECT_TRUE(logged(c.logged)) << c.name;
    }
    startUp(bystander, 1);  // the other connection is still served
}

TEST_F(ProtocolTest, IdleConnectionsAreClosed) {
    server.stop(SIGKILL);
    // The sweep runs about once a second, so a limit of 1 s closes the connection after roughly
    // one to two seconds, well within the 4 s allowed below.
    start(std::string(kFastPasswordSettings) + kEverythingUnlocked + "idle_timeout = 1\n");
    TestClient quiet(gamePort());
    EXPECT_TRUE(quiet.closedByPeer(4000));
    EXPECT_TRUE(logged("closed: idle for more than 1 s"));
}

TEST_F(ProtocolTest, OperatorCommandsReachTheStoreAndThePlayer) {
    TestClient hall(hallPort());
    const Credentials c = startUp(hall, 500);
    TestClient game(gamePort());
    enter(game, c);

    // Goes through the server program's own admin mode, which is given just the data directory,
    // where the running server keeps its admin port and token. Error output is merged in, so the
    // comparison below sees it as well.
    const std::string command = testing_support::serverBinary() + " admin --data " + (dir / "data").string() +
                                " give " + c.name + " 250 -5 2>&1";
    FILE* p = popen(command.c_str(), "r");
    ASSERT_TRUE(p);
    char out[256] = {};
    const std::size_t n = fread(out, 1, sizeof out - 1, p);
    EXPECT_EQ(pclose(p), 0) << std::string(out, n);
    EXPECT_EQ(std::string(out, n), "ok sent\n");

    const auto pushed = game.expect(game::AddBalance);
    // Coins, then diamonds, as 32-bit numbers with the high byte first: 250, and -5 in two's
    // complement.
    EXPECT_EQ(pushed, (std::vector<uint8_t>{0, 0, 0, 250, 0xFF, 0xFF, 0xFF, 0xFB}));
    const Play again = enter(game, c);
    // 500 + 250 coins and 40 - 5 diamonds: the stored balance moved along with the message to the
    // player.
    EXPECT_EQ(again.coins, 750);
    EXPECT_EQ(again.diamonds, 35);

    // Without the token nothing is done, and bad tokens end the connection.
    TestClient admin(adminPort());
    admin.sendLine("give " + c.name + " 1000000 0");
    EXPECT_EQ(admin.readLine(), "error: auth first");
    for (int i = 0; i < 3; ++i) {
        admin.sendLine("auth 0123456789abcdef0123456789abcdef0123456789abcdef");
        EXPECT_EQ(admin.readLine(), "error: bad token");
    }
    EXPECT_TRUE(admin.closedByPeer());
    // Still 750, so the gift tried without a token changed nothing.
    EXPECT_EQ(enter(game, c).coins, 750);
}

// Bets whose reports never came outlive a kill: the next login gives them back, with a
// ledger row committed before the reply (a kill right after it loses nothing), and tells
// the game in message 22 behind the reply.
TEST_F(ProtocolTest, TheStakeOutlivesAKillAndComesBackAtTheNextLogin) {
    TestClient hall(hallPort());
    const Credentials c = startUp(hall, 100000);
    {
        TestClient game(gamePort());
        enter(game, c);
        for (int i = 0; i < 5; ++i) game.send(game::Bet, betPayload(10));  // bullets still flying
        game.send(game::OnlineReward, {1});  // its reply leaves once the bets are on disk
        game.expect(game::OnlineRewardPaid);
    }
    server.stop(SIGKILL);
    start();
    {
        TestClient game(gamePort());
        const Play p = enter(game, c);
        // Five bets took 50 coins and the online reward added 100. The refund of 50 follows in its
        // own message and is not in this figure yet.
        EXPECT_EQ(p.coins, 100000 - 50 + 100) << "the reply carries the coins before the refund";
        EXPECT_EQ(p.refund, (std::vector<uint8_t>{0, 0, 0, 50, 0, 0, 0, 0}));
        server.stop(SIGKILL);
    }
    start();
    const std::string shown = admin("show " + c.name);
    // 100050 coins in the reply plus the 50 given back. They are on disk although the process was
    // killed right after that login.
    EXPECT_NE(shown.find(" coins=100100 "), std::string::npos) << shown;
    EXPECT_NE(shown.find(" stake=0 refunded=50 "), std::string::npos) << shown;
    TestClient game(gamePort());
    EXPECT_EQ(enter(game, c).coins, 100100);
    EXPECT_FALSE(game.receive(300)) << "nothing more to refund";
    EXPECT_NE(admin("stats").find(" refunded=50 stake=0 "), std::string::npos);
}

// A fresh process knows no password yet and checks it on a hashing thread: the frames
// queued behind the login are still judged after it is answered.
TEST_F(ProtocolTest, FramesBehindALoginOnAFreshProcessAreJudgedAfterIt) {
    TestClient hall(hallPort());
    const Credentials c = startUp(hall, 100000);
    server.stop(SIGTERM);
    start();

    TestClient game(gamePort());
    // The frames go out in one write, so the bet and the reward claim are already behind the login
    // while its password is being checked.
    std::vector<uint8_t> bytes;
    appendFrame(bytes, game::Login, gameLogin(c, 1));
    appendFrame(bytes, game::Bet, betPayload(10));
    appendFrame(bytes, game::OnlineReward, std::vector<uint8_t>{1});
    game.sendRaw(bytes);
    game.expect(game::LoginReply);
    game.expect(game::SetMaxMultiplier);
    game.expect(game::OnlineRewardPaid);

    TestClient again(hallPort());
    bytes.clear();
    appendFrame(bytes, hall::Login, login82(c));
    appendFrame(bytes, hall::Rating, std::vector<uint8_t>{1});
    again.sendRaw(bytes);
    again.expect(hall::LoginReply);
    again.expect(hall::RatingPaid);

    const std::string shown = admin("show " + c.name);
    EXPECT_NE(shown.find(" wagered=10 "), std::string::npos) << shown;
    // No catch report followed the bet, so its 10 coins are still at stake.
    EXPECT_NE(shown.find(" stake=10 "), std::string::npos) << shown;
    for (const auto& line : server.lines()) EXPECT_EQ(line.find("before login"), std::string::npos) << line;
}

}  // namespace
}  // namespace server
