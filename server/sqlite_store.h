#pragma once
// The store in one SQLite database (WAL) beside the server: the embedded default, for one
// server process. Checkpoints run on a thread of their own (WalCheckpointer).

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/batching_store.h"
#include "server/wal_checkpointer.h"

struct sqlite3;
struct sqlite3_stmt;

namespace server {

class SqliteStore final : public BatchingStore {
public:
    // Opens or creates the database, its files readable by the owner only. Null on failure,
    // with the reason in `error`.
    static std::unique_ptr<SqliteStore> open(const std::string& path, bool syncFull, std::string& error,
                                             Warn warn = {});
    ~SqliteStore() override;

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
    // Checkpoint failures are counted from the checkpointer's thread.
    int64_t errorCount() const override { return m_errors + m_checkpointErrors->load(); }
    bool ledgerSum(int64_t id, const char* kind, int64_t& coins, int64_t& rows) override;

private:
    explicit SqliteStore(sqlite3* db) : m_db(db) {}
    bool init(bool syncFull);
    bool refuseNewerSchema();
    bool addMissingColumns();
    bool loadRecentMinutes();
    bool writeMinutes();
    bool exec(const char* sql);
    sqlite3_stmt* prepare(const char* sql);
    bool beginBatch() override;
    bool commitBatch() override;
    void rollbackBatch() override;
    void afterBatch(bool committed) override;
    bool fail(const char* what);
    bool writeLedger(int64_t id, const char* kind, int64_t coins, int64_t diamonds, int64_t a, int64_t b,
                     int room = 0);

    sqlite3* m_db;
    std::unique_ptr<WalCheckpointer> m_checkpointer;
    int m_walFrames = 0;  // frames in the log after the last commit
    std::vector<sqlite3_stmt*> m_statements;
    std::shared_ptr<std::atomic<int64_t>> m_checkpointErrors = std::make_shared<std::atomic<int64_t>>(0);

    sqlite3_stmt* m_insertAccount = nullptr;
    sqlite3_stmt* m_selectById = nullptr;
    sqlite3_stmt* m_selectByName = nullptr;
    sqlite3_stmt* m_update = nullptr;
    sqlite3_stmt* m_pay = nullptr;
    sqlite3_stmt* m_ledger = nullptr;
    sqlite3_stmt* m_credit = nullptr;
    sqlite3_stmt* m_bet = nullptr;
    sqlite3_stmt* m_useStake = nullptr;
    sqlite3_stmt* m_refund = nullptr;
    sqlite3_stmt* m_milestone = nullptr;
    sqlite3_stmt* m_totals = nullptr;
    sqlite3_stmt* m_ledgerSum = nullptr;
    sqlite3_stmt* m_loadEvidence = nullptr;
    sqlite3_stmt* m_saveEvidence = nullptr;
    sqlite3_stmt* m_saveMinute = nullptr;
    sqlite3_stmt* m_held = nullptr;
    sqlite3_stmt* m_heldCount = nullptr;
};

}  // namespace server
