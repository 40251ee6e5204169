// The rewards the hall offers, claimed with the game's messages and read with its readers:
// the login-day reward, the red packet and the rating reward, each paid once and refused
// (without an answer) the second time.

#include <gtest/gtest.h>

#include <ctime>
#include <functional>

#include "support/game_client.h"

namespace e2e {
namespace {

class HallRewardsTest : public EndToEndTest {
protected:
    void SetUp() override {
        EndToEndTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(launch(settings, hall, sampleProfile(), l));
    }

    // The next frame the hall sends after `request`, or nothing. A good login follows the
    // request, so a refused request shows as the login reply coming first.
    std::optional<Message> answerTo(const std::function<void()>& request) {
        request();
        net::hall::sendLogin(hall, l.account);
        std::optional<Message> m = awaitMessage(lobby);
        if (m && m->type != net::hall::kLoginReply) {
            const std::optional<Message> login = awaitMessage(lobby);
            EXPECT_TRUE(login && login->type == net::hall::kLoginReply);
            if (login) readLogin(*login);
        } else if (m) {
            readLogin(*m);
            m.reset();
        }
        return m;
    }
    void readLogin(const Message& m) { EXPECT_TRUE(net::hall::readLoginReply(m.data(), m.size(), latest)); }

    Launch l;
    net::FrameTaker lobby{hall, kAllHallReplies};
    net::hall::LoginReply latest;  // the last login reply: the hall's books
};

TEST_F(HallRewardsTest, EachRewardIsPaidOnceAndRefusedTheSecondTime) {
    const int day = l.profile.loginDay;
    ASSERT_EQ(day, 1);
    const int64_t before = std::time(nullptr);

    struct Case {
        const char* name;
        std::function<void()> claim;
        uint8_t replyType;
    } cases[] = {
        {"login reward",
         [&] { net::sendMessage(hall, net::hall::kLoginRewardClaim, net::hall::buildLoginRewardClaim(day)); },
         net::hall::kLoginRewardReply},
        {"red packet",
         [&] { net::sendMessage(hall, net::hall::kRedPacketGrab, net::hall::buildRedPacketGrab(std::time(nullptr))); },
         net::hall::kRedPacketReply},
        {"rating", [&] { net::sendMessage(hall, net::hall::kRated, net::hall::buildRated()); },
         net::hall::kMissionCoins},
    };

    int64_t coins = l.profile.coins;
    int64_t diamonds = l.profile.diamonds;
    int32_t grabTime = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Message> paid = answerTo(c.claim);
        ASSERT_TRUE(paid) << "no answer to the first claim";
        ASSERT_EQ(paid->type, c.replyType);
        switch (c.replyType) {
        case net::hall::kLoginRewardReply: {
            net::hall::LoginRewardReply r;
            ASSERT_TRUE(net::hall::readLoginRewardReply(paid->data(), paid->size(), r));
            EXPECT_GT(r.coins, 0);
            EXPECT_GE(r.diamonds, 0);
            coins += r.coins;
            diamonds += r.diamonds;
            break;
        }
        case net::hall::kRedPacketReply: {
            net::hall::RedPacketReply r;
            ASSERT_TRUE(net::hall::readRedPacketReply(paid->data(), paid->size(), r));
            EXPECT_GT(r.coins, 0);
            EXPECT_GE(r.grabTime, before);
            EXPECT_LE(r.grabTime, std::time(nullptr));
            grabTime = r.grabTime;
            coins += r.coins;
            break;
        }
        case net::hall::kMissionCoins: {
            int16_t r = 0;
            ASSERT_TRUE(net::hall::readMissionCoins(paid->data(), paid->size(), r));
            EXPECT_GT(r, 0);
            coins += r;
            break;
        }
        }
        // The login reply after the claim carries the paid balances.
        EXPECT_EQ(latest.coins, coins);
        EXPECT_EQ(latest.diamonds, diamonds);

        const std::optional<Message> again = answerTo(c.claim);
        EXPECT_FALSE(again) << "a second claim was answered with message " << int(again->type);
        EXPECT_EQ(latest.coins, coins) << "a refused claim pays nothing";
        EXPECT_EQ(latest.diamonds, diamonds);
    }
    EXPECT_EQ(latest.loginDay, 0) << "today's login reward is taken";
    EXPECT_EQ(latest.lastRedPacketTime, grabTime) << "the red-packet clock restarts at the grab";
    EXPECT_TRUE(server.waitForLines(" refused: ", 3));
    EXPECT_EQ(refusals().size(), 3u) << joined(refusals());
}

}  // namespace
}  // namespace e2e
