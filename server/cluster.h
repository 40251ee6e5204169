#pragma once
// What the server processes sharing one database agree on: which process plays each
// account's game session (its lease), and which process the address endpoint names.
//
// An account's dealer, fair-play odds, boss clock, match record and held flag live in the
// memory of the process that plays it, so one account must not play on two processes at
// once: a game login takes the account's lease, and a login on another process is refused
// while the holder lives. One process alone (SoloCluster) needs no database for that: its
// game registry already keeps one live session per account.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "server/settings.h"

namespace server {

class Cluster {
public:
    enum class Lease {
        Kept,    // this process held it already (a reconnection)
        Taken,   // taken now: the account may have played on another process meanwhile
        Held,    // another live process holds it
        Failed,  // the database did not answer
    };
    // Called on the event loop; `why` says why a lease was not had.
    using LeaseDone = std::function<void(Lease lease, const std::string& why)>;

    virtual ~Cluster() = default;

    // Event loop. Each Kept or Taken is matched by one release() when the session that
    // asked ends; a process's sessions of one account share its lease.
    virtual void acquire(int64_t account, LeaseDone done) = 0;
    virtual void release(int64_t account) = 0;

    // Open hall and game connections of this process, from any thread.
    void reportConnections(int64_t n) { m_connections = n; }
    // The process the address endpoint names now, from any thread.
    virtual ClusterAddress pick() = 0;

    // Ends the heartbeat and lets go of this process's leases at once (a clean exit).
    virtual void stop() {}

protected:
    Cluster(ClusterAddress self, std::vector<ClusterAddress> listed)
        : m_self(std::move(self)), m_listed(std::move(listed)) {}
    // The settings' list in turn, or this process when it has none.
    ClusterAddress nextListed();

    const ClusterAddress m_self;
    std::atomic<int64_t> m_connections{0};

private:
    const std::vector<ClusterAddress> m_listed;
    std::mutex m_turnMutex;
    std::size_t m_turn = 0;
};

// One process: every lease is its own to keep.
class SoloCluster final : public Cluster {
public:
    SoloCluster(ClusterAddress self, std::vector<ClusterAddress> listed) : Cluster(std::move(self), std::move(listed)) {}
    void acquire(int64_t, LeaseDone done) override { done(Lease::Kept, {}); }
    void release(int64_t) override {}
    ClusterAddress pick() override { return nextListed(); }
};

// The address reply the game parses: "HALL,PORTH" followed by "GAME,PORTG", one process.
std::string addressReply(const ClusterAddress& a);

}  // namespace server
