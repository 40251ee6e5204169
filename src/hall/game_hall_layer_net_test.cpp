// The hall's replies over a real loopback connection: every reply the hall takes is applied
// once, as it arrives, and neither a frame nobody takes nor a frame still arriving in parts
// holds up the frames behind it.
#include "hall/game_hall_layer.h"

#include <cstdint>
#include <vector>

#include "hall/hall_test_support.h"
#include "hall/vip_gongxi.h"
#include "net/connections.h"
#include "net/hall_messages.h"
#include "net/loopback_test_support.h"
#include "state/logo_state.h"

namespace {

using net::testing::concat;
using net::testing::frameBytes;

std::vector<uint8_t> be16(int v) { return {static_cast<uint8_t>((v >> 8) & 0xff), static_cast<uint8_t>(v & 0xff)}; }
std::vector<uint8_t> be32(int64_t v) {
    return {static_cast<uint8_t>((v >> 24) & 0xff), static_cast<uint8_t>((v >> 16) & 0xff),
            static_cast<uint8_t>((v >> 8) & 0xff), static_cast<uint8_t>(v & 0xff)};
}

std::vector<uint8_t> vipGift(int coins, int diamonds) {
    return frameBytes(net::hall::kVipGiftReply, concat({be32(coins), be32(diamonds)}));
}
std::vector<uint8_t> loginReward(int coins, int diamonds) {
    return frameBytes(net::hall::kLoginRewardReply, concat({be16(coins), be16(diamonds)}));
}
std::vector<uint8_t> redPacket(int coins, int32_t grabTime) {
    return frameBytes(net::hall::kRedPacketReply, concat({be16(coins), be16(0), be32(grabTime)}));
}
std::vector<uint8_t> ratingReward(int coins) { return frameBytes(net::hall::kMissionCoins, be16(coins)); }

class HallRepliesOverTheConnection : public test_support::HallTest {
protected:
    void SetUp() override {
        HallTest::SetUp();
        setPlayer(12, 1000, 50, 9);
        eng::KeyValueStore::instance().setInt(data::kLoginDays, 2);
        LogoState::gHIpStr = "127.0.0.1";
        LogoState::gHPortStr = std::to_string(peer.port());
        eng::RefPtr<GameHallLayer> h = GameHallLayer::create();
        ASSERT_TRUE(h);
        scene->addChild(h);
        hall = h.get();
        seconds(0.7f);  // the hall connects and logs in half a second after it is built
        ASSERT_TRUE(peer.accept());
        const std::vector<uint8_t> login = peer.receive(net::kFrameHeaderSize + 90);
        ASSERT_EQ(login.size(), net::kFrameHeaderSize + 90);
        ASSERT_EQ(login[0], net::hall::kLogin);
    }
    void TearDown() override {
        net::hallSocket().CloseSocket();
        HallTest::TearDown();
    }

    struct Books {
        int coins, diamonds;
        bool operator==(const Books&) const = default;
    };
    static Books books() { return {data::readSaveFile(data::kGameMoney), diamonds()}; }

    // Steps frames for about a second and records the books each time they change.
    std::vector<Books> booksOverASecond() {
        std::vector<Books> seen;
        Books last = books();
        for (int i = 0; i < 60; ++i) {
            frames(1);
            if (books() != last) seen.push_back(last = books());
        }
        return seen;
    }
    int vipDialogs() const {
        int n = 0;
        for (const auto& c : hall->getChildren()) n += dynamic_cast<VIPgongxi*>(c.get()) != nullptr;
        return n;
    }

    net::testing::LoopbackPeer peer;
    GameHallLayer* hall = nullptr;
};

TEST_F(HallRepliesOverTheConnection, EveryReplyOfOneReadIsAppliedOnceInTheOrderItCame) {
    // A VIP gift, a login reward answered twice (a replayed answer), a frame no hall screen
    // takes, the red packet a grab waits for and a rating reward, all in one read.
    GameHallLayer::hall_hb_kaiguan = 0;
    peer.send(concat({vipGift(300, 7), loginReward(40, 2), loginReward(40, 2),
                      frameBytes(70, {1, 2, 3, 4}), redPacket(25, 1'700'000'000), ratingReward(1000)}));
    const std::vector<Books> seen = booksOverASecond();
    // Each reply is applied whole; the day's login reward is paid once (the hall and the
    // open login window both read its answer, so two replies may land in one frame).
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), (Books{2365, 59}));
    for (const Books& b : seen) EXPECT_NE(b, (Books{1380, 61})) << "the replayed login reward was paid";
    EXPECT_EQ(vipDialogs(), 1);
    EXPECT_EQ(eng::KeyValueStore::instance().getInt(data::kLoginDays), 0) << "the login reward was taken";
    EXPECT_EQ(data::readSaveFile(data::kHbLastTime), 1'700'000'000);
    EXPECT_EQ(GameHallLayer::hall_hb_times, 7200);
    EXPECT_EQ(GameHallLayer::hall_hb_kaiguan, 1);
    EXPECT_TRUE(booksOverASecond().empty()) << "no reply is applied a second time";
}

TEST_F(HallRepliesOverTheConnection, AReplyArrivingInPartsIsAppliedOnceWhenWholeAndTheNextFollows) {
    const std::vector<uint8_t> rating = ratingReward(500);
    peer.send(std::vector<uint8_t>(rating.begin(), rating.begin() + 5));
    EXPECT_TRUE(booksOverASecond().empty()) << "half a frame is not applied";
    peer.send(concat({std::vector<uint8_t>(rating.begin() + 5, rating.end()), redPacket(30, 5)}));
    const std::vector<Books> seen = booksOverASecond();
    EXPECT_EQ(seen, (std::vector<Books>{{1500, 50}}));
    // A red packet nobody grabbed is not paid.
    EXPECT_EQ(data::readSaveFile(data::kHbLastTime), 0);
}

TEST_F(HallRepliesOverTheConnection, AGrabbedRedPacketIsPaidOnceAndTheCountdownRestarts) {
    hall->menuQianghongbao();
    EXPECT_EQ(GameHallLayer::hall_hb_kaiguan, 0);
    peer.send(concat({redPacket(30, 5), redPacket(30, 5)}));
    EXPECT_EQ(booksOverASecond(), (std::vector<Books>{{1030, 50}}));
    EXPECT_EQ(GameHallLayer::hall_hb_kaiguan, 1);
    EXPECT_TRUE(hall->getRedPacketBox()->isVisible());
}

TEST_F(HallRepliesOverTheConnection, ADamagedReplyIsDroppedAndTheFramesBehindItAreApplied) {
    // A login reward two bytes short and a VIP gift too short to read, then a rating reward.
    peer.send(concat({frameBytes(net::hall::kLoginRewardReply, be16(40)),
                      frameBytes(net::hall::kVipGiftReply, be32(300)), ratingReward(250)}));
    EXPECT_EQ(booksOverASecond(), (std::vector<Books>{{1250, 50}}));
    EXPECT_EQ(vipDialogs(), 0);
}

}  // namespace
