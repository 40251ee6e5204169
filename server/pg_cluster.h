#pragma once
// Several server processes on one PostgreSQL database: each has a row in `processes` (its
// advertised address, its hall and game ports, its connection count and the time of its
// last beat), and each account played has a row in `leases` (the process that plays it and
// when that lease ends). A thread of its own, on a connection of its own, beats three times
// per lease time: it renews the process's row and leases and reads which processes have
// beaten within the last two beats, so that neither the event loop nor a game batch waits
// for the heartbeat, and the address endpoint answers from memory.
//
// A game login takes the account's lease when nobody holds it, when this process holds it
// already (a reconnection) or when the holder's lease has ended (its session ended, or its
// process has not beaten for the lease time: killed, hung or cut off). A lease this
// process lost meanwhile (it could not beat in time and another took it) is reported, and
// its session is closed.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "server/cluster.h"

struct pg_conn;
struct pg_result;

namespace server {

class PgCluster final : public Cluster {
public:
    // The version of the cluster's tables this server writes; a newer one is refused.
    static constexpr int kSchemaVersion = 1;

    // Runs work on the event loop.
    using Post = std::function<void(std::function<void()>)>;
    // On the event loop: another process holds the account's lease now.
    using Lost = std::function<void(int64_t account)>;
    // A failure of the heartbeat, or its recovery, from the heartbeat's thread.
    using Warn = std::function<void(const std::string&)>;

    struct Config {
        ClusterAddress self;
        std::vector<ClusterAddress> listed;
        int leaseSeconds = 2;
        Post post;
        Lost lost;
        Warn warn;
    };

    // Connects (a libpq connection string), makes the tables of a database without them,
    // registers this process and starts the heartbeat. Null on failure, with the reason in
    // `error` (never the connection string, which may hold a password).
    static std::unique_ptr<PgCluster> open(const std::string& conninfo, Config config, std::string& error);
    ~PgCluster() override;

    void acquire(int64_t account, LeaseDone done) override;
    void release(int64_t account) override;
    ClusterAddress pick() override;
    void stop() override;

    int64_t processId() const { return m_process; }

private:
    struct Live {
        int64_t id = 0;
        ClusterAddress at;
        int64_t connections = 0;  // as of its last beat, and what this endpoint handed out since
    };

    PgCluster(std::string conninfo, Config config);
    bool connected(std::string& why);
    pg_result* query(const char* sql, const std::vector<std::string>& params);
    bool init(std::string& error);
    void work();
    void post(std::function<void()> job);
    Lease takeLease(int64_t account, std::string& why);
    void dropLease(int64_t account);
    void beat();
    bool beatOnce(std::string& why);
    void leave();
    void failed(const std::string& why);

    const std::string m_conninfo;
    const Config m_config;
    const std::chrono::milliseconds m_beatEvery;

    // Heartbeat thread (and open() before it starts).
    pg_conn* m_db = nullptr;
    int64_t m_process = 0;
    std::unordered_set<int64_t> m_held;  // leases this process holds in the database
    bool m_failing = false;

    // Event loop: the sessions of each account that hold or are taking its lease.
    std::unordered_map<int64_t, int> m_holders;

    std::mutex m_mutex;  // guards the jobs and the stop flag
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    std::thread m_thread;

    std::mutex m_liveMutex;
    std::vector<Live> m_live;  // processes whose beat was fresh at the last beat
};

}  // namespace server
