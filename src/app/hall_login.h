#pragma once
// HallLogin: the start-up's exchange with the hall server, used by the start-up screen
// (and through it by the developer entries).
//
// With an account in the stores it logs in with it (82) and waits for the login reply (83).
// Without one, or when the player asks for a new one, it asks for a new account (80); on
// the account (81) it stores it and uploads the local profile (93); on the upload's answer
// (94) it logs in (82). The handlers go by the message type and take one frame per poll
// wherever the frames came from, so answers that arrive together (81 and 94 in one read)
// or early are all answered. The login reply is written into the save files and keys, then
// the exchange is done.
//
// The stored account is kept from launch to launch: a new account at every launch would
// replace the player's progress with a start profile. A server that does not know the
// stored account answers its login with silence; after the settings' answer time-out the
// exchange reports NoAnswer and the screen asks the player, who alone may ask for a new
// account. The time-out is real time: it measures a server, not the frames.
//
// Main thread only; one poll per frame.

#include <chrono>
#include <cstdint>
#include <string>

#include "net/frame_taker.h"
#include "net/hall_messages.h"
#include "net/tcp_client_socket.h"

class HallLogin {
public:
    enum class State {
        Idle,
        Waiting,        // connected, waiting for the server's next answer
        Done,           // the login reply is stored
        Lost,           // the connection could not be made or was lost
        NoAnswer,       // the server did not answer within the time-out
        AccountRefused, // the device refused to keep the new account
        OldAccountLost, // no account is stored whole, but an old one left traces: the
                        // player decides before a new one replaces it
        StoreUnwritable,// no account is stored and the device could not keep a new one
    };
    enum class Account {
        Stored,  // the stored one; a new one only when none is stored
        New,     // a new one, whatever is stored (the player asked for it)
    };

    // `hall` (the process-wide hall connection) must outlive this. `answerTimeoutS`: see above.
    HallLogin(net::TcpClientSocket& hall, double answerTimeoutS);

    // Connects to the hall server and sends the first message. Lost when no connection.
    // OldAccountLost and StoreUnwritable are decided before any connection is made.
    State start(const std::string& address, uint16_t port, Account account = Account::Stored);
    // Handles what arrived; at most one frame per poll.
    State poll();
    State state() const { return m_state; }
    // The account was created by this exchange.
    bool createdAccount() const { return m_created; }
    const std::string& accountName() const { return m_account.name; }

    // The local profile as message 93 uploads it, from the stores.
    static net::hall::ProfileUpload localProfile();
    // Writes a login reply into the keys and the eight save files, as the start-up does.
    static void storeLoginReply(const net::hall::LoginReply& reply);

private:
    void sent();  // an answer is awaited from now on
    void onAccount(const net::Frame& f);
    void onProfileStored();
    void onLoginReply(const net::Frame& f);

    net::TcpClientSocket& m_hall;
    net::FrameTaker m_taker;
    net::Account m_account;  // the account being logged in with
    State m_state = State::Idle;
    bool m_created = false;
    std::chrono::duration<double> m_timeout;
    std::chrono::steady_clock::time_point m_sentAt;
};
