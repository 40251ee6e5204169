#pragma once
// The store in a PostgreSQL database shared by several server processes. Every change of
// a balance or counter is an amount added inside the database (coins = coins + $2), so two
// processes writing one account lose nothing; a bet is taken only where the coins cover it
// at that moment. Reading an account locks its row until the batch commits, so a handler's
// read, change and save of the whole account is not interleaved with another process's. A
// batch is one transaction, committed as the SQLite one is, so replies wait for the commit;
// a lost connection fails the batch (nothing acknowledged) and is opened again with the
// next change.
//
// The connection runs in pipeline mode (PgPipeline): a batch's writes are sent as they are
// made and their results collected at its commit, so a turn of the event loop waits for
// the database once, at the commit, and for reads only (logins, hall requests).

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <string>
#include <vector>

#include "server/batching_store.h"
#include "server/pg_pipeline.h"

struct pg_conn;
struct pg_result;

namespace server {

class PgStore final : public BatchingStore {
public:
    // The schema version this server writes; a database of a newer one is refused.
    static constexpr int kSchemaVersion = 1;

    // Connects with a libpq connection string (postgresql://...) and creates the tables of
    // an empty database. Null on failure, with the reason in `error` (never the string
    // itself, which may hold a password).
    static std::unique_ptr<PgStore> open(const std::string& conninfo, std::string& error);
    ~PgStore() override;

    bool createAccount(const std::string& name, const std::string& passwordHash, int64_t now, int64_t& id) override;
    std::optional<Account> find(int64_t id) override;
    std::optional<Account> findByName(const std::string& name) override;
    bool save(const Account& a) override;
    bool pay(int64_t id, const char* kind, int64_t coins, int64_t diamonds, int64_t a = 0, int64_t b = 0) override;
    bool record(int64_t id, const char* kind, int64_t coins, int64_t diamonds, int64_t a = 0, int64_t b = 0) override;
    bool creditCatch(int64_t id, int value, int multiplier, bool addExperience, int room = 0) override;
    Bet takeBet(int64_t id, int bet, int room = 0) override;
    bool useStake(int64_t id, int bet) override;
    bool refundStake(int64_t id, int64_t& refunded, int& room) override;
    bool applyCoinMilestone(int64_t id, int64_t coinsAbove) override;
    bool loadEvidence(int64_t id, std::vector<EvidenceRow>& rows) override;
    bool saveEvidence(int64_t id, const EvidenceRow& row) override;
    BookTotals totals() override;
    bool heldAccounts(std::size_t limit, std::vector<HeldAccount>& out, int64_t& count) override;
    int64_t errorCount() const override { return m_errors; }
    bool ledgerSum(int64_t id, const char* kind, int64_t& coins, int64_t& rows) override;

    using Param = PgPipeline::Param;

private:
    // The accounts whose coins are kept in memory, at most: beyond, they are read again.
    static constexpr std::size_t kKnownAccounts = 100000;

    explicit PgStore(pg_conn* db)
        : m_db(db), m_pipe(db, [this](const char* what, const std::string& message, int64_t account) {
              failed(what, message, account);
          }) {}
    bool init();
    bool prepareAll();
    bool loadRecentMinutes();
    bool writeMinutes();
    bool beginBatch() override;
    bool commitBatch() override;
    void rollbackBatch() override;
    void failed(const char* what, const std::string& message, int64_t account);
    // A prepared statement whose result is needed now; null (with the error noted) when it
    // failed. The caller clears the result.
    pg_result* read(const char* name, const std::vector<Param>& params, const char* what);
    // A prepared statement of the open batch, its result checked at the commit.
    bool write(const char* name, const std::vector<Param>& params, const char* what);
    void knowCoins(int64_t id, int64_t coins);
    void addCoins(int64_t id, int64_t delta);
    bool exec(const char* sql, const char* what);
    bool writeLedger(int64_t id, const char* kind, int64_t coins, int64_t diamonds, int64_t a, int64_t b,
                     int room = 0);
    std::optional<Account> selectAccount(const char* name, const Param& key);

    pg_conn* m_db;
    PgPipeline m_pipe;
    // The coins of accounts this process has read, followed through its own changes since;
    // forgotten when a batch is rolled back.
    std::unordered_map<int64_t, int64_t> m_coins;
    // Accounts whose coins the database contradicted: their bets always ask it.
    std::unordered_set<int64_t> m_disputed;
};

}  // namespace server
