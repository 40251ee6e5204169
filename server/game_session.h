#pragma once
// The game protocol of one connection: login with a dealt table, bets, catch reports checked
// against the dealer and credited, table requests, the profile reports of the scene, the
// rewards of the scene and of matches, and the messages an operator sends.

#include <chrono>
#include <memory>
#include <optional>

#include "server/dealer.h"
#include "server/session_base.h"
#include "server/settings.h"
#include "server/wire.h"

namespace server {

struct Account;
struct AccountPlay;

class GameSession : public SessionBase, public std::enable_shared_from_this<GameSession> {
public:
    GameSession(Services& s, Peer& peer) : SessionBase(s, peer) {}
    ~GameSession() override;
    void onFrame(const Frame& frame) override;
    void onClosed() override;

    // Operator messages; each one goes out only on a live, logged-in session.
    void pushProfile(const Account& a);                  // 7
    void pushMaxMultiplier(int value);                   // 9
    void pushBalance(const Account& a);                  // 12
    void pushSecondWater(int water, int count);          // 20
    void pushAddBalance(int64_t coins, int64_t diamonds);  // 22
    void pushCoins(int64_t coins);                       // 23
    void closeFor(const std::string& reason) { m_peer.close(reason); }

private:
    void login(PayloadReader& r);
    // Takes the account's game lease (one process plays an account at a time), then plays.
    void leaseAndPlay(int64_t id, const RoomKind& room);
    void playLeased(int64_t id, const RoomKind& room);
    void startPlay(const Account& a, const RoomKind& room);
    void sendTable(uint8_t type, const Account* a);
    void bet(PayloadReader& r);
    void catchReport(PayloadReader& r);
    void tableRequest();
    void levelUp(PayloadReader& r);
    void spendUnlock(PayloadReader& r);
    void skill(PayloadReader& r);
    void mission(PayloadReader& r);
    void onlineReward(PayloadReader& r);
    void vipGift();
    void firstMatch();
    void matchRank(PayloadReader& r);
    void coinMilestone();
    void credit(const CatchReport& report, std::chrono::steady_clock::time_point received);
    void hold(double logOdds);
    void saveEvidence(bool counts = true);
    int paidRank(int reported);
    int drawTargetRank();

    std::optional<Account> loggedIn(const char* request);
    bool playing(const char* request);

    int64_t m_account = 0;
    int64_t m_leased = 0;  // the account whose game lease this session holds
    std::string m_accountName;
    RoomKind m_room;
    std::shared_ptr<AccountPlay> m_play;
};

}  // namespace server
