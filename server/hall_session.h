#pragma once
// The hall protocol of one connection: account creation, profile upload, login, the daily
// and one-time rewards, and the diamond spending the client reports.
//
// A connection starts anonymous. Creating an account binds it to that account for the
// profile upload only; a login with the password binds it for everything else.

#include <memory>

#include "server/session_base.h"
#include "server/wire.h"

namespace server {

struct Account;

class HallSession : public SessionBase, public std::enable_shared_from_this<HallSession> {
public:
    HallSession(Services& s, Peer& peer) : SessionBase(s, peer) {}
    void onFrame(const Frame& frame) override;

private:
    void newAccount();
    void storeAccount(std::string passwordHash, std::string password, int attempt);
    void profile(PayloadReader& r);
    void login(PayloadReader& r);
    void startSession(const Account& a);  // the password was right
    void sendLoginReply(const Account& a);
    void setName(PayloadReader& r);
    void loginReward(PayloadReader& r);
    void redPacket();
    void rating();
    void vipGift();
    void spendUpgrade(PayloadReader& r);
    void spendRoom(PayloadReader& r);
    void spendUnlock(PayloadReader& r);

    // The logged-in account, loaded fresh; refuses and returns nothing when there is none.
    std::optional<Account> loggedIn(const char* request);

    int64_t m_created = 0;   // the account this connection created, until it logs in
    int64_t m_account = 0;   // the account this connection logged in to
    int m_accountsMade = 0;
};

}  // namespace server
