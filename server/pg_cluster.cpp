#include "server/pg_cluster.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cstdlib>

#include "server/pg_message.h"

namespace server {
namespace {

// Made in one transaction under a lock of its own, so processes starting together make
// them once; versioned apart from the store's tables.
constexpr const char* kSchema = R"sql(
CREATE TABLE processes(
  id BIGSERIAL PRIMARY KEY,
  address TEXT NOT NULL,
  hall_port INTEGER NOT NULL,
  game_port INTEGER NOT NULL,
  connections BIGINT NOT NULL DEFAULT 0,
  started TIMESTAMPTZ NOT NULL DEFAULT now(),
  beat TIMESTAMPTZ NOT NULL DEFAULT now()
);
CREATE TABLE leases(
  account BIGINT PRIMARY KEY,
  process BIGINT NOT NULL REFERENCES processes(id) ON DELETE CASCADE,
  expires TIMESTAMPTZ NOT NULL
);
CREATE INDEX leases_process ON leases(process);
)sql";

constexpr const char* kSchemaLock = "SELECT pg_advisory_xact_lock(2027002)";

// The database's clock decides every expiry, so the processes' clocks need not agree.
constexpr const char* kTake =
    "INSERT INTO leases(account, process, expires) VALUES($1, $2, now() + make_interval(secs => $3::float8)) "
    "ON CONFLICT(account) DO UPDATE SET process = excluded.process, expires = excluded.expires "
    "WHERE leases.process = excluded.process OR leases.expires < now() RETURNING account";
constexpr const char* kHolder =
    "SELECT p.address, p.game_port, GREATEST(CEIL(EXTRACT(EPOCH FROM l.expires - now())), 0)::int "
    "FROM leases l JOIN processes p ON p.id = l.process WHERE l.account = $1";
constexpr const char* kDrop = "DELETE FROM leases WHERE account = $1 AND process = $2";
constexpr const char* kBeat = "UPDATE processes SET beat = now(), connections = $2 WHERE id = $1";
constexpr const char* kRejoin =
    "INSERT INTO processes(id, address, hall_port, game_port, connections) VALUES($1, $2, $3, $4, $5) "
    "ON CONFLICT(id) DO NOTHING";
// Leases this process let go of while the database did not answer.
constexpr const char* kSweep = "DELETE FROM leases WHERE process = $1 AND NOT (account = ANY($2::bigint[]))";
constexpr const char* kRenew =
    "UPDATE leases SET expires = now() + make_interval(secs => $2::float8) WHERE process = $1 RETURNING account";
constexpr const char* kAlive =
    "SELECT id, address, hall_port, game_port, connections FROM processes "
    "WHERE beat > now() - make_interval(secs => $1::float8) ORDER BY id";
// Rows of processes that died long ago; their leases go with them.
constexpr const char* kForget = "DELETE FROM processes WHERE beat < now() - interval '1 day'";

struct Result {
    PGresult* r;
    ~Result() { PQclear(r); }
    bool ok() const {
        const auto st = PQresultStatus(r);
        return st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
    }
    int rows() const { return PQntuples(r); }
    std::string text(int row, int col) const { return PQgetvalue(r, row, col); }
    int64_t number(int row, int col) const { return std::strtoll(PQgetvalue(r, row, col), nullptr, 10); }
};

std::string idArray(const std::unordered_set<int64_t>& ids) {
    std::string out = "{";
    for (int64_t id : ids) {
        if (out.size() > 1) out += ',';
        out += std::to_string(id);
    }
    return out + "}";
}

}  // namespace

PgCluster::PgCluster(std::string conninfo, Config config)
    : Cluster(config.self, config.listed),
      m_conninfo(std::move(conninfo)),
      m_config(std::move(config)),
      m_beatEvery(std::chrono::milliseconds(m_config.leaseSeconds * 1000 / 3)) {}

std::unique_ptr<PgCluster> PgCluster::open(const std::string& conninfo, Config config, std::string& error) {
    std::unique_ptr<PgCluster> c(new PgCluster(conninfo, std::move(config)));
    if (!c->init(error)) return nullptr;
    c->m_thread = std::thread([raw = c.get()] { raw->work(); });
    return c;
}

PgCluster::~PgCluster() {
    stop();
    PQfinish(m_db);
}

bool PgCluster::connected(std::string& why) {
    if (m_db && PQstatus(m_db) == CONNECTION_OK) return true;
    PQfinish(m_db);
    // A dead address must not hold the heartbeat for long; a timeout in the string wins.
    const char* keys[] = {"connect_timeout", "dbname", nullptr};
    const char* values[] = {"2", m_conninfo.c_str(), nullptr};
    m_db = PQconnectdbParams(keys, values, 1);
    if (m_db && PQstatus(m_db) == CONNECTION_OK) {
        PQclear(PQexec(m_db, "SET client_min_messages = warning"));
        return true;
    }
    why = "cannot connect to the shared database: " + (m_db ? firstLine(PQerrorMessage(m_db)) : "out of memory");
    PQfinish(m_db);
    m_db = nullptr;
    return false;
}

pg_result* PgCluster::query(const char* sql, const std::vector<std::string>& params) {
    std::vector<const char*> values;
    for (const auto& p : params) values.push_back(p.c_str());
    return PQexecParams(m_db, sql, int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
}

bool PgCluster::init(std::string& error) {
    if (!connected(error)) return false;
    auto run = [&](const char* sql, const char* what) {
        Result r{PQexec(m_db, sql)};
        if (!r.ok()) error = std::string("cluster tables: ") + what + ": " + firstLine(PQerrorMessage(m_db));
        return r.ok();
    };
    if (!run("BEGIN", "begin") || !run(kSchemaLock, "lock") ||
        !run("CREATE TABLE IF NOT EXISTS cluster_schema_version(version INTEGER NOT NULL)", "version table")) {
        run("ROLLBACK", "rollback");
        return false;
    }
    int version = 0;
    {
        Result r{PQexec(m_db, "SELECT MAX(version) FROM cluster_schema_version")};
        if (!r.ok()) {
            error = "cluster tables: version: " + firstLine(PQerrorMessage(m_db));
            run("ROLLBACK", "rollback");
            return false;
        }
        if (!PQgetisnull(r.r, 0, 0)) version = int(r.number(0, 0));
    }
    if (version > kSchemaVersion) {
        run("ROLLBACK", "rollback");
        error = "the database's cluster tables have schema version " + std::to_string(version) +
                ", newer than this server's " + std::to_string(kSchemaVersion) + ": run the reefshot-server that wrote them";
        return false;
    }
    if (version == 0) {
        const std::string mark = "INSERT INTO cluster_schema_version VALUES(" + std::to_string(kSchemaVersion) + ")";
        if (!run(kSchema, "create") || !run(mark.c_str(), "version")) {
            run("ROLLBACK", "rollback");
            return false;
        }
    }
    if (!run("COMMIT", "commit") || !run(kForget, "forget old processes")) return false;
    const ClusterAddress& self = m_config.self;
    Result r{query("INSERT INTO processes(address, hall_port, game_port) VALUES($1, $2, $3) RETURNING id",
                   {self.host, std::to_string(self.hallPort), std::to_string(self.gamePort)})};
    if (!r.ok() || r.rows() != 1) {
        error = "cannot register this process in the shared database: " + firstLine(PQerrorMessage(m_db));
        return false;
    }
    m_process = r.number(0, 0);
    // The endpoint knows the living processes from the start.
    if (!beatOnce(error)) {
        error = "cannot beat in the shared database: " + error;
        return false;
    }
    return true;
}

void PgCluster::post(std::function<void()> job) {
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void PgCluster::work() {
    using Clock = std::chrono::steady_clock;
    auto next = Clock::now() + m_beatEvery;
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait_until(lock, next, [&] { return m_stopping || !m_jobs.empty(); });
        while (!m_jobs.empty()) {
            auto job = std::move(m_jobs.front());
            m_jobs.pop_front();
            lock.unlock();
            job();
            lock.lock();
        }
        if (m_stopping) break;
        if (Clock::now() >= next) {
            lock.unlock();
            beat();
            lock.lock();
            next = Clock::now() + m_beatEvery;
        }
    }
    lock.unlock();
    leave();
}

void PgCluster::acquire(int64_t account, LeaseDone done) {
    ++m_holders[account];
    post([this, account, done = std::move(done)]() mutable {
        std::string why;
        const Lease lease = takeLease(account, why);
        m_config.post([this, account, lease, why = std::move(why), done = std::move(done)] {
            if (lease == Lease::Held || lease == Lease::Failed) {
                // Nothing was taken for this asker; other sessions may still hold it.
                const auto it = m_holders.find(account);
                if (it != m_holders.end() && --it->second <= 0) m_holders.erase(it);
            }
            done(lease, why);
        });
    });
}

void PgCluster::release(int64_t account) {
    const auto it = m_holders.find(account);
    if (it == m_holders.end()) return;
    if (--it->second > 0) return;  // another session of this process plays it now
    m_holders.erase(it);
    post([this, account] { dropLease(account); });
}

PgCluster::Lease PgCluster::takeLease(int64_t account, std::string& why) {
    const std::string id = std::to_string(account);
    // Twice: the holder may let go between the two statements.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!connected(why)) return Lease::Failed;
        Result taken{query(kTake, {id, std::to_string(m_process), std::to_string(m_config.leaseSeconds)})};
        if (!taken.ok()) {
            why = "the shared database did not answer: " + firstLine(PQerrorMessage(m_db));
            return Lease::Failed;
        }
        if (taken.rows() == 1) return m_held.insert(account).second ? Lease::Taken : Lease::Kept;
        // Ours no longer, whatever this process believed.
        m_held.erase(account);
        Result holder{query(kHolder, {id})};
        if (!holder.ok()) {
            why = "the shared database did not answer: " + firstLine(PQerrorMessage(m_db));
            return Lease::Failed;
        }
        if (holder.rows() == 1) {
            why = "it is playing on the server process at " + holder.text(0, 0) + ":" + holder.text(0, 1) +
                  " (free when that session ends, or " + holder.text(0, 2) + " s after that process stops)";
            return Lease::Held;
        }
    }
    why = "its game lease changed hands twice during the login";
    return Lease::Held;
}

void PgCluster::dropLease(int64_t account) {
    m_held.erase(account);
    std::string why;
    if (!connected(why)) return;  // the next beat deletes it, or it ends by itself
    Result r{query(kDrop, {std::to_string(account), std::to_string(m_process)})};
}

void PgCluster::beat() {
    std::string why;
    if (beatOnce(why)) {
        if (m_failing && m_config.warn) m_config.warn("cluster: the shared database answers again");
        m_failing = false;
        return;
    }
    failed(why);
}

void PgCluster::failed(const std::string& why) {
    {
        // Nobody's freshness is known any more: the endpoint falls back on the settings.
        std::lock_guard lock(m_liveMutex);
        m_live.clear();
    }
    if (!m_failing && m_config.warn) m_config.warn("cluster error: " + why);
    m_failing = true;
}

bool PgCluster::beatOnce(std::string& why) {
    if (!connected(why)) return false;
    const std::string me = std::to_string(m_process);
    const std::string lease = std::to_string(m_config.leaseSeconds);
    auto failedWith = [&](const char* what) {
        why = std::string(what) + ": " + firstLine(PQerrorMessage(m_db));
        return false;
    };
    {
        Result r{query(kBeat, {me, std::to_string(m_connections.load())})};
        if (!r.ok()) return failedWith("beat");
        if (std::atoi(PQcmdTuples(r.r)) == 0) {
            // The row went (a long pause, an operator): come back under the same number.
            const ClusterAddress& self = m_config.self;
            Result again{query(kRejoin, {me, self.host, std::to_string(self.hallPort), std::to_string(self.gamePort),
                                         std::to_string(m_connections.load())})};
            if (!again.ok()) return failedWith("register again");
        }
    }
    {
        Result r{query(kSweep, {me, idArray(m_held)})};
        if (!r.ok()) return failedWith("let go of leases");
    }
    {
        Result r{query(kRenew, {me, lease})};
        if (!r.ok()) return failedWith("renew leases");
        std::unordered_set<int64_t> renewed;
        for (int i = 0; i < r.rows(); ++i) renewed.insert(r.number(i, 0));
        std::vector<int64_t> lost;
        for (int64_t account : m_held)
            if (!renewed.contains(account)) lost.push_back(account);
        for (int64_t account : lost) {
            m_held.erase(account);
            if (m_config.lost) m_config.post([this, account] { m_config.lost(account); });
        }
    }
    // Named only while its last beat is at most two beats old: a killed process's players
    // ask the endpoint again within seconds, and must not be sent back to it.
    Result r{query(kAlive, {std::to_string(2 * m_beatEvery.count() / 1000.0)})};
    if (!r.ok()) return failedWith("list processes");
    std::vector<Live> live;
    for (int i = 0; i < r.rows(); ++i)
        live.push_back({r.number(i, 0), {r.text(i, 1), int(r.number(i, 2)), int(r.number(i, 3))}, r.number(i, 4)});
    std::lock_guard lock(m_liveMutex);
    m_live = std::move(live);
    return true;
}

ClusterAddress PgCluster::pick() {
    {
        std::lock_guard lock(m_liveMutex);
        if (!m_live.empty()) {
            // Each answer counts as a connection until the next beat brings the real count,
            // so that a crowd arriving at once is spread.
            auto best = std::min_element(m_live.begin(), m_live.end(),
                                         [](const Live& a, const Live& b) { return a.connections < b.connections; });
            ++best->connections;
            return best->at;
        }
    }
    return nextListed();
}

void PgCluster::leave() {
    std::string why;
    if (!m_process || !connected(why)) return;  // the leases end by themselves
    Result r{query("DELETE FROM processes WHERE id = $1", {std::to_string(m_process)})};
}

void PgCluster::stop() {
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping) return;
        m_stopping = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable()) m_thread.join();
}

}  // namespace server
