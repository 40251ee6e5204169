#pragma once
// HallLogin: the start-up's exchange with the hall server, shared by the start-up screen and
// the developer entries that log in by themselves.
//
// With an account in the stores it logs in with it (82) and waits for the login reply (83).
// Without one it asks for a new account (80); on the account (81) it stores it and uploads
// the local profile (93); on the upload's answer (94) it logs in (82). The handlers go by the
// message type, so an answer that comes early is answered all the same. The login reply is
// written into the save files and keys, then the exchange is done.
//
// The stored account is kept from launch to launch: a new account at every launch would let
// the save files (which a player can edit) set, through the upload, the balance the server
// keeps. A server that does not know the stored account answers its login with silence;
// the exchange then waits (logged once after kStoredLoginPolls polls).
//
// Main thread only; one poll per frame.

#include <cstdint>
#include <string>

#include "net/frame_taker.h"
#include "net/hall_messages.h"
#include "net/tcp_client_socket.h"

class HallLogin {
public:
    static constexpr int kStoredLoginPolls = 600;

    enum class State {
        Idle,
        Waiting,  // connected, waiting for the server's next answer
        Done,     // the login reply is stored
        Lost,     // the connection could not be made or was lost
    };

    // `hall` (the process-wide hall connection) must outlive this.
    explicit HallLogin(net::TcpClientSocket& hall);

    // Connects to the hall server and sends the first message. Lost when no connection.
    State start(const std::string& address, uint16_t port);
    // Handles what arrived; at most one frame per poll.
    State poll();
    State state() const { return m_state; }
    // The account was created by this exchange (it was not in the stores).
    bool createdAccount() const { return m_created; }

    // The local profile as message 93 uploads it, from the stores.
    static net::hall::ProfileUpload localProfile();
    // Writes a login reply into the keys and the eight save files, as the start-up does.
    static void storeLoginReply(const net::hall::LoginReply& reply);

private:
    void askForAccount();
    void onAccount(const net::Frame& f);
    void onProfileStored();
    void onLoginReply(const net::Frame& f);

    net::TcpClientSocket& m_hall;
    net::FrameTaker m_taker;
    net::Account m_account;  // the account being logged in with
    State m_state = State::Idle;
    bool m_created = false;
    int m_unansweredPolls = -1;  // counting while a login with the stored account waits
};
