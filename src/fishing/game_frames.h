#pragma once
// GameFrames: what the fishing scene does with the game server's messages. It holds the
// scene's taker on the game connection and applies every message type the server sends
// to the fishing scene: the catch table and waters (2, 15, 20), the credits (5), the
// balances and profile the server sets or adds to (7, 9, 12, 17, 19, 22, 23) and the VIP
// gift (65).
//
// Frames that arrive together are all applied, in order: a poll applies every complete
// frame waiting (each is taken from the buffer on its own; nothing behind it is thrown
// away). A frame whose payload is shorter than its layout, or whose fields are out of
// range (a negative water, a count of attempts that is negative or beyond the table), is
// dropped with one log line per kind of fault; frames of types the scene does not take are
// dropped by the taker (logged once per type).
//
// The save files are written here, and the credits counted in GameSceneState::books; the
// station's displays, the experience and the dialogs are the sink's. Every message that
// changes a balance (2, 5, 7, 12, 17, 19, 22, 23, 65) tells the sink, so the labels that
// show it follow at once. Main thread only.

#include <cstdint>
#include <initializer_list>

#include "net/frame.h"
#include "net/frame_taker.h"
#include "net/tcp_client_socket.h"

// The scene's side of the messages: the station and the dialogs.
class GameFrameSink {
public:
    virtual ~GameFrameSink() = default;
    // The player's coins change by `delta` (the station's coin refresh, seat 4): the file
    // and the display; experience as well when asked and the delta is positive.
    virtual void addCoins(int32_t delta, bool withExperience) = 0;
    // The player's diamonds change by `delta` (file, display, skill counters).
    virtual void addDiamonds(int32_t delta) = 0;
    // The coin and diamond files were written here: show them.
    virtual void balancesWritten() = 0;
    // Message 7 wrote the experience file: the station's copy follows.
    virtual void experienceWritten(int32_t experience) = 0;
    // Message 2, 15 or 20 arrived: the connection is back (bNetOver already cleared).
    virtual void connectionRestored() = 0;
    // Message 5 was applied: the room cap is checked.
    virtual void creditApplied(int32_t coins) = 0;
    // Message 65 was applied: the VIP congratulation.
    virtual void vipGiftApplied(int32_t coins, int32_t diamonds) = 0;
    // Message 17 was applied: the online-time reward's answer.
    virtual void rewardApplied(int32_t coins, int32_t diamonds) = 0;
};

class GameFrames {
public:
    // The message types the fishing scene takes.
    static constexpr std::initializer_list<uint8_t> kTypes = {2, 5, 7, 9, 12, 15, 17, 19, 20, 22, 23, 65};
    // A bound on the frames applied by one poll (the receive buffer holds a few hundred
    // small frames at most; the rest wait for the next frame).
    static constexpr int kMostPerPoll = 256;

    // `socket` (a process-wide connection) and `sink` are borrowed and must outlive this.
    GameFrames(net::TcpClientSocket& socket, GameFrameSink& sink);

    // Applies every complete frame of the scene's types that is waiting, reading the
    // socket when needed. Returns the number applied or dropped as out of range.
    int poll();
    // Applies one frame.
    void apply(const net::Frame& frame);

private:
    void loginReply(const net::Frame& f);
    void table(const net::Frame& f);
    void secondWater(const net::Frame& f);
    void credit(const net::Frame& f);
    void playerState(const net::Frame& f);
    void maxMultiplier(const net::Frame& f);
    void balances(const net::Frame& f);
    void reward(const net::Frame& f);
    void coinsReward(const net::Frame& f);
    void adjust(const net::Frame& f);
    void setCoins(const net::Frame& f);
    void vipGift(const net::Frame& f);
    void restored();

    net::FrameTaker m_taker;
    GameFrameSink& m_sink;
};
