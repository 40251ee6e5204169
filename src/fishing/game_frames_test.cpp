/*
 * Drives GameFrames through a real loopback connection: a peer sends framed bytes, the socket
 * receives them and poll() applies them. Results are read in three places: the calls noted by the
 * recording sink, the save files and the statics of GameSceneState. The sink writes no files, so a
 * message that adds coins shows up in its calls and leaves the files unchanged, while a message
 * that sets a balance changes the files. Statics, the log-once memory and the key-value store
 * belong to the process, so the fixture resets them around each test.
 */
#include "fishing/game_frames.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "data/save_file.h"
#include "data/stored_keys.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/resource/resource_test_support.h"
#include "engine/store/key_value_store.h"
#include "net/loopback_test_support.h"
#include "net/wire.h"
#include "state/game_scene_state.h"
#include "state/game_statics.h"

namespace {

using S = GameSceneState;
using net::testing::concat;
using net::testing::frameBytes;
using Bytes = std::vector<uint8_t>;

// What the scene's station and dialogs were asked to do, as text, in order.
class RecordingSink : public GameFrameSink {
public:
    // The " exp" suffix appears only when experience is asked for, which separates a credit from
    // the other messages that add coins.
    void addCoins(int32_t delta, bool exp) override { calls.push_back("coins " + std::to_string(delta) + (exp ? " exp" : "")); }
    void addDiamonds(int32_t delta) override { calls.push_back("diamonds " + std::to_string(delta)); }
    void balancesWritten() override { calls.push_back("shown"); }
    void experienceWritten(int32_t e) override { calls.push_back("experience " + std::to_string(e)); }
    void connectionRestored() override { calls.push_back("restored"); }
    void creditApplied(int32_t c) override { calls.push_back("cap check " + std::to_string(c)); }
    void vipGiftApplied(int32_t c, int32_t d) override {
        calls.push_back("vip " + std::to_string(c) + " " + std::to_string(d));
    }
    void rewardApplied(int32_t c, int32_t d) override {
        calls.push_back("reward " + std::to_string(c) + " " + std::to_string(d));
    }
    std::vector<std::string> calls;
};

// Payloads as the server writes them.
template <class Fill>
Bytes payload(size_t n, Fill fill) {
    // The buffer starts as zeros, so bytes that the fill function skips or does not reach are sent
    // as 0.
    Bytes b(n, 0);
    net::ByteWriter w(b.data(), n);
    fill(w);
    return b;
}
Bytes tablePayload(int entry, int32_t water, size_t extra) {
    // 600 entries of two bytes plus four for the water make 1204. The extra bytes are room for
    // fields that the caller fills in behind them.
    return payload(1204 + extra, [&](net::ByteWriter& w) {
        for (int i = 0; i < 600; ++i) w.be16(static_cast<uint32_t>(entry));
        w.be32(static_cast<uint32_t>(water));
    });
}
Bytes loginReply(int entry, int32_t water, int32_t rank, int32_t coins, int32_t diamonds) {
    Bytes b = tablePayload(entry, water, 12);
    // The second writer starts where table and water end; its three fields of four bytes bring the
    // payload to 1216.
    net::ByteWriter w(b.data() + 1204, 12);
    w.be32(static_cast<uint32_t>(rank)).be32(static_cast<uint32_t>(coins)).be32(static_cast<uint32_t>(diamonds));
    return b;
}
Bytes pair16(uint32_t a, uint32_t b) {
    return payload(4, [&](net::ByteWriter& w) { w.be16(a).be16(b); });
}
Bytes pair32(int32_t a, int32_t b) {
    return payload(8, [&](net::ByteWriter& w) { w.be32(static_cast<uint32_t>(a)).be32(static_cast<uint32_t>(b)); });
}
Bytes secondWater(int32_t water, int8_t count) {
    // A negative count travels as its two's complement byte, so -1 is sent as 0xFF.
    return payload(5, [&](net::ByteWriter& w) { w.be32(static_cast<uint32_t>(water)).u8(static_cast<uint8_t>(count)); });
}

// The members are declared in the order they depend on each other: frames_ borrows socket and
// sink, so it comes last and is destroyed first. The directories come first so that they outlast
// everything that may use a file.
class GameFramesTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetGameStatics();
        // Without this, a fault already logged by an earlier test would stay silent here and the
        // log counts would come out too low.
        eng::resetLogOnce();
        eng::setLogToStderr(false);
        eng::KeyValueStore::instance().close();
        // The connect is answered by the system for a listening socket, so it can finish before
        // accept() is called in the same thread.
        ASSERT_EQ(socket.ConnectServer("127.0.0.1", peer.port()), 1);
        ASSERT_TRUE(peer.accept());
        data::writeSaveFile(data::kGameMoney, 1000);
        data::writeSaveFile(data::kGameZuanshi, 50);
    }
    void TearDown() override {
        eng::KeyValueStore::instance().close();
        eng::setLogToStderr(true);
        resetGameStatics();
    }

    // Sends `bytes` and polls until the scene has applied `frames` frames (or a bound).
    int deliver(const Bytes& bytes, int frames) {
        peer.send(bytes);
        int applied = 0;
        net::testing::eventually([&] {
            // TCP may hand over the bytes in pieces, so the counts of several polls are added up.
            // Refused frames count too, but frames of foreign types do not. If too few arrive, the
            // wait ends and the short count is returned, which is why callers assert on it.
            applied += frames_.poll();
            return applied >= frames;
        });
        return applied;
    }
    // Sends `bytes` and reads until all of them are in the receive buffer.
    void arrive(const Bytes& bytes) {
        peer.send(bytes);
        // Looks at the buffer without taking frames out of it, so a following single poll() finds
        // them all. With deliver() the frames might be spread over several polls and the test
        // could not show what one poll does.
        ASSERT_TRUE(net::testing::eventually([&] {
            const uint8_t* b = nullptr;
            int n = 0;
            socket.RecvPack(b, n);
            return n >= static_cast<int>(bytes.size());
        }));
    }
    static int money() { return data::readSaveFile(data::kGameMoney); }

    eng::ScopedFileDirs dirs;
    eng::LogCapture log;
    net::testing::LoopbackPeer peer;
    net::TcpClientSocket socket{4096, "game"};
    RecordingSink sink;
    GameFrames frames_{socket, sink};
};

TEST_F(GameFramesTest, FramesThatArriveTogetherAreAllAppliedInOrder) {
    S::bNetOver = 1;
    const Bytes together = concat({frameBytes(5, pair16(3, 10)), frameBytes(15, tablePayload(77, 2500, 0)),
                                   frameBytes(20, secondWater(90000, 2)), frameBytes(5, pair16(2, 20))});
    arrive(together);
    // The second credit stands behind a table and a second water, so four shows that neither of
    // them ended the poll or threw away what followed.
    EXPECT_EQ(frames_.poll(), 4) << "one poll applies everything that came";
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"coins 30 exp", "cap check 30", "restored", "restored",
                                                    "coins 40 exp", "cap check 40"}));
    EXPECT_EQ(S::fishdeadIndex[599], 77);
    EXPECT_EQ(S::Water, 2500);
    EXPECT_EQ(S::WaterTwo, 90000);
    EXPECT_EQ(S::fishdeadIndexCountWaterTwoMax, 2);
    EXPECT_EQ(S::bNetOver, 0);
    EXPECT_EQ(S::books.credits, 2);
    // 3 * 10 from the first credit and 2 * 20 from the second.
    EXPECT_EQ(S::books.creditCoins, 70);
    EXPECT_EQ(socket.BufferedBytes(), 0);
}

TEST_F(GameFramesTest, EveryMessageOfTheSceneDoesWhatItSays) {
    // The VIP gift stores the time it came; the clock runs meanwhile, so the stored second lies
    // between these two readings.
    const int before = static_cast<int>(eng::Clock::instance().nowSeconds());
    // Signs differ by type: in the credit 0x8000 is read as -32768 and times 2 gives -65536, while
    // in the reward 0xFFFF is read as 65535. Rows that add amounts expect the files to stay at
    // 1000 and 50, because the recording sink does not write them.
    const struct {
        const char* what;
        uint8_t type;
        Bytes payload;
        std::vector<std::string> calls;
        int money, diamonds;  // the files afterwards
    } cases[] = {
        {"login reply", 2, loginReply(5, 3000, 17, 4321, 99), {"shown", "restored"}, 4321, 99},
        {"credit, negative a", 5, pair16(0x8000, 2), {"coins -65536 exp", "cap check -65536"}, 1000, 50},
        {"player state, status 0", 7, payload(17, [](net::ByteWriter& w) {
             w.u8(0).skip(3).be32(777).be32(2222).be32(33).u8(9);
         }), {"experience 777", "shown"}, 2222, 33},
        {"player state, status 1: nothing", 7, payload(17, [](net::ByteWriter& w) {
             w.u8(1).skip(3).be32(777).be32(2222).be32(33).u8(9);
         }), {}, 1000, 50},
        {"balances, status 0", 12, payload(12, [](net::ByteWriter& w) { w.u8(0).skip(3).be32(5).be32(6); }), {"shown"}, 5, 6},
        {"balances, status 2: nothing", 12, payload(12, [](net::ByteWriter& w) { w.u8(2).skip(3).be32(5).be32(6); }), {}, 1000, 50},
        {"reward FF FF", 17, pair16(0xFFFF, 0xFFFF), {"coins 65535", "diamonds 65535", "reward 65535 65535"}, 1000, 50},
        {"coins reward", 19, payload(2, [](net::ByteWriter& w) { w.be16(0xFFFE); }), {"coins 65534"}, 1000, 50},
        {"adjust, negative", 22, pair32(-5, -3), {"coins -5", "diamonds -3"}, 1000, 50},
        {"set coins", 23, payload(4, [](net::ByteWriter& w) { w.be32(123456); }), {"shown"}, 123456, 50},
        {"VIP gift", 65, pair32(800, 20), {"coins 800", "diamonds 20", "vip 800 20"}, 1000, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Earlier rows overwrite the files, so both balances are put back before each row and a
        // row that changes nothing can be told from one that does.
        data::writeSaveFile(data::kGameMoney, 1000);
        data::writeSaveFile(data::kGameZuanshi, 50);
        sink.calls.clear();
        ASSERT_EQ(deliver(frameBytes(c.type, c.payload), 1), 1);
        EXPECT_EQ(sink.calls, c.calls);
        EXPECT_EQ(money(), c.money);
        EXPECT_EQ(data::readSaveFile(data::kGameZuanshi), c.diamonds);
    }
    // These values were left by the login reply and by the player state with status 0; no later
    // row writes them.
    EXPECT_EQ(S::iRank, 17);
    EXPECT_EQ(data::readSaveFile(data::kGameExp), 777);
    EXPECT_EQ(data::readSaveFile(data::kGamePlayerlv), 9);
    const int stored = eng::KeyValueStore::instance().getInt(data::kPreTimeVip);
    EXPECT_GE(stored, before);
    EXPECT_LE(stored, static_cast<int>(eng::Clock::instance().nowSeconds()));
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST_F(GameFramesTest, TheHighestMultiplierIsWrittenOnlyWhenItDiffers) {
    data::writeSaveFile(data::kGameMaxPao, 4);
    // An equal index must leave 4 in place, and the different one below must replace it.
    ASSERT_EQ(deliver(frameBytes(9, {4}), 1), 1);
    EXPECT_EQ(data::readSaveFile(data::kGameMaxPao), 4);
    ASSERT_EQ(deliver(frameBytes(9, {12}), 1), 1);
    EXPECT_EQ(data::readSaveFile(data::kGameMaxPao), 12);
}

TEST_F(GameFramesTest, TablesOfNoughtsAndOfNinesAreTables) {
    S::bNetOver = 1;
    // Water 0 is the lowest value accepted, since only a negative one is refused; entries of 0 and
    // of 9999 pass as they are.
    ASSERT_EQ(deliver(frameBytes(15, tablePayload(0, 0, 0)), 1), 1);
    EXPECT_EQ(S::fishdeadIndex[0], 0);
    EXPECT_EQ(S::bNetOver, 0);
    ASSERT_EQ(deliver(frameBytes(15, tablePayload(9999, 0, 0)), 1), 1);
    EXPECT_EQ(S::fishdeadIndex[123], 9999);
    EXPECT_EQ(S::fishdeadIndex[599], 9999);
    EXPECT_EQ(money(), 1000) << "a table changes no balance";
    EXPECT_TRUE(log.lines().empty());
}

// Every type with a payload one byte short of its layout, each sent twice: nothing changes
// and each type's fault is logged once; the good frame behind them is still applied.
TEST_F(GameFramesTest, ShortPayloadsChangeNothingAndAreLoggedOncePerType) {
    S::bNetOver = 1;
    // Marker values: a handler that copied part of the table before it checked the length would
    // overwrite the 42 or the 3000.
    S::fishdeadIndex[0] = 42;
    S::Water = 3000;
    const struct {
        uint8_t type;
        size_t layout;
    } layouts[] = {{2, 1216}, {5, 4}, {7, 17}, {9, 1}, {12, 12}, {15, 1204}, {17, 4},
                   {19, 2}, {20, 5}, {22, 8}, {23, 4}, {65, 8}};
    Bytes all;
    for (int twice = 0; twice < 2; ++twice)
        for (const auto& l : layouts) {
            // Type 9 has a layout of one byte, so its short form is an empty payload.
            const Bytes one = frameBytes(l.type, Bytes(l.layout - 1, 0x11));
            all.insert(all.end(), one.begin(), one.end());
        }
    const Bytes good = frameBytes(5, pair16(1, 7));
    all.insert(all.end(), good.begin(), good.end());
    // Twelve types sent twice plus the good credit make 25; the refused frames are included in the
    // count.
    ASSERT_EQ(deliver(all, 25), 25);

    EXPECT_EQ(sink.calls, (std::vector<std::string>{"coins 7 exp", "cap check 7"}));
    EXPECT_EQ(money(), 1000);
    EXPECT_EQ(S::bNetOver, 1);
    EXPECT_EQ(S::fishdeadIndex[0], 42);
    EXPECT_EQ(S::Water, 3000);
    for (const auto& l : layouts) {
        SCOPED_TRACE(int(l.type));
        EXPECT_EQ(log.count("message " + std::to_string(l.type) + " of "), 1u);
    }
    // One line for each of the twelve types and nothing else, so the repeats were silent and the
    // good frame logged nothing.
    EXPECT_EQ(log.lines().size(), std::size(layouts));
}

// A server's balance below zero is refused (a clamped one would hide a books mismatch);
// levels and indices are clamped into their ranges; each logged once per field.
TEST_F(GameFramesTest, OutOfRangeBalancesAreRefusedAndLevelsAndIndicesClamped) {
    // The rows show the two treatments side by side. Coins of INT32_MIN are refused and the file
    // keeps 1000, yet the diamonds of the same reply are stored as 7. Level 127 is pulled down to
    // 49, and the byte 0x80, read as -128, is pulled up to index 0.
    const struct {
        const char* what;
        uint8_t type;
        Bytes payload;
        int money, diamonds, level, maxPao;
        const char* logged;
    } cases[] = {
        {"login reply, coins at the lowest int", 2, loginReply(5, 3000, 1, INT32_MIN, 7), 1000, 7, 3, 4, "coins -2147483648 is no balance"},
        {"balances, diamonds negative", 12, payload(12, [](net::ByteWriter& w) { w.u8(0).skip(3).be32(5).be32(-6); }), 5, 50, 3, 4,
         "diamonds -6 is no balance"},
        {"set coins negative", 23, payload(4, [](net::ByteWriter& w) { w.be32(static_cast<uint32_t>(-1)); }), 1000, 50, 3, 4,
         "coins -1 is no balance"},
        {"player state, level 127", 7, payload(17, [](net::ByteWriter& w) { w.u8(0).skip(3).be32(1).be32(10).be32(20).u8(127); }),
         10, 20, 49, 4, "level 127 is outside 1..49"},
        {"multiplier index -128", 9, Bytes{0x80}, 1000, 50, 3, 0, "index -128 is outside 0..20"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        data::writeSaveFile(data::kGameMoney, 1000);
        data::writeSaveFile(data::kGameZuanshi, 50);
        data::writeSaveFile(data::kGamePlayerlv, 3);
        data::writeSaveFile(data::kGameMaxPao, 4);
        // Emptied before the two sends, so a count of one covers both of them and shows that the
        // second was silent.
        log.clear();
        ASSERT_EQ(deliver(frameBytes(c.type, c.payload), 1), 1);
        ASSERT_EQ(deliver(frameBytes(c.type, c.payload), 1), 1);  // again: logged once
        EXPECT_EQ(money(), c.money);
        EXPECT_EQ(data::readSaveFile(data::kGameZuanshi), c.diamonds);
        EXPECT_EQ(data::readSaveFile(data::kGamePlayerlv), c.level);
        EXPECT_EQ(data::readSaveFile(data::kGameMaxPao), c.maxPao);
        EXPECT_EQ(log.count(c.logged), 1u);
    }
}

TEST_F(GameFramesTest, OutOfRangeFieldsDropTheMessage) {
    S::bNetOver = 1;
    S::fishdeadIndex[0] = 42;
    S::fishdeadIndexCount = 9;
    S::Water = 3000;
    // Every frame here has the right length and fails on a value. The refused tables carry entry 1
    // and the login reply a balance of 1, so anything stored before the check would replace the 42
    // or the 1000.
    const Bytes bad = concat({frameBytes(15, tablePayload(1, -1, 0)), frameBytes(2, loginReply(1, -20, 3, 1, 1)),
                              frameBytes(20, secondWater(5000, -1)), frameBytes(20, secondWater(-5, 3)),
                              frameBytes(20, secondWater(5000, -1))});
    ASSERT_EQ(deliver(bad, 5), 5);
    EXPECT_EQ(S::bNetOver, 1) << "nothing it refused counts as the connection coming back";
    EXPECT_EQ(S::fishdeadIndex[0], 42);
    EXPECT_EQ(S::fishdeadIndexCount, 9);
    EXPECT_EQ(S::Water, 3000);
    EXPECT_EQ(S::fishdeadIndexCountWaterTwoMax, 0);
    EXPECT_EQ(money(), 1000);
    EXPECT_TRUE(sink.calls.empty());
    // One line for type 15 and one for type 2: the reason is the same, but the type is part of the
    // log key.
    EXPECT_EQ(log.count("negative water"), 2u);
    // Three frames of type 20 are refused, two for the count and one for the water, but they share
    // one reason text and so one line.
    EXPECT_EQ(log.count("out of range"), 1u) << "the same fault of one type is logged once";
}

TEST_F(GameFramesTest, FramesOfOtherTypesAreDroppedAndDoNotBlockTheRest) {
    const Bytes mixed = concat({frameBytes(99, {1, 2, 3}), frameBytes(1, {}), frameBytes(99, {}),
                                frameBytes(19, payload(2, [](net::ByteWriter& w) { w.be16(5); }))});
    // Four frames are sent and one is counted, because the taker drops the foreign types before
    // poll() sees them.
    ASSERT_EQ(deliver(mixed, 1), 1);
    EXPECT_EQ(sink.calls, std::vector<std::string>{"coins 5"});
    EXPECT_EQ(log.count("type 99"), 1u);
    // The space after the 1 keeps the search from matching a longer type number that begins with
    // 1.
    EXPECT_EQ(log.count("type 1 "), 1u);
    // Foreign frames have to leave the buffer as well; left there, they would stand in front of
    // everything that comes later.
    EXPECT_EQ(socket.BufferedBytes(), 0);
}

}  // namespace
