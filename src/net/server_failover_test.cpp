// Reconnections that move to another server process: loopback peers as the processes, local
// HTTP servers as the address endpoints, whose answers the cases change.

#include "net/server_failover.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/base/log.h"
#include "engine/resource/resource_test_support.h"
#include "net/connections.h"
#include "net/loopback_test_support.h"
#include "state/game_statics.h"
#include "state/logo_state.h"

namespace net {
namespace {

constexpr const char* kNowhere = "127.0.0.1:1";  // nothing listens on port 1

// An address endpoint on loopback whose answer a case sets; counts the requests it serves.
class Endpoint {
public:
    Endpoint() {
        m_server.Get(std::string(kServerAddressPath), [s = m_state](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(s->mutex);
            ++s->hits;
            if (s->status != 200) {
                res.status = s->status;
                return;
            }
            res.set_content(s->answer, "text/plain");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~Endpoint() {
        m_server.stop();
        m_thread.join();
    }
    std::string host() const { return "127.0.0.1:" + std::to_string(m_port); }
    void answer(const std::string& text, int status = 200) {
        std::lock_guard lock(m_state->mutex);
        m_state->answer = text;
        m_state->status = status;
    }
    // The answer that names `hall` and `game` as the servers on 127.0.0.1.
    void handOut(uint16_t hall, uint16_t game) {
        answer("127.0.0.1," + std::to_string(hall) + "H127.0.0.1," + std::to_string(game) + "G");
    }
    int hits() const {
        std::lock_guard lock(m_state->mutex);
        return m_state->hits;
    }

private:
    struct State {
        std::mutex mutex;
        std::string answer;
        int status = 200;
        int hits = 0;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();  // shared with the server's thread
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
};

class ServerFailoverTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::setLogToStderr(false);
        reset();
    }
    // The start of each case of a table.
    void reset() {
        socket.CloseSocket();
        resetGameStatics();
        // The process learnt at start-up has gone: nothing listens at its addresses.
        LogoState::gHIpStr = LogoState::gGIpStr = "127.0.0.1";
        LogoState::gHPortStr = LogoState::gGPortStr = "1";
        settings.serverHost = first.host();
        settings.httpRequestTimeoutS = 5;
        applySettings(settings);
    }
    void TearDown() override {
        socket.CloseSocket();
        applySettings(NetSettings{});
        resetGameStatics();
        eng::setLogToStderr(true);
    }
    void use(const NetSettings& s) {
        settings = s;
        applySettings(s);
    }

    Endpoint first, second;
    testing::LoopbackPeer hallB, gameB;  // the process the endpoints hand out
    NetSettings settings;
    TcpClientSocket socket{kConnectionCapacity, "test"};
};

// Each link, hall and game: the first failure only counts, the second asks the endpoint,
// which names the other process, and the link connects there at once. Both links' addresses
// now lead there.
TEST_F(ServerFailoverTest, TheSecondFailedReconnectionAsksTheEndpointAndMovesTheLink) {
    for (ServerLink link : {ServerLink::Hall, ServerLink::Game}) {
        SCOPED_TRACE(link == ServerLink::Hall ? "hall" : "game");
        reset();
        first.handOut(hallB.port(), gameB.port());
        const int asked = first.hits();
        ServerFailover failover(link);
        EXPECT_FALSE(failover.connect(socket));
        EXPECT_EQ(first.hits(), asked) << "one failure does not ask yet";
        EXPECT_EQ(socket.IsConnect(), 0);

        eng::LogCapture log;
        ASSERT_TRUE(failover.connect(socket));
        EXPECT_EQ(first.hits(), asked + 1);
        EXPECT_EQ(socket.IsConnect(), 1);
        EXPECT_TRUE((link == ServerLink::Hall ? hallB : gameB).accept(500)) << "connected to the process handed out";
        EXPECT_TRUE(log.anyContains("moving there"));
        EXPECT_EQ(LogoState::gHPortStr, std::to_string(hallB.port()));
        EXPECT_EQ(LogoState::gGPortStr, std::to_string(gameB.port()));
        socket.CloseSocket();
    }
}

// The settings' second endpoint is asked when the first gives nothing usable.
TEST_F(ServerFailoverTest, TheSecondEndpointIsAskedWhenTheFirstGivesNothingUsable) {
    const struct {
        const char* what;
        bool firstDown;
        const char* answer;
        int status;
    } cases[] = {
        {"the first endpoint does not listen", true, "", 200},
        {"the first endpoint has no such page", false, "", 404},
        {"the first endpoint's answer names no server", false, "nothing here", 200},
        {"the first endpoint hands out a name, not an address", false, "hall.example,7001Hgame.example,7002G", 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        NetSettings s = settings;
        if (c.firstDown) s.serverHost = kNowhere;
        s.secondServerHost = second.host();
        use(s);
        first.answer(c.answer, c.status);
        second.handOut(hallB.port(), gameB.port());

        ServerFailover failover(ServerLink::Game);
        EXPECT_FALSE(failover.connect(socket));
        ASSERT_TRUE(failover.connect(socket));
        EXPECT_TRUE(gameB.accept(500));
        EXPECT_EQ(LogoState::gGPortStr, std::to_string(gameB.port()));
        socket.CloseSocket();
    }
}

// When no endpoint answers, or the answer names the process that has gone, the learnt
// addresses stay; each further failure asks again.
TEST_F(ServerFailoverTest, WithoutAnotherProcessTheLearntAddressesStayAndEachFurtherFailureAsksAgain) {
    const struct {
        const char* what;
        bool endpointsDown;
    } cases[] = {{"no endpoint answers", true}, {"the endpoint hands out the process that has gone", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        NetSettings s = settings;
        if (c.endpointsDown) s.serverHost = s.secondServerHost = kNowhere;
        use(s);
        first.handOut(1, 1);
        const int asked = first.hits();
        eng::LogCapture log;
        ServerFailover failover(ServerLink::Game);
        for (int attempt = 1; attempt <= 5; ++attempt) EXPECT_FALSE(failover.connect(socket)) << "attempt " << attempt;
        EXPECT_EQ(first.hits() - asked, c.endpointsDown ? 0 : 4) << "asked after the second to the fifth failure";
        EXPECT_EQ(LogoState::gGIpStr, "127.0.0.1");
        EXPECT_EQ(LogoState::gGPortStr, "1");
        EXPECT_EQ(log.anyContains("no address endpoint answered"), c.endpointsDown);
        if (c.endpointsDown) {
            EXPECT_TRUE(log.anyContains(kNowhere)) << "the log names the endpoints it asked";
        }
        EXPECT_FALSE(gameB.accept(20));
    }
}

// A reconnection that succeeds starts the count again: a later loss of the same process is
// retried twice before the endpoint is asked.
TEST_F(ServerFailoverTest, ASuccessfulReconnectionStartsTheCountAgain) {
    first.handOut(hallB.port(), gameB.port());
    testing::LoopbackPeer gameA;
    ServerFailover failover(ServerLink::Game);
    EXPECT_FALSE(failover.connect(socket));  // one failure
    LogoState::gGPortStr = std::to_string(gameA.port());
    ASSERT_TRUE(failover.connect(socket));  // the process came back
    EXPECT_TRUE(gameA.accept(500));
    LogoState::gGPortStr = "1";  // and went again
    EXPECT_FALSE(failover.connect(socket));
    EXPECT_EQ(first.hits(), 0) << "the failure before the success is not counted again";
    EXPECT_TRUE(failover.connect(socket));
    EXPECT_EQ(first.hits(), 1);
}

// The start-up's request goes to the second endpoint when the first gives nothing usable,
// and says what each gave when neither does.
TEST_F(ServerFailoverTest, LearningTheAddressesTriesTheSecondEndpointAndNamesBothWhenBothFail) {
    NetSettings s = settings;
    s.secondServerHost = second.host();
    first.answer("", 503);
    second.handOut(7001, 7002);
    std::string problem;
    ASSERT_TRUE(learnServerAddresses(s, problem)) << problem;
    EXPECT_TRUE(problem.empty());
    EXPECT_EQ(LogoState::gHPortStr, "7001");
    EXPECT_EQ(LogoState::gGPortStr, "7002");

    second.answer("7.7.7.7,1H");
    EXPECT_FALSE(learnServerAddresses(s, problem));
    EXPECT_NE(problem.find(first.host() + ": the address request failed"), std::string::npos) << problem;
    EXPECT_NE(problem.find(second.host() + ": the answer names no game server"), std::string::npos) << problem;
    EXPECT_EQ(LogoState::gGPortStr, "7002") << "a failed request leaves the learnt addresses";
}

}  // namespace
}  // namespace net
