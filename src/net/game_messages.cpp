/*
 * Turns game values into the payload bytes of the game server's messages and turns its replies
 * back into values. A builder lists its fields as a chain of writes and a reader as a series of
 * reads, so the order and width of those calls are the wire format. Readers leave the length check
 * to readPayload and pass on a status without judging it. The functions hold no state of their
 * own; sendLogin alone also informs the scene state.
 */
#include "net/game_messages.h"

#include "net/wire.h"
#include "state/game_scene_state.h"

namespace net::game {
namespace {

void readTableInto(ByteReader& r, CatchTable& table) {
    for (int16_t& t : table) t = r.sbe16();
}

}  // namespace

// The flag is looked at only above 80: room 3 gives 4 even for a relief match, while 90 gives 89
// with the flag and 90 without it.
uint8_t roomCode(int roomType, bool reliefMatch) {
    if (roomType <= 80) return static_cast<uint8_t>(roomType + 1);
    return reliefMatch ? 89 : static_cast<uint8_t>(roomType);
}

// 1 code byte + 30 for the name + 60 for the password = 91, however short the texts are.
Payload<91> buildLogin(uint8_t code, const Account& account) {
    return buildPayload<91>([&](ByteWriter& w) {
        w.u8(code).text(account.name, 30).text(account.password, 60);
    });
}

// These four carry no data: the message type says everything, and the payload is the single byte
// 01.
Payload<1> buildKeepAlive() { return flagPayload(); }
Payload<1> buildTableRequest() { return flagPayload(); }
Payload<1> buildVipGift() { return flagPayload(); }
Payload<1> buildFirstMatch() { return flagPayload(); }

Payload<2> buildShot(int bet) {
    return buildPayload<2>([&](ByteWriter& w) { w.be16(static_cast<uint32_t>(bet)); });
}

// Four 16-bit fields and one 32-bit field make 12 bytes. Only the water keeps its full range; the
// others send their low 16 bits.
Payload<12> buildCatchReport(const CatchReport& c) {
    return buildPayload<12>([&](ByteWriter& w) {
        w.be16(static_cast<uint32_t>(c.cursor))
            .be16(static_cast<uint32_t>(c.entry))
            .be16(static_cast<uint32_t>(c.fishValue))
            .be16(static_cast<uint32_t>(c.multiplier))
            .be32(static_cast<uint32_t>(c.water));
    });
}

Payload<8> buildLevelUp(int32_t totalExperience, uint16_t coinReward, uint16_t diamondReward) {
    return buildPayload<8>([&](ByteWriter& w) {
        w.be32(static_cast<uint32_t>(totalExperience)).be16(coinReward).be16(diamondReward);
    });
}

// The cast keeps the two's complement bits, so a price of 100 becomes -100 and goes out as FF 9C.
Payload<2> buildMultiplierUnlock(int32_t diamondPrice) {
    return buildPayload<2>([&](ByteWriter& w) { w.be16(static_cast<uint32_t>(-diamondPrice)); });
}

Payload<2> buildSkill(int16_t diamondChange) {
    return buildPayload<2>([&](ByteWriter& w) {
        // Going through uint16_t first prevents sign extension: -50 becomes 0xFFCE, not
        // 0xFFFFFFCE, before it reaches be16.
        w.be16(static_cast<uint32_t>(static_cast<uint16_t>(diamondChange)));
    });
}

// The zero in byte 1 is filler that puts the coins at bytes 2-3 and the diamonds at 4-5.
Payload<6> buildMission(int missionNumber, int coinsPaid, int diamondsPaid) {
    return buildPayload<6>([&](ByteWriter& w) {
        w.u8(static_cast<uint32_t>(missionNumber))
            .u8(0)
            .be16(static_cast<uint32_t>(coinsPaid))
            .be16(static_cast<uint32_t>(diamondsPaid));
    });
}

Payload<1> buildOnlineReward(int claimNumber) {
    return buildPayload<1>([&](ByteWriter& w) { w.u8(static_cast<uint32_t>(claimNumber)); });
}

Payload<4> buildMatchRank(int32_t rank) {
    return buildPayload<4>([&](ByteWriter& w) { w.be32(static_cast<uint32_t>(rank)); });
}

// 600 entries of 2 bytes and four 4-byte numbers make 1216 bytes. The first 1204 have the same
// layout as the one readTable reads.
bool readLoginReply(const uint8_t* payload, size_t length, LoginReply& out) {
    return readPayload(payload, length, out, [](ByteReader& r, LoginReply& v) {
        readTableInto(r, v.table);
        v.water = r.sbe32();
        v.rank = r.sbe32();
        v.coins = r.sbe32();
        v.diamonds = r.sbe32();
    });
}

bool readTable(const uint8_t* payload, size_t length, TableRefresh& out) {
    return readPayload(payload, length, out, [](ByteReader& r, TableRefresh& v) {
        readTableInto(r, v.table);
        v.water = r.sbe32();
    });
}

bool readSecondWater(const uint8_t* payload, size_t length, SecondWater& out) {
    return readPayload(payload, length, out, [](ByteReader& r, SecondWater& v) {
        v.water = r.sbe32();
        v.attempts = r.s8();
    });
}

bool readCredit(const uint8_t* payload, size_t length, Credit& out) {
    return readPayload(payload, length, out, [](ByteReader& r, Credit& v) {
        v.a = r.sbe16();
        v.b = r.sbe16();
    });
}

// Status at byte 0, three skipped bytes, numbers at 4, 8 and 12, level at 16: 17 bytes. All fields
// are filled even when the status is not 0, so the caller must test it before using them.
bool readPlayerState(const uint8_t* payload, size_t length, PlayerState& out) {
    return readPayload(payload, length, out, [](ByteReader& r, PlayerState& v) {
        v.status = r.s8();
        r.skip(3);
        v.experience = r.sbe32();
        v.coins = r.sbe32();
        v.diamonds = r.sbe32();
        v.level = r.s8();
    });
}

bool readMaxMultiplier(const uint8_t* payload, size_t length, int8_t& maxMultiplierIndex) {
    return readPayload(payload, length, maxMultiplierIndex, [](ByteReader& r, int8_t& v) { v = r.s8(); });
}

bool readBalances(const uint8_t* payload, size_t length, Balances& out) {
    return readPayload(payload, length, out, [](ByteReader& r, Balances& v) {
        v.status = r.s8();
        r.skip(3);
        v.coins = r.sbe32();
        v.diamonds = r.sbe32();
    });
}

bool readReward(const uint8_t* payload, size_t length, Reward& out) {
    return readPayload(payload, length, out, [](ByteReader& r, Reward& v) {
        // Unsigned reads: FF FF means 65535 here, where sbe16 would give -1.
        v.coins = r.be16();
        v.diamonds = r.be16();
    });
}

bool readCoinsReward(const uint8_t* payload, size_t length, uint16_t& coins) {
    return readPayload(payload, length, coins, [](ByteReader& r, uint16_t& v) { v = r.be16(); });
}

bool readSetCoins(const uint8_t* payload, size_t length, int32_t& coins) {
    return readPayload(payload, length, coins, [](ByteReader& r, int32_t& v) { v = r.sbe32(); });
}

int sendLogin(TcpClientSocket& socket, uint8_t code, const Account& account) {
    // Runs before the send and whatever its result. Code that sent buildLogin's payload itself
    // would leave the scene state uninformed.
    GameSceneState::loginSent();
    return sendMessage(socket, kLogin, buildLogin(code, account));
}

}  // namespace net::game
