#pragma once
// Test support: one player of the real server through TestClient, as the game starts up
// (a new account and its profile upload through the hall) and plays (a game login, bets
// and catch reports on the dealt table); the payloads of those messages for clients that
// send them their own way; one operator command on the admin port.

#include <string>
#include <vector>

#include "server/protocol.h"
#include "server/test_client.h"

namespace server::testing_support {

struct Credentials {
    std::string name, password;
};

// The payload of game message 1: a login into the room of `roomCode`.
inline std::vector<uint8_t> gameLogin(const Credentials& c, int roomCode) {
    PayloadWriter w(91);
    w.u8(static_cast<uint8_t>(roomCode)).text(c.name, 30).text(c.password, 60);
    return w.bytes();
}
inline std::vector<uint8_t> betPayload(int amount) {
    PayloadWriter w(2);
    w.u16(static_cast<uint16_t>(amount));
    return w.bytes();
}
// A catch report of the table's entry `entry` at `cursor` (a cheat may send any entry).
inline std::vector<uint8_t> reportPayload(int cursor, int entry, int value, int multiplier, int water) {
    PayloadWriter w(12);
    w.s16(static_cast<int16_t>(cursor)).u16(static_cast<uint16_t>(entry)).s16(static_cast<int16_t>(value));
    w.s16(static_cast<int16_t>(multiplier)).s32(water);
    return w.bytes();
}

// One operator command on the admin port, after the token; its answer ("no auth" when the
// token is not taken).
inline std::string adminCommand(int adminPort, const std::string& token, const std::string& command) {
    TestClient line(adminPort);
    line.sendLine("auth " + token);
    if (line.readLine() != "ok") return "no auth";
    line.sendLine(command);
    return line.readLine();
}

// A new account with an uploaded profile, made through the hall on `hallPort`.
inline Credentials newAccount(int hallPort, const char* from = "127.0.0.1") {
    TestClient hall(hallPort, from);
    hall.send(hall::NewAccount, {1});
    const auto made = hall.expect(hall::AccountMade);
    PayloadReader r(made);
    Credentials c{r.text(30), r.text(60)};
    PayloadWriter p(72);
    p.text(c.name, 20).text("Nemo", 30).u8(1).u8(1).s32(0).s32(0).s32(0).u8(0).u8(0).u8(0).u8(0);
    hall.send(hall::Profile, p.bytes());
    hall.expect(hall::ProfileStored);
    return c;
}

// A hall login of `c` on `hall`; the coins of its reply.
inline int hallLoginCoins(TestClient& hall, const Credentials& c) {
    PayloadWriter w(90);
    w.text(c.name, 30).text(c.password, 60);
    hall.send(hall::Login, w.bytes());
    const auto reply = hall.expect(hall::LoginReply);
    PayloadReader r(reply);
    r.text(30);
    r.s8();
    r.s8();
    r.s32();
    const int coins = r.s32();
    EXPECT_TRUE(r.ok());
    return coins;
}

// A game connection logged in to a room, with the table it was dealt (the account must have
// unlocked the room and what it bets: see kEverythingUnlocked).
struct GamePlayer {
    GamePlayer(int gamePort, const Credentials& c, int roomCode, const char* from = "127.0.0.1") : game(gamePort, from) {
        game.send(game::Login, gameLogin(c, roomCode));
        const auto reply = game.expect(game::LoginReply);
        PayloadReader r(reply);
        for (int i = 0; i < 600; ++i) table.push_back(r.u16());
        water = r.s32();
        loggedIn = r.ok();
        // Behind the reply: the refund of earlier bets (message 22) when there is one, then
        // the unlocked multiplier count (message 9).
        auto next = game.receive(3000);
        if (next && next->type == game::AddBalance) {
            PayloadReader a(next->payload);
            refunded = a.s32();
            next = game.receive(3000);
        }
        loggedIn = loggedIn && next && next->type == game::SetMaxMultiplier;
    }
    void bet(int amount) { game.send(game::Bet, betPayload(amount)); }
    // The catch report of the entry at `cursor` for a fish of `value`.
    void report(int cursor, int value, int multiplier) {
        game.send(game::CatchReport, reportPayload(cursor, table[std::size_t(cursor)], value, multiplier, water));
    }

    TestClient game;
    std::vector<int> table;
    int water = 0;
    int refunded = 0;  // given back at this login
    bool loggedIn = false;
};

}  // namespace server::testing_support
