/*
 * Keeps accounts, their ledger, evidence rows and per-minute room counts in PostgreSQL. open()
 * connects, creates the tables where needed, prepares the named statements and only then enters
 * pipeline mode, because libpq refuses PQexec and PQprepare there. A change runs as begin(), one
 * or more sends, the matching update of m_coins and m_minutes, then finish(). commitBatch() adds
 * the minute counts to the same transaction and collects the outcome, while an error reaches
 * failed(), which spoils the batch. takeBet() answers from m_coins without waiting, so a method
 * that changes coins has to keep that map in step.
 */
#include "server/pg_store.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <ctime>

#include "server/pg_message.h"

namespace server {
namespace {

// Made in one transaction under a lock, so processes starting together make it once.
constexpr const char* kSchema = R"sql(
CREATE TABLE accounts(
  id BIGSERIAL PRIMARY KEY,
  name TEXT NOT NULL UNIQUE,
  password_hash TEXT NOT NULL,
  created BIGINT NOT NULL,
  profile_set BOOLEAN NOT NULL DEFAULT FALSE,
  player_name BYTEA NOT NULL DEFAULT '',
  avatar INTEGER NOT NULL DEFAULT 0,
  level INTEGER NOT NULL DEFAULT 1,
  experience BIGINT NOT NULL DEFAULT 0,
  coins BIGINT NOT NULL DEFAULT 0,
  diamonds BIGINT NOT NULL DEFAULT 0,
  scope_grade INTEGER NOT NULL DEFAULT 0,
  laser_grade INTEGER NOT NULL DEFAULT 0,
  max_multiplier INTEGER NOT NULL DEFAULT 0,
  vip BOOLEAN NOT NULL DEFAULT FALSE,
  last_red_packet BIGINT NOT NULL DEFAULT 0,
  login_claim_day BIGINT NOT NULL DEFAULT 0,
  login_step INTEGER NOT NULL DEFAULT 0,
  rating_claimed BOOLEAN NOT NULL DEFAULT FALSE,
  vip_day BIGINT NOT NULL DEFAULT 0,
  online_day BIGINT NOT NULL DEFAULT 0,
  online_claims INTEGER NOT NULL DEFAULT 0,
  mission_day BIGINT NOT NULL DEFAULT 0,
  missions INTEGER NOT NULL DEFAULT 0,
  first_match_claimed BOOLEAN NOT NULL DEFAULT FALSE,
  last_rank INTEGER NOT NULL DEFAULT 0,
  wagered BIGINT NOT NULL DEFAULT 0,
  credited BIGINT NOT NULL DEFAULT 0,
  held BOOLEAN NOT NULL DEFAULT FALSE,
  held_reason BYTEA NOT NULL DEFAULT '',
  boss_paid_at BIGINT NOT NULL DEFAULT 0,
  free_skill_uses INTEGER NOT NULL DEFAULT 0,
  stake BIGINT NOT NULL DEFAULT 0,
  refunded BIGINT NOT NULL DEFAULT 0,
  rooms INTEGER NOT NULL DEFAULT 0,
  stake_room INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE ledger(
  id BIGSERIAL PRIMARY KEY,
  account BIGINT NOT NULL REFERENCES accounts(id),
  at BIGINT NOT NULL,
  kind TEXT NOT NULL,
  coins BIGINT NOT NULL,
  diamonds BIGINT NOT NULL,
  a BIGINT NOT NULL DEFAULT 0,
  b BIGINT NOT NULL DEFAULT 0,
  room INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ledger_account ON ledger(account, kind);
CREATE INDEX accounts_held ON accounts(held) WHERE held;
CREATE TABLE evidence(
  account BIGINT NOT NULL REFERENCES accounts(id),
  key INTEGER NOT NULL,
  a DOUBLE PRECISION NOT NULL,
  b DOUBLE PRECISION NOT NULL,
  PRIMARY KEY(account, key)
);
CREATE TABLE room_minutes(
  room INTEGER NOT NULL,
  minute BIGINT NOT NULL,
  bets BIGINT NOT NULL DEFAULT 0,
  bet_coins BIGINT NOT NULL DEFAULT 0,
  credits BIGINT NOT NULL DEFAULT 0,
  credit_coins BIGINT NOT NULL DEFAULT 0,
  credit_squares DOUBLE PRECISION NOT NULL DEFAULT 0,
  refunds BIGINT NOT NULL DEFAULT 0,
  refund_coins BIGINT NOT NULL DEFAULT 0,
  PRIMARY KEY(room, minute)
);
)sql";

// Any fixed number: the lock that lets one starting process make the schema.
constexpr const char* kSchemaLock = "SELECT pg_advisory_xact_lock(2027001)";

// Both account selects use this list and readAccount() takes the values by position, so a column
// added, dropped or moved here needs the same change there.
constexpr const char* kColumns =
    "id, name, password_hash, created, profile_set, player_name, avatar, level, experience, coins, diamonds, "
    "scope_grade, laser_grade, max_multiplier, vip, last_red_packet, login_claim_day, login_step, "
    "rating_claimed, vip_day, online_day, online_claims, mission_day, missions, first_match_claimed, "
    "last_rank, wagered, credited, held, held_reason, boss_paid_at, free_skill_uses, "
    "stake, refunded, rooms, stake_room";

using Param = PgPipeline::Param;

// Numbers travel as text; the server parses them into the type it worked out for the placeholder
// when the statement was prepared.
Param num(int64_t v) {
    return {std::to_string(v)};
}
Param flag(bool v) {
    return {v ? "t" : "f"};
}
Param real(double v) {
    // Seventeen significant digits are enough for any finite double to come back as the same
    // value, so sums stored and loaded again do not drift.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return {buf};
}

// An SQL NULL arrives as an empty string and so reads as 0. Where that differs from a real 0, as
// with MAX(version) in init(), PQgetisnull has to be asked first.
int64_t i64(PGresult* r, int row, int col) {
    return std::strtoll(PQgetvalue(r, row, col), nullptr, 10);
}
int i32(PGresult* r, int row, int col) {
    return static_cast<int>(i64(r, row, col));
}
bool boolean(PGresult* r, int row, int col) {
    return PQgetvalue(r, row, col)[0] == 't';
}
// BYTEA comes as escaped text. The length from libpq is used instead of a terminator, so zero
// bytes inside a name or reason survive; the buffer belongs to libpq and must go back through
// PQfreemem. A failed unescape gives an empty string.
std::string bytes(PGresult* r, int row, int col) {
    std::size_t n = 0;
    unsigned char* p = PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(r, row, col)), &n);
    std::string out = p ? std::string(reinterpret_cast<char*>(p), n) : std::string();
    PQfreemem(p);
    return out;
}

// Needs a result that has a row 0, which selectAccount() checks first. The counter c moves one
// column per line, so id is column 0, coins column 9 and stakeRoom column 35; a line left out
// would shift every field after it.
Account readAccount(PGresult* r) {
    Account a;
    int c = 0;
    a.id = i64(r, 0, c++);
    a.name = PQgetvalue(r, 0, c++);
    a.passwordHash = PQgetvalue(r, 0, c++);
    a.created = i64(r, 0, c++);
    a.profileSet = boolean(r, 0, c++);
    a.playerName = bytes(r, 0, c++);
    a.avatar = i32(r, 0, c++);
    a.level = i32(r, 0, c++);
    a.experience = i64(r, 0, c++);
    a.coins = i64(r, 0, c++);
    a.diamonds = i64(r, 0, c++);
    a.scopeGrade = i32(r, 0, c++);
    a.laserGrade = i32(r, 0, c++);
    a.maxMultiplier = i32(r, 0, c++);
    a.vip = boolean(r, 0, c++);
    a.lastRedPacket = i64(r, 0, c++);
    a.loginClaimDay = i64(r, 0, c++);
    a.loginStep = i32(r, 0, c++);
    a.ratingClaimed = boolean(r, 0, c++);
    a.vipDay = i64(r, 0, c++);
    a.onlineDay = i64(r, 0, c++);
    a.onlineClaims = i32(r, 0, c++);
    a.missionDay = i64(r, 0, c++);
    a.missions = i32(r, 0, c++);
    a.firstMatchClaimed = boolean(r, 0, c++);
    a.lastRank = i32(r, 0, c++);
    a.wagered = i64(r, 0, c++);
    a.credited = i64(r, 0, c++);
    a.held = boolean(r, 0, c++);
    a.heldReason = bytes(r, 0, c++);
    a.bossPaidAt = i64(r, 0, c++);
    a.freeSkillUses = i32(r, 0, c++);
    a.stake = i64(r, 0, c++);
    a.refunded = i64(r, 0, c++);
    a.rooms = i32(r, 0, c++);
    a.stakeRoom = i32(r, 0, c++);
    return a;
}

// Clears a result when the scope ends, whatever path leaves it.
struct Result {
    PGresult* r;
    // PQclear accepts null, so a guard may hold the result of a call that returned nothing.
    ~Result() { PQclear(r); }
};

}  // namespace

std::unique_ptr<PgStore> PgStore::open(const std::string& conninfo, std::string& error) {
    PGconn* db = PQconnectdb(conninfo.c_str());
    if (!db || PQstatus(db) != CONNECTION_OK) {
        error = "cannot connect to the PostgreSQL store: " +
                (db ? firstLine(PQerrorMessage(db)) : std::string("out of memory"));
        // libpq normally hands back a connection object even when connecting failed, and it must
        // be finished too. The message is copied out first because it lives inside that object.
        PQfinish(db);
        return nullptr;
    }
    // From here the store owns the connection: the early return below closes it through the
    // destructor.
    std::unique_ptr<PgStore> store(new PgStore(db));
    if (!store->init()) {
        // The text is copied before the return destroys the store that holds it.
        error = "cannot prepare the PostgreSQL store: " + store->m_error;
        return nullptr;
    }
    return store;
}

PgStore::~PgStore() {
    // Commits what is still open while this class's commitBatch() can still be reached; in the
    // base class's destructor the virtual call would no longer lead here. The connection has to
    // stay open until this is done.
    commitNow();
    PQfinish(m_db);
}

// Runs plain SQL and waits for it, which works only before the connection enters pipeline mode;
// init() is its one user. On success m_error is left alone, so a ROLLBACK that works after a
// failure keeps the first reason.
bool PgStore::exec(const char* sql, const char* what) {
    Result r{PQexec(m_db, sql)};
    // A null result counts as PGRES_FATAL_ERROR, so running out of memory takes the failure path
    // as well.
    const auto st = PQresultStatus(r.r);
    if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) return true;
    m_error = std::string(what) + ": " + firstLine(PQerrorMessage(m_db));
    return false;
}

// The order matters. The advisory lock lasts until the transaction ends, so a second process waits
// at it, then finds the version row of the first and skips the tables. Statements are prepared
// after COMMIT, once the tables exist for good, and before enter(). The minutes are loaded last
// because read() goes through the pipeline.
bool PgStore::init() {
    if (!exec("SET client_min_messages = warning", "settings") || !exec("BEGIN", "schema") ||
        !exec(kSchemaLock, "schema lock") ||
        !exec("CREATE TABLE IF NOT EXISTS schema_version(version INTEGER NOT NULL)", "schema version")) {
        exec("ROLLBACK", "schema");
        return false;
    }
    int version = 0;
    {
        Result r{PQexec(m_db, "SELECT MAX(version) FROM schema_version")};
        if (PQresultStatus(r.r) != PGRES_TUPLES_OK) {
            // The message is taken before the ROLLBACK, since the next command on the connection
            // replaces it.
            m_error = "schema version: " + firstLine(PQerrorMessage(m_db));
            exec("ROLLBACK", "schema");
            return false;
        }
        // MAX over an empty table still gives one row, holding NULL. The version then stays 0,
        // which means the tables are not made yet.
        if (!PQgetisnull(r.r, 0, 0)) version = i32(r.r, 0, 0);
    }
    if (version > kSchemaVersion) {
        // Rolled back before m_error is set, so a failing ROLLBACK cannot replace the message
        // about the version.
        exec("ROLLBACK", "schema");
        m_error = "the database has schema version " + std::to_string(version) + ", newer than this server's " +
                  std::to_string(kSchemaVersion) + ": run the reefshot-server that wrote it";
        return false;
    }
    // The tables and their version row are committed together, so a process that dies halfway
    // leaves version 0 and the next start begins afresh. Only 0 leads to any work here: a higher
    // kSchemaVersion would need a step for databases of the versions between.
    if (version == 0) {
        const std::string mark = "INSERT INTO schema_version VALUES(" + std::to_string(kSchemaVersion) + ")";
        if (!exec(kSchema, "create tables") || !exec(mark.c_str(), "schema version")) {
            exec("ROLLBACK", "schema");
            return false;
        }
    }
    if (!exec("COMMIT", "schema") || !prepareAll()) return false;
    if (!m_pipe.enter()) {
        m_error = "cannot use the connection's pipeline mode: " + firstLine(PQerrorMessage(m_db));
        return false;
    }
    return loadRecentMinutes();
}

// Prepared statements belong to one connection, so this runs at start and again after each reopen,
// both times before enter().
bool PgStore::prepareAll() {
    const std::string cols = kColumns;
    // The names are what read() and write() send, and the parameters must follow the $ numbers.
    // Amounts are added in SQL, except in "update", which sets coins and diamonds outright.
    // "save_minute" adds to an existing row while "save_evidence" replaces it. An UPDATE that
    // matches no row is no error: "bet" and "refund" show it by returning no row, but "pay",
    // "credit", "use_stake" and "milestone" give no sign of it.
    const std::pair<const char*, std::string> statements[] = {
        {"insert_account",
         "INSERT INTO accounts(name, password_hash, created) VALUES($1, $2, $3) ON CONFLICT(name) DO NOTHING "
         "RETURNING id"},
        {"select_by_id", "SELECT " + cols + " FROM accounts WHERE id = $1 FOR UPDATE"},
        {"select_by_name", "SELECT " + cols + " FROM accounts WHERE name = $1 FOR UPDATE"},
        {"update",
         "UPDATE accounts SET profile_set = $2, player_name = $3, avatar = $4, level = $5, experience = $6, "
         "coins = $7, diamonds = $8, scope_grade = $9, laser_grade = $10, max_multiplier = $11, vip = $12, "
         "last_red_packet = $13, login_claim_day = $14, login_step = $15, rating_claimed = $16, vip_day = $17, "
         "online_day = $18, online_claims = $19, mission_day = $20, missions = $21, first_match_claimed = $22, "
         "last_rank = $23, held = $24, held_reason = $25, boss_paid_at = $26, rooms = $27, "
         "free_skill_uses = $28 WHERE id = $1"},
        {"pay", "UPDATE accounts SET coins = coins + $2, diamonds = diamonds + $3 WHERE id = $1"},
        {"ledger",
         "INSERT INTO ledger(account, at, kind, coins, diamonds, a, b, room) VALUES($1, $2, $3, $4, $5, $6, $7, $8)"},
        {"credit",
         "UPDATE accounts SET coins = coins + $2, credited = credited + $2, "
         "experience = experience + CASE WHEN $3 AND level <= 49 THEN $2 ELSE 0 END WHERE id = $1"},
        {"bet",
         "UPDATE accounts SET coins = coins - $2, wagered = wagered + $2, stake = stake + $2, stake_room = $3 "
         "WHERE id = $1 AND coins >= $2 RETURNING coins"},
        // A bet this process has seen covered: the database checks it again, and when the
        // coins do not cover it after all the statement fails, and with it the batch.
        {"bet_covered",
         "WITH b AS (UPDATE accounts SET coins = coins - $2, wagered = wagered + $2, stake = stake + $2, "
         "stake_room = $3 WHERE id = $1 AND coins >= $2 RETURNING 1) "
         "SELECT CAST(CASE WHEN EXISTS (SELECT 1 FROM b) THEN '0' ELSE 'a bet the stored coins do not cover' END "
         "AS INTEGER)"},
        {"use_stake", "UPDATE accounts SET stake = GREATEST(stake - $2, 0) WHERE id = $1"},
        // The old stake is read under the row's lock, so a refund on another process cannot
        // give the same coins back twice.
        {"refund",
         "UPDATE accounts a SET coins = a.coins + o.stake, refunded = a.refunded + o.stake, stake = 0 "
         "FROM (SELECT stake, stake_room FROM accounts WHERE id = $1 FOR UPDATE) o "
         "WHERE a.id = $1 AND o.stake > 0 RETURNING o.stake, o.stake_room"},
        {"milestone", "UPDATE accounts SET max_multiplier = 8 WHERE id = $1 AND max_multiplier < 8 AND coins > $2"},
        {"totals",
         "SELECT COUNT(*), COALESCE(SUM(wagered), 0), COALESCE(SUM(credited), 0), (SELECT COUNT(*) FROM ledger), "
         "COUNT(*) FILTER (WHERE held), COALESCE(SUM(refunded), 0), COALESCE(SUM(stake), 0) FROM accounts"},
        {"ledger_sum", "SELECT COALESCE(SUM(coins), 0), COUNT(*) FROM ledger WHERE account = $1 AND kind = $2"},
        {"load_evidence", "SELECT key, a, b FROM evidence WHERE account = $1"},
        {"save_evidence",
         "INSERT INTO evidence(account, key, a, b) VALUES($1, $2, $3, $4) "
         "ON CONFLICT(account, key) DO UPDATE SET a = excluded.a, b = excluded.b"},
        {"save_minute",
         "INSERT INTO room_minutes AS m(room, minute, bets, bet_coins, credits, credit_coins, credit_squares, "
         "refunds, refund_coins) VALUES($1, $2, $3, $4, $5, $6, $7, $8, $9) ON CONFLICT(room, minute) DO UPDATE SET "
         "bets = m.bets + excluded.bets, bet_coins = m.bet_coins + excluded.bet_coins, "
         "credits = m.credits + excluded.credits, credit_coins = m.credit_coins + excluded.credit_coins, "
         "credit_squares = m.credit_squares + excluded.credit_squares, refunds = m.refunds + excluded.refunds, "
         "refund_coins = m.refund_coins + excluded.refund_coins"},
        {"held", "SELECT name, held_reason FROM accounts WHERE held ORDER BY name LIMIT $1"},
        {"held_count", "SELECT COUNT(*) FROM accounts WHERE held"},
        {"load_minutes",
         "SELECT room, minute, bets, bet_coins, credits, credit_coins, credit_squares, refunds, refund_coins "
         "FROM room_minutes WHERE minute >= $1"},
    };
    for (const auto& [name, sql] : statements) {
        // No parameter types are given, so the server infers each from its use: $2 in "credit" is
        // a number from the column it is added to, and $3 a boolean from standing before AND.
        Result r{PQprepare(m_db, name, sql.c_str(), 0, nullptr)};
        if (PQresultStatus(r.r) != PGRES_COMMAND_OK) {
            m_error = std::string("prepare ") + name + ": " + firstLine(PQerrorMessage(m_db));
            return false;
        }
    }
    return true;
}

// Inside a batch a read only asks the server for what it has; outside one it ends its
// own implicit transaction.
PGresult* PgStore::read(const char* name, const std::vector<Param>& params, const char* what) {
    return m_pipe.query(name, params, what, !inBatch());
}

bool PgStore::write(const char* name, const std::vector<Param>& params, const char* what) {
    return m_pipe.send(name, params, what);
}

// m_pipe calls this through the function given to it in the constructor. The account is 0 for
// statements sent without one. Once m_disputed holds kKnownAccounts entries new ones are not
// added, which bounds its memory.
void PgStore::failed(const char* what, const std::string& message, int64_t account) {
    m_error = std::string(what) + ": " + message;
    // Only a covered bet is sent with its account: the coins known of it were wrong.
    if (account != 0 && m_disputed.size() < kKnownAccounts) m_disputed.insert(account);
    // A failed statement spoils the transaction it ran in.
    spoilBatch();
    ++m_errors;
}

// Fills the minute book with what was stored in the last kKeptMinutes minutes, by whichever
// process. These counts are already in the table, so they must not come out of batch() again:
// "save_minute" adds, and would double them.
bool PgStore::loadRecentMinutes() {
    PGresult* r = read("load_minutes", {num(MinuteBook::minuteNow() - MinuteBook::kKeptMinutes)}, "room minutes");
    if (!r) return false;
    Result keep{r};
    for (int i = 0; i < PQntuples(r); ++i) {
        RoomMinute m;
        m.room = i32(r, i, 0);
        m.minute = i64(r, i, 1);
        m.counts.bets = i64(r, i, 2);
        m.counts.betCoins = i64(r, i, 3);
        m.counts.credits = i64(r, i, 4);
        m.counts.creditCoins = i64(r, i, 5);
        m.creditSquares = std::strtod(PQgetvalue(r, i, 6), nullptr);
        m.counts.refunds = i64(r, i, 7);
        m.counts.refundCoins = i64(r, i, 8);
        m_minutes.keep(m);
    }
    return true;
}

// Sends the counts as amounts to add, so processes sharing a room and minute sum up: 3 bets from
// one and 4 from another leave 7 in the row.
bool PgStore::writeMinutes() {
    for (const auto& [key, m] : m_minutes.batch()) {
        if (!write("save_minute",
                   {num(m.room), num(m.minute), num(m.counts.bets), num(m.counts.betCoins), num(m.counts.credits),
                    num(m.counts.creditCoins), real(m.creditSquares), num(m.counts.refunds), num(m.counts.refundCoins)},
                   "room minutes"))
            return false;
    }
    return true;
}

bool PgStore::beginBatch() {
    // A connection lost with an earlier batch is opened again; its prepared statements
    // went with it.
    if (!m_pipe.connected()) {
        if (!m_pipe.reopen() || !prepareAll() || !m_pipe.enter()) {
            m_error = "the PostgreSQL store is unreachable: " + firstLine(PQerrorMessage(m_db));
            return false;
        }
    }
    // BEGIN, COMMIT and ROLLBACK are passed with a last argument of true because they are SQL text
    // and not names from prepareAll().
    return m_pipe.send("BEGIN", {}, "begin", true);
}

// The one wait of a batch: its writes went out as they were made, and the commit waits for
// their results with its own.
bool PgStore::commitBatch() {
    // The minute counts must go before COMMIT to share the fate of the bets and credits they
    // count. If sending them fails, COMMIT is not sent and the batch is not reported as stored.
    return writeMinutes() && m_pipe.send("COMMIT", {}, "commit", true) && m_pipe.sync();
}

void PgStore::rollbackBatch() {
    // What the batch changed is gone: the coins this process knew are read again.
    m_coins.clear();
    // With the connection gone there is nothing to end from here: the server drops an unfinished
    // transaction itself, and beginBatch() connects again.
    if (!m_pipe.connected()) return;
    // Statements behind a failure are skipped up to a sync; then the failed transaction
    // is ended.
    m_pipe.sync();
    // ROLLBACK goes out only when a transaction is still open after the sync, and needs a sync of
    // its own to be carried out and its result collected.
    if (m_pipe.inTransaction() && m_pipe.send("ROLLBACK", {}, "rollback", true)) m_pipe.sync();
}

void PgStore::knowCoins(int64_t id, int64_t coins) {
    // At the limit the whole map is dropped instead of picking an entry to remove. This costs time
    // only: the next bet of each account asks the database and makes its coins known again.
    if (m_coins.size() >= kKnownAccounts) m_coins.clear();
    m_coins[id] = coins;
}

void PgStore::addCoins(int64_t id, int64_t delta) {
    const auto it = m_coins.find(id);
    // An account not in the map stays out of it, since a change without a known starting balance
    // would look like a balance.
    if (it != m_coins.end()) it->second += delta;
}

bool PgStore::createAccount(const std::string& name, const std::string& passwordHash, int64_t now, int64_t& id) {
    if (!begin()) return false;
    PGresult* r = read("insert_account", {{name}, {passwordHash}, num(now)}, "create account");
    if (!r) return finish(false);
    Result keep{r};
    // ON CONFLICT DO NOTHING turns a taken name into an empty result instead of an error, so the
    // transaction stays usable for the other changes in it.
    if (PQntuples(r) == 0) {
        m_error = "account name taken";
        return finish(false);  // a taken name does not spoil the batch
    }
    id = i64(r, 0, 0);
    // The coins column defaults to 0, so the balance is known without a read.
    knowCoins(id, 0);
    return finish(true);
}

// Handlers read an account, change fields and save it whole. The read takes the row's lock
// in the open batch, so another process's handler of the same account waits for this
// batch's commit and then reads what it wrote: no change is written over, no reward paid
// twice. The lock is held until the end of the event loop's turn.
std::optional<Account> PgStore::selectAccount(const char* name, const Param& key) {
    if (!begin()) return std::nullopt;
    PGresult* r = read(name, {key}, "find account");
    if (!r) {
        finish(false);
        return std::nullopt;
    }
    std::optional<Account> a;
    // No row leaves the optional empty, the same answer as a failed read, so a caller cannot tell
    // an unknown account from an error by the return value.
    if (PQntuples(r) == 1) a = readAccount(r);
    PQclear(r);
    // The row is locked at this point, so the value is current and replaces whatever was known
    // before.
    if (a) knowCoins(a->id, a->coins);
    finish(true);
    return a;
}

std::optional<Account> PgStore::find(int64_t id) {
    return selectAccount("select_by_id", num(id));
}

std::optional<Account> PgStore::findByName(const std::string& name) {
    return selectAccount("select_by_name", {name});
}

// Writes the whole account, coins included, as absolute values, so it must come from a find in the
// same batch; an older copy would wipe out payments made since. wagered, credited, stake, refunded
// and stake_room are left out because the bet, credit and refund statements own them. The values
// follow $1 to $28, where rooms comes before freeSkillUses, unlike in kColumns.
bool PgStore::save(const Account& a) {
    if (!begin()) return false;
    if (!write("update",
               {num(a.id),
                flag(a.profileSet),
                {a.playerName, true},
                num(a.avatar),
                num(a.level),
                num(a.experience),
                num(a.coins),
                num(a.diamonds),
                num(a.scopeGrade),
                num(a.laserGrade),
                num(a.maxMultiplier),
                flag(a.vip),
                num(a.lastRedPacket),
                num(a.loginClaimDay),
                num(a.loginStep),
                flag(a.ratingClaimed),
                num(a.vipDay),
                num(a.onlineDay),
                num(a.onlineClaims),
                num(a.missionDay),
                num(a.missions),
                flag(a.firstMatchClaimed),
                num(a.lastRank),
                flag(a.held),
                {a.heldReason, true},
                num(a.bossPaidAt),
                num(a.rooms),
                num(a.freeSkillUses)},
               "save account"))
        return finish(false);
    knowCoins(a.id, a.coins);
    return finish(true);
}

// Sent in the same batch as the balance change it describes, so both are stored or neither. Bets
// get no row here; they show in wagered and the room minutes.
bool PgStore::writeLedger(int64_t id, const char* kind, int64_t coins, int64_t diamonds, int64_t a, int64_t b,
                          int room) {
    return write("ledger",
                 {num(id), num(static_cast<int64_t>(std::time(nullptr))), {kind}, num(coins), num(diamonds), num(a),
                  num(b), num(room)},
                 "ledger");
}

bool PgStore::pay(int64_t id, const char* kind, int64_t coins, int64_t diamonds, int64_t a, int64_t b) {
    if (!begin()) return false;
    // An unknown id changes no row here, but the ledger row that follows then breaks its foreign
    // key and fails the batch.
    if (!write("pay", {num(id), num(coins), num(diamonds)}, "pay")) return finish(false);
    addCoins(id, coins);
    return finish(writeLedger(id, kind, coins, diamonds, a, b));
}

// Adds the ledger row alone: the amounts in it are not applied to the account, whose balance has
// to be changed by another call such as save().
bool PgStore::record(int64_t id, const char* kind, int64_t coins, int64_t diamonds, int64_t a, int64_t b) {
    if (!begin()) return false;
    return finish(writeLedger(id, kind, coins, diamonds, a, b));
}

bool PgStore::creditCatch(int64_t id, int value, int multiplier, bool addExperience, int room) {
    if (!begin()) return false;
    // Widened before multiplying, so a large product does not overflow int. A value of 300 at
    // multiplier 8 credits 2400 coins, and the ledger row keeps 300 and 8 as a and b. Experience
    // grows by the same 2400, but only with addExperience set and a level of 49 or less.
    const int64_t coins = int64_t(value) * multiplier;
    if (!write("credit", {num(id), num(coins), flag(addExperience)}, "credit")) return finish(false);
    addCoins(id, coins);
    if (!writeLedger(id, "catch", coins, 0, value, multiplier, room)) return finish(false);
    // Noted only after both statements were sent, so a failed send adds nothing to the room's
    // counts.
    m_minutes.note(room, {.credits = 1, .creditCoins = coins});
    return finish(true);
}

// A bet needs its answer at once, and a round trip for each would hold the event loop
// (thousands of bets a second). While batches are grouped, a bet the coins this process
// knows of cover is answered from them and checked by the database in the batch: should
// another process have spent the coins meanwhile, the check fails the batch and nothing of
// it is acknowledged. The coins are known from the account's last read (every login reads
// it) and follow every change this process makes; one game session per account means no
// other process bets them. A bet they do not cover, or one of an account not read yet,
// asks the database and waits, since another process may have paid coins meanwhile. An
// account whose coins the database once contradicted always asks it, so that one player
// playing through two processes at once cannot fail batch after batch.
Store::Bet PgStore::takeBet(int64_t id, int bet, int room) {
    if (!begin()) return Bet::Failed;
    const auto known = m_coins.find(id);
    // With 500 coins known, a bet of 200 is answered here and leaves 300 known; a following bet of
    // 400 goes to the database below.
    if (batching() && known != m_coins.end() && known->second >= bet && !m_disputed.count(id)) {
        if (!m_pipe.send("bet_covered", {num(id), num(bet), num(room)}, "bet", false, id)) {
            finish(false);
            return Bet::Failed;
        }
        // Lowered at once, so the next bet in the same batch is measured against what is left.
        known->second -= bet;
        m_minutes.note(room, {.bets = 1, .betCoins = bet});
        return finish(true) ? Bet::Taken : Bet::Failed;
    }
    PGresult* r = read("bet", {num(id), num(bet), num(room)}, "bet");
    if (!r) {
        finish(false);
        return Bet::Failed;
    }
    // The statement returns a row only if the stored coins covered the bet, and that row holds the
    // balance after it, which replaces the known one. No row means Short, and nothing was changed.
    const bool taken = PQntuples(r) == 1;
    if (taken) knowCoins(id, i64(r, 0, 0));
    PQclear(r);
    if (taken) m_minutes.note(room, {.bets = 1, .betCoins = bet});
    // Checked before the answer is chosen, so a bet that could not be stored is reported as Failed
    // and not as Taken.
    if (!finish(true)) return Bet::Failed;
    return taken ? Bet::Taken : Bet::Short;
}

// Takes a bet out of the amount refundStake() would give back; coins do not change. The stake
// stops at 0: from 300, using 200 leaves 100, and using 200 again leaves 0.
bool PgStore::useStake(int64_t id, int bet) {
    if (!begin()) return false;
    return finish(write("use_stake", {num(id), num(bet)}, "use stake"));
}

// Gives back the stake still open. With 700 coins and a stake of 300, the account ends at 1000
// coins and stake 0, with refunded up by 300 and a ledger row of 300. wagered keeps its value, so
// the totals must subtract refunded separately.
bool PgStore::refundStake(int64_t id, int64_t& refunded, int& room) {
    refunded = 0;
    room = 0;
    if (!begin()) return false;
    PGresult* r = read("refund", {num(id)}, "refund");
    if (!r) return finish(false);
    Result keep{r};
    // No open stake is a success with refunded at 0, so calling this twice pays once.
    if (PQntuples(r) == 0) return finish(true);
    const int64_t before = i64(r, 0, 0);
    // An account keeps only the room of its latest bet, so the whole refund is booked there even
    // if the stake was built up in several rooms.
    const int stakeRoom = i32(r, 0, 1);
    addCoins(id, before);
    if (!writeLedger(id, "refund", before, 0, 0, 0, stakeRoom)) return finish(false);
    m_minutes.note(stakeRoom, {.refunds = 1, .refundCoins = before});
    refunded = before;
    room = stakeRoom;
    return finish(true);
}

// Raises max_multiplier to 8 when the stored coins exceed coinsAbove; an account already at 8 or
// more is left alone and still gives true. An Account read before this call holds the old
// multiplier, and saving it afterwards would undo the raise.
bool PgStore::applyCoinMilestone(int64_t id, int64_t coinsAbove) {
    if (!begin()) return false;
    return finish(write("milestone", {num(id), num(coinsAbove)}, "milestone"));
}

// Opens no batch, but inside one it also sees that batch's uncommitted changes. A failed read
// returns a default BookTotals, so a caller has to look at the error count to notice. The query
// goes over all accounts and counts the ledger, so its cost grows with both.
BookTotals PgStore::totals() {
    BookTotals t;
    PGresult* r = read("totals", {}, "totals");
    if (!r) return t;
    Result keep{r};
    if (PQntuples(r) == 1) {
        t.accounts = i64(r, 0, 0);
        t.wagered = i64(r, 0, 1);
        t.credited = i64(r, 0, 2);
        t.ledgerRows = i64(r, 0, 3);
        t.held = i64(r, 0, 4);
        t.refunded = i64(r, 0, 5);
        t.stake = i64(r, 0, 6);
    }
    return t;
}

// count covers every held account while out stops at limit, so count can be larger. The two come
// from separate queries, and another process may hold or release an account in between.
bool PgStore::heldAccounts(std::size_t limit, std::vector<HeldAccount>& out, int64_t& count) {
    out.clear();
    count = 0;
    PGresult* c = read("held_count", {}, "held accounts");
    if (!c) return false;
    count = i64(c, 0, 0);
    PQclear(c);
    PGresult* r = read("held", {num(static_cast<int64_t>(limit))}, "held accounts");
    if (!r) return false;
    Result keep{r};
    for (int i = 0; i < PQntuples(r); ++i) out.push_back({PQgetvalue(r, i, 0), bytes(r, i, 1)});
    return true;
}

// No rows is a success with an empty list, so false means only that the read failed.
bool PgStore::loadEvidence(int64_t id, std::vector<EvidenceRow>& rows) {
    rows.clear();
    PGresult* r = read("load_evidence", {num(id)}, "load evidence");
    if (!r) return false;
    Result keep{r};
    for (int i = 0; i < PQntuples(r); ++i)
        rows.push_back(
            {i32(r, i, 0), std::strtod(PQgetvalue(r, i, 1), nullptr), std::strtod(PQgetvalue(r, i, 2), nullptr)});
    return true;
}

// Replaces both values for the account and key, so the caller passes the full new values and not a
// change to them; of two writers the later one stands.
bool PgStore::saveEvidence(int64_t id, const EvidenceRow& row) {
    if (!begin()) return false;
    return finish(write("save_evidence", {num(id), num(row.key), real(row.a), real(row.b)}, "save evidence"));
}

// The query always gives one row, with 0 and 0 when nothing matches. On failure coins and rows
// keep what the caller had in them.
bool PgStore::ledgerSum(int64_t id, const char* kind, int64_t& coins, int64_t& rows) {
    PGresult* r = read("ledger_sum", {num(id), {kind}}, "ledger sum");
    if (!r) return false;
    Result keep{r};
    coins = i64(r, 0, 0);
    rows = i64(r, 0, 1);
    return true;
}

}  // namespace server
