/*
 * Runs the start-up screen against real local sockets: an HTTP server on its own thread hands out
 * the addresses, and a loopback peer plays the hall server. A test sets the address answer, opens
 * the screen, advances frames and compares the messages the peer received, the fault, the dialog's
 * buttons and the number of follow-up scenes built. Time on the screen passes only while frames
 * run, so waiting for the network means pumping frames.
 */
#include "app/logo_layer.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <functional>

#include <fstream>

#include <filesystem>

#include <memory>
#include <mutex>
#include <thread>

#include "engine/event/event_dispatcher.h"
#include "engine/ui/label.h"
#include "hall/dialog_test_support.h"
#include "net/connections.h"
#include "net/loopback_test_support.h"
#include "net/net_settings.h"
#include "net/stored_account.h"
#include "state/game_statics.h"

namespace {

using net::testing::concat;
using net::testing::frameBytes;

// The address answer the test's HTTP server gives; changed by the cases.
struct Answer {
    // The test thread writes the text while the HTTP thread reads it, so both sides lock this.
    std::mutex mutex;
    std::string text;
};

class LogoLayerTest : public test_support::DialogTest {
protected:
    // The server must be bound before its port can go into the settings, and the settings must be
    // in place before a test opens the screen.
    void SetUp() override {
        DialogTest::SetUp();
        resetGameStatics();
        writeTable(eng::Value::dict({{"logo_no_server", "No server#here"},
                                     {"logo_no_answer", "No answer"},
                                     {"logo_account_refused", "Not kept"},
                                     {"logo_old_account", "Old account"},
                                     {"logo_store_unwritable", "Cannot keep"},
                                     {"logo_try_again", "Try again"},
                                     {"logo_new_account", "New account"},
                                     {"logo_quit", "Quit"}}));
        addFrame("bs_kuang1.png", {60, 60});
        addFrame("bs_kuang.png", {200, 200});
        answer = std::make_shared<Answer>();
        // The handler holds its own reference to the answer and reads it at each request, so a
        // test can change the text between two attempts.
        http.Get("/selk2/GooglePay/LoginIpAndPort.php", [a = answer](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(a->mutex);
            res.set_content(a->text, "text/plain");
        });
        const int port = http.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        // listen_after_bind() blocks until the server is stopped, hence the separate thread.
        thread = std::thread([this] { http.listen_after_bind(); });
        while (!http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        net::NetSettings s;
        s.serverHost = "127.0.0.1:" + std::to_string(port);
        s.httpRequestTimeoutS = 5;
        // Short, so that the cases with a silent hall reach their dialog quickly.
        s.hallAnswerTimeoutS = 0.3;
        net::applySettings(s);
        // The hall's address ends in H and the game server's in G. The start-up connects to the
        // hall alone, so port 1 serves for the other.
        setAnswer("127.0.0.1," + std::to_string(hall.port()) + "H127.0.0.1,1G");
    }
    void TearDown() override {
        net::hallSocket().CloseSocket();
        // Stopping makes listen_after_bind() return, and only then can the join finish. The join
        // is required: destroying a std::thread that is still joinable ends the process.
        http.stop();
        thread.join();
        net::applySettings(net::NetSettings{});
        DialogTest::TearDown();
    }

    void setAnswer(const std::string& text) {
        std::lock_guard lock(answer->mutex);
        answer->text = text;
    }
    // The start-up, with a marker scene as the screen that follows.
    LogoLayer* open() {
        // The builder counts its calls, so nextBuilt shows whether the start-up reached its
        // hand-over.
        eng::RefPtr<eng::Scene> s = LogoLayer::createScene([this] {
            ++nextBuilt;
            return eng::Scene::create();
        });
        eng::Conductor::instance().replaceScene(s);
        frames(1);
        // The pointer is not owning. The running scene keeps the layer alive, so it must not be
        // used once another scene has taken over.
        return dynamic_cast<LogoLayer*>(s->getChildren().front().get());
    }
    // The type of the next frame the hall peer got; 0 when none.
    uint8_t nextSent() {
        std::vector<uint8_t> header;
        // Each attempt looks for a header; the frames run in between are what let the client send
        // it.
        framesUntil([&] {
            header = peerReceive();
            return !header.empty();
        }, 300);
        // The first header byte is the message type.
        return header.empty() ? 0 : header[0];
    }
    std::vector<uint8_t> peerReceive() {
        std::vector<uint8_t> h = hall.receive(net::kFrameHeaderSize, 1);
        if (h.size() < net::kFrameHeaderSize) return {};
        // Bytes 4 to 7 hold the payload length, highest byte first: 0, 0, 1, 2 means 258. The
        // payload is read and dropped so that the next call starts at a header.
        hall.receive((uint32_t{h[4]} << 24) | (uint32_t{h[5]} << 16) | (uint32_t{h[6]} << 8) | h[7]);
        return h;
    }
    static std::vector<std::string> buttonTexts(const eng::Node* node) {
        std::vector<std::string> out;
        // A std::function, because the lambda has to call itself by name.
        std::function<void(const eng::Node*)> walk = [&](const eng::Node* n) {
            if (auto* b = dynamic_cast<const eng::LabelButton*>(n)) {
                // A button's text sits in Label nodes below its label node, not in that node
                // itself. The walk goes depth first in child order, which gives the buttons in the
                // order they were added.
                for (const auto& c : b->getLabel()->getChildren())
                    if (auto* l = dynamic_cast<const eng::Label*>(c.get())) out.push_back(l->getString());
            }
            for (const auto& c : n->getChildren()) walk(c.get());
        };
        walk(node);
        return out;
    }

    std::shared_ptr<Answer> answer;
    httplib::Server http;
    std::thread thread;
    net::testing::LoopbackPeer hall;
    int nextBuilt = 0;
};

TEST_F(LogoLayerTest, BadAddressAnswersAskThePlayerAndConnectNowhere) {
    // In turn: nothing at all, no H and G marks, a port one above the 16-bit maximum of 65535, a
    // letter inside a port, and a host name where a numeric address is expected.
    const char* answers[] = {"", "127.0.0.1,8001,127.0.0.1,8100,", "127.0.0.1,65536H127.0.0.1,8100G",
                             "127.0.0.1,80a1H127.0.0.1,8100G", "hall.example,8001H127.0.0.1,8100G"};
    for (const char* a : answers) {
        SCOPED_TRACE(a);
        setAnswer(a);
        eng::LogCapture log;
        LogoLayer* logo = open();
        // Just past kFirstRequestDelay of 0.5 s, so the address request has been made.
        seconds(0.6f);
        ASSERT_EQ(logo->getFault(), LogoLayer::Fault::NoServer);
        ASSERT_TRUE(logo->getDialog());
        EXPECT_EQ(buttonTexts(logo->getDialog()), (std::vector<std::string>{"Try again", "Quit"}));
        EXPECT_TRUE(log.anyContains("no servers to play on"));
        EXPECT_TRUE(log.anyContains(net::currentSettings().serverHost));
        // A rejected answer must leave no address behind for a later step to connect to.
        EXPECT_TRUE(LogoLayer::gHIpStr.empty());
        EXPECT_FALSE(hall.accept(20)) << "no connection on a bad answer";
        EXPECT_EQ(nextBuilt, 0);
    }
}

TEST_F(LogoLayerTest, AFirstStartLogsInAndHandsOverWhileTouchesAreSwallowed) {
    LogoLayer* logo = open();
    EXPECT_EQ(events().touchUseOf(logo), eng::EventDispatcher::TouchUse::Swallows);
    seconds(0.5f);
    ASSERT_TRUE(framesUntil([&] { return hall.accept(1); }));
    // No account is stored yet, so the first message asks for one instead of logging in.
    EXPECT_EQ(nextSent(), net::hall::kNewAccount);
    // The name fills the first 30 bytes, padded with zeros, and the rest follows it. The stored
    // name must come out as "g", without the padding.
    std::vector<uint8_t> account(30, 0);
    account[0] = 'g';
    account.push_back('p');
    // Both replies go out together, so the second may arrive before the client has sent its
    // profile. The upload and then the login must still follow.
    hall.send(concat({frameBytes(net::hall::kAccount, account), frameBytes(net::hall::kProfileStored, std::vector<uint8_t>(8, 0))}));
    EXPECT_EQ(nextSent(), net::hall::kProfileUpload);
    EXPECT_EQ(nextSent(), net::hall::kLogin);
    hall.send(frameBytes(net::hall::kLoginReply, std::vector<uint8_t>(56, 0)));
    EXPECT_TRUE(framesUntil([&] { return nextBuilt == 1; }));
    EXPECT_EQ(net::storedAccount().name, "g");
}

TEST_F(LogoLayerTest, ASilentServerGetsADialogAndOnlyThePlayerAsksForANewAccount) {
    ASSERT_TRUE(net::storeAccount({"guest9", "pw-9"}));
    LogoLayer* logo = open();
    seconds(0.5f);
    ASSERT_TRUE(framesUntil([&] { return hall.accept(1); }));
    // With an account stored the client logs in with it and does not request another.
    EXPECT_EQ(nextSent(), net::hall::kLogin);
    ASSERT_TRUE(framesUntil([&] { return logo->getFault() == LogoLayer::Fault::NoAnswer; }));
    ASSERT_TRUE(logo->getDialog());
    EXPECT_EQ(buttonTexts(logo->getDialog()), (std::vector<std::string>{"Try again", "New account", "Quit"}));
    EXPECT_EQ(nextBuilt, 0);

    // Calls the choice directly instead of pressing the button. A second accept shows that it
    // opens a fresh connection.
    logo->newAccount();
    ASSERT_TRUE(framesUntil([&] { return hall.accept(1); }));
    EXPECT_EQ(nextSent(), net::hall::kNewAccount);
    EXPECT_FALSE(logo->getDialog());
}

// A hostile hall server: whatever it does with the login, the start-up ends in its dialog
// within a bounded number of frames, never on a screen that waits for good.
TEST_F(LogoLayerTest, AHostileHallEndsInTheDialog) {
    std::vector<uint8_t> half = frameBytes(net::hall::kLoginReply, std::vector<uint8_t>(56, 0));
    // Leaves the header and 20 of the 56 payload bytes. The header still announces 56, so the
    // frame never completes and the time-out has to end the wait.
    half.resize(half.size() - 36);
    std::vector<uint8_t> huge = frameBytes(net::hall::kLoginReply, {});
    // Sets the announced length to 0x7FFFFFFF, or 2147483647 bytes, with no payload behind it. The
    // expected fault is NoServer, not NoAnswer: such a frame counts as a lost connection.
    huge[4] = 0x7F;
    huge[5] = huge[6] = huge[7] = 0xFF;
    const struct {
        const char* what;
        std::vector<uint8_t> reply;
        LogoLayer::Fault fault;
    } cases[] = {
        {"accepts and goes silent", {}, LogoLayer::Fault::NoAnswer},
        {"half of message 83", half, LogoLayer::Fault::NoAnswer},
        {"a message 83 too short for a reply", frameBytes(net::hall::kLoginReply, std::vector<uint8_t>(10, 0)),
         LogoLayer::Fault::NoAnswer},
        {"a message 83 of 2 GiB", huge, LogoLayer::Fault::NoServer},
    };
    // Stored once for all cases. Each must still open with kLogin, which shows that no failure
    // before it replaced the account.
    ASSERT_TRUE(net::storeAccount({"guest9", "pw-9"}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogoLayer* logo = open();
        seconds(0.5f);
        ASSERT_TRUE(framesUntil([&] { return hall.accept(1); }));
        EXPECT_EQ(nextSent(), net::hall::kLogin);
        if (!c.reply.empty()) hall.send(c.reply);
        // The limit is generous because a lost connection first goes through kLostPolls polls with
        // the reconnect picture before its dialog appears.
        ASSERT_TRUE(framesUntil([&] { return logo->getFault() != LogoLayer::Fault::None; }, 2000));
        EXPECT_EQ(logo->getFault(), c.fault);
        EXPECT_TRUE(logo->getDialog());
        EXPECT_EQ(nextBuilt, 0);
        // Drops this case's connection so that the next accept() meets a new one.
        hall.closeClient();
    }
}

// Traces of an old account and a store that cannot keep one are both asked about at launch,
// before the hall server is asked for anything.
TEST_F(LogoLayerTest, ADamagedOrUnwritableAccountStoreIsADialogAtLaunch) {
    // The damage builds up from case to case: the second starts from the folder that the first
    // created.
    const struct {
        const char* what;
        std::function<void()> damage;
        LogoLayer::Fault fault;
        std::vector<std::string> buttons;
    } cases[] = {
        {"a damaged copy", [&] {
             std::filesystem::create_directories(dirs.writable.file("private"));
             std::ofstream(dirs.writable.file("private/account1.plist")) << "garbage";
         }, LogoLayer::Fault::OldAccountLost, {"Try again", "New account", "Quit"}},
        {"a file where the private folder goes", [&] {
             // The folder has to go first, since a file cannot be created under the name of an
             // existing directory. With the file there, the private folder cannot be made again.
             std::filesystem::remove_all(dirs.writable.file("private"));
             std::ofstream(dirs.writable.file("private")) << "in the way";
         }, LogoLayer::Fault::StoreUnwritable, {"Try again", "Quit"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.damage();
        LogoLayer* logo = open();
        seconds(0.6f);
        ASSERT_TRUE(framesUntil([&] { return logo->getFault() != LogoLayer::Fault::None; }, 60));
        EXPECT_EQ(logo->getFault(), c.fault);
        ASSERT_TRUE(logo->getDialog());
        EXPECT_EQ(buttonTexts(logo->getDialog()), c.buttons);
        // The account store is examined before any connection, so the hall peer must see nobody.
        EXPECT_FALSE(hall.accept(20)) << "no account asked for";
    }
}

TEST_F(LogoLayerTest, AnUnreachableHallShowsTheReconnectPictureThenAsks) {
    // Opening a peer and closing it again yields a port on which nothing listens any more.
    uint16_t gone = 0;
    {
        net::testing::LoopbackPeer closed;
        gone = closed.port();
    }
    setAnswer("127.0.0.1," + std::to_string(gone) + "H127.0.0.1,1G");
    LogoLayer* logo = open();
    // Long enough for the request and the failed connection, yet far short of the 260 polls that
    // lead to the dialog.
    seconds(0.6f);
    EXPECT_TRUE(logo->getChildByTag(LogoLayer::kReconnectTag)->isVisible());
    EXPECT_EQ(logo->getFault(), LogoLayer::Fault::None);
    // 260 polls at one per frame and 60 frames a second are about 4.33 s, with 0.1 s to spare.
    seconds(LogoLayer::kLostPolls / 60.0f + 0.1f);
    EXPECT_EQ(logo->getFault(), LogoLayer::Fault::NoServer);
    EXPECT_FALSE(eng::Conductor::instance().isEndRequested()) << "the player chooses";

    // Try again: the addresses are asked for again; now they lead to a hall that answers.
    setAnswer("127.0.0.1," + std::to_string(hall.port()) + "H127.0.0.1,1G");
    // The new answer takes effect only because trying again repeats the address request instead of
    // reusing the old port.
    logo->tryAgain();
    EXPECT_FALSE(logo->getChildByTag(LogoLayer::kReconnectTag)->isVisible());
    ASSERT_TRUE(framesUntil([&] { return hall.accept(1); }));
    EXPECT_EQ(nextSent(), net::hall::kNewAccount);
    logo->quit();
    // Quitting sets the end request on the Conductor, which was still unset while the dialog
    // waited.
    EXPECT_TRUE(eng::Conductor::instance().isEndRequested());
}

}  // namespace
