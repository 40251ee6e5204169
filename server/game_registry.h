#pragma once
// The game-side memory of each account while the process runs: its play (AccountPlay) and
// its live game session, if any. A client that reconnects finds its play again, so a new
// login does not deal a fresh table in place of an unfinished one (its earlier bullets do
// not count any more: their bets are refunded).

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "server/account_play.h"

namespace server {

class GameSession;

class GameRegistry {
public:
    explicit GameRegistry(Dealer::Draw draw) : m_draw(std::move(draw)) {}

    // Makes `session` the account's live session and returns the account's play. A
    // previous live session of the account is returned in `replaced` (the caller closes it).
    std::shared_ptr<AccountPlay> attach(int64_t account, const std::shared_ptr<GameSession>& session,
                                        std::shared_ptr<GameSession>& replaced);
    // The session is gone; the play stays until forget().
    void detach(int64_t account, const GameSession* session, int64_t now);
    std::shared_ptr<GameSession> online(int64_t account) const;
    // The account's play, if the process has one.
    std::shared_ptr<AccountPlay> play(int64_t account) const;
    std::size_t onlineCount() const;
    // Forgets the play of accounts that have had no session for `keepSeconds`.
    void forget(int64_t now, int64_t keepSeconds);

private:
    struct Entry {
        std::weak_ptr<GameSession> session;
        std::shared_ptr<AccountPlay> play;
        int64_t leftAt = 0;
    };
    Dealer::Draw m_draw;
    std::unordered_map<int64_t, Entry> m_entries;
};

}  // namespace server
