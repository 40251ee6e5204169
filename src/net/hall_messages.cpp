/*
 * Packs values for the hall server into fixed-size payloads and unpacks its replies. Texts have
 * fixed widths, except for the password of a received account, and the order of the calls is the
 * layout. Signed numbers are cast to unsigned on the way out, which keeps their two's complement
 * bits. Values are not checked for range or meaning here, so that is left to the callers.
 */
#include "net/hall_messages.h"

#include "net/wire.h"

namespace net::hall {
namespace {

// The name is the first field of an account, so the offset where the password starts is also the
// name's width.
constexpr size_t kNameWidth = kAccountPasswordOffset;
constexpr size_t kPasswordWidth = 60;

}  // namespace

Payload<1> buildNewAccount() { return flagPayload(); }
Payload<1> buildRated() { return flagPayload(); }
Payload<1> buildVipGift() { return flagPayload(); }

Payload<90> buildLogin(const Account& account) {
    return buildPayload<90>([&](ByteWriter& w) {
        w.text(account.name, kNameWidth).text(account.password, kPasswordWidth);
    });
}

Payload<72> buildProfileUpload(const ProfileUpload& p) {
    // 20 + 30 for the texts, 2 single bytes, 12 for three numbers and 4 more single bytes make 68.
    // The last of these is 2 only when playerVip is 1 and 0 for any other value.
    return buildPayload<72>([&](ByteWriter& w) {
        w.text(p.account, 20)
            .text(p.playerName, kNameWidth)
            .u8(static_cast<uint32_t>(p.avatar))
            .u8(static_cast<uint32_t>(p.level))
            .be32(static_cast<uint32_t>(p.experience))
            .be32(static_cast<uint32_t>(p.coins))
            .be32(static_cast<uint32_t>(p.diamonds))
            .u8(static_cast<uint32_t>(p.scopeGrade))
            .u8(static_cast<uint32_t>(p.laserGrade))
            .u8(static_cast<uint32_t>(p.maxMultiplierIndex))
            .u8(p.playerVip == 1 ? 2 : 0);  // bytes 68-71 stay reserved zeros
    });
}

Payload<31> buildPlayerInfo(std::string_view playerName, int avatar) {
    return buildPayload<31>([&](ByteWriter& w) {
        w.text(playerName, kNameWidth).u8(static_cast<uint32_t>(avatar));
    });
}

Payload<4> buildRedPacketGrab(int64_t nowSeconds) {
    // Only the low 32 bits of the 64-bit time are sent.
    return buildPayload<4>([&](ByteWriter& w) { w.be32(static_cast<uint32_t>(nowSeconds)); });
}

Payload<1> buildLoginRewardClaim(int loginDay) {
    return buildPayload<1>([&](ByteWriter& w) { w.u8(static_cast<uint32_t>(loginDay)); });
}

// The enum's numeric value goes on the wire, so renumbering SpecialCannon would change the
// message.
Payload<8> buildCannonUpgrade(int32_t diamondsSpent, SpecialCannon cannon) {
    return buildPayload<8>([&](ByteWriter& w) {
        w.be32(static_cast<uint32_t>(diamondsSpent)).be32(static_cast<uint32_t>(cannon));
    });
}

Payload<4> buildRoomUnlock(int32_t diamondsSpent) {
    return buildPayload<4>([&](ByteWriter& w) { w.be32(static_cast<uint32_t>(diamondsSpent)); });
}

// Sends the price negated, 100 as FF 9C, whereas the cannon and room payloads carry the amount
// spent as it is.
Payload<2> buildMultiplierUnlock(int32_t diamondPrice) {
    return buildPayload<2>([&](ByteWriter& w) { w.be16(static_cast<uint32_t>(-diamondPrice)); });
}

bool readAccount(const uint8_t* payload, size_t length, Account& out) {
    return readPayload(payload, length, out, [](ByteReader& r, Account& v) {
        v.name = r.text(kNameWidth);
        // Takes whatever follows the name, so it has to be the last read.
        v.password = r.restAsText();
    });
}

// Only the arrival of 8 bytes counts; their content is not looked at. The null test is written out
// because readPayload is not used.
bool readProfileStored(const uint8_t* payload, size_t length) {
    return payload != nullptr && length >= 8;
}

bool readLoginReply(const uint8_t* payload, size_t length, LoginReply& out) {
    return readPayload(payload, length, out, [](ByteReader& r, LoginReply& v) {
        v.playerName = r.text(kNameWidth);
        v.avatar = r.s8();
        v.level = r.s8();
        v.experience = r.sbe32();
        v.coins = r.sbe32();
        v.diamonds = r.sbe32();
        // Bytes 44-47 are passed over; without this the login day would be read from byte 44
        // instead of 48.
        r.skip(4);
        v.loginDay = r.s8();
        v.scopeGrade = r.s8();
        v.laserGrade = r.s8();
        v.maxMultiplierIndex = r.s8();
        v.lastRedPacketTime = r.sbe32();
    });
}

bool readMissionCoins(const uint8_t* payload, size_t length, int16_t& coins) {
    return readPayload(payload, length, coins, [](ByteReader& r, int16_t& v) { v = r.sbe16(); });
}

bool readRedPacketReply(const uint8_t* payload, size_t length, RedPacketReply& out) {
    return readPayload(payload, length, out, [](ByteReader& r, RedPacketReply& v) {
        // Unsigned, unlike the login reward's coins: FF FF is 65535 here and -1 there.
        v.coins = r.be16();
        r.skip(2);
        v.grabTime = r.sbe32();
    });
}

bool readLoginRewardReply(const uint8_t* payload, size_t length, LoginRewardReply& out) {
    return readPayload(payload, length, out, [](ByteReader& r, LoginRewardReply& v) {
        v.coins = r.sbe16();
        v.diamonds = r.sbe16();
    });
}

int sendLogin(TcpClientSocket& socket, const Account& account) {
    return sendMessage(socket, kLogin, buildLogin(account));
}

}  // namespace net::hall
