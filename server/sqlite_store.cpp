/*
 * Keeps player accounts, a ledger of coin and diamond movements, evidence rows and per-room minute
 * counts in one SQLite database with a write-ahead log. Opening limits the file to its owner,
 * refuses a newer schema, adds missing columns and prepares the statements that later calls reuse.
 * Writes run between begin and finish inside a batch, and a statement that fails through fail
 * spoils that batch. Room counts gather in memory and go to their table just before the commit,
 * after which the checkpointer is told the log's size. Reads use the same connection, so they also
 * see what the open batch has written.
 */
#include "server/sqlite_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <string_view>

namespace server {
namespace {

// Under the load of 4,000 players the log grows by some 30 MB a second: it starts over about
// once a second and stays below 64 MB.
constexpr WalCheckpointer::Limits kCheckpoints{100, 40 << 20};
constexpr int kBusyTimeoutMs = 5000;

// Runs at every open, so each table and index is made only where it is absent and an existing
// table keeps its old shape. A column added here therefore also needs an entry in kLaterColumns,
// and an accounts column needs its place in kColumns and readAccount. The number in user_version
// must stay equal to kSchemaVersion. The index accounts_held holds just the rows with held = 1,
// which keeps listing them cheap however many accounts there are.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS accounts(
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL UNIQUE,
  password_hash TEXT NOT NULL,
  created INTEGER NOT NULL,
  profile_set INTEGER NOT NULL DEFAULT 0,
  player_name BLOB NOT NULL DEFAULT '',
  avatar INTEGER NOT NULL DEFAULT 0,
  level INTEGER NOT NULL DEFAULT 1,
  experience INTEGER NOT NULL DEFAULT 0,
  coins INTEGER NOT NULL DEFAULT 0,
  diamonds INTEGER NOT NULL DEFAULT 0,
  scope_grade INTEGER NOT NULL DEFAULT 0,
  laser_grade INTEGER NOT NULL DEFAULT 0,
  max_multiplier INTEGER NOT NULL DEFAULT 0,
  vip INTEGER NOT NULL DEFAULT 0,
  last_red_packet INTEGER NOT NULL DEFAULT 0,
  login_claim_day INTEGER NOT NULL DEFAULT 0,
  login_step INTEGER NOT NULL DEFAULT 0,
  rating_claimed INTEGER NOT NULL DEFAULT 0,
  vip_day INTEGER NOT NULL DEFAULT 0,
  online_day INTEGER NOT NULL DEFAULT 0,
  online_claims INTEGER NOT NULL DEFAULT 0,
  mission_day INTEGER NOT NULL DEFAULT 0,
  missions INTEGER NOT NULL DEFAULT 0,
  first_match_claimed INTEGER NOT NULL DEFAULT 0,
  last_rank INTEGER NOT NULL DEFAULT 0,
  wagered INTEGER NOT NULL DEFAULT 0,
  credited INTEGER NOT NULL DEFAULT 0,
  held INTEGER NOT NULL DEFAULT 0,
  held_reason BLOB NOT NULL DEFAULT '',
  boss_paid_at INTEGER NOT NULL DEFAULT 0,
  free_skill_uses INTEGER NOT NULL DEFAULT 0,
  stake INTEGER NOT NULL DEFAULT 0,
  refunded INTEGER NOT NULL DEFAULT 0,
  rooms INTEGER NOT NULL DEFAULT 0,
  stake_room INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS ledger(
  id INTEGER PRIMARY KEY,
  account INTEGER NOT NULL REFERENCES accounts(id),
  at INTEGER NOT NULL,
  kind TEXT NOT NULL,
  coins INTEGER NOT NULL,
  diamonds INTEGER NOT NULL,
  a INTEGER NOT NULL DEFAULT 0,
  b INTEGER NOT NULL DEFAULT 0,
  room INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS ledger_account ON ledger(account, kind);
CREATE INDEX IF NOT EXISTS accounts_held ON accounts(held) WHERE held = 1;
CREATE TABLE IF NOT EXISTS evidence(
  account INTEGER NOT NULL REFERENCES accounts(id),
  key INTEGER NOT NULL,
  a REAL NOT NULL,
  b REAL NOT NULL,
  PRIMARY KEY(account, key)
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS room_minutes(
  room INTEGER NOT NULL,
  minute INTEGER NOT NULL,
  bets INTEGER NOT NULL DEFAULT 0,
  bet_coins INTEGER NOT NULL DEFAULT 0,
  credits INTEGER NOT NULL DEFAULT 0,
  credit_coins INTEGER NOT NULL DEFAULT 0,
  credit_squares REAL NOT NULL DEFAULT 0,
  refunds INTEGER NOT NULL DEFAULT 0,
  refund_coins INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY(room, minute)
) WITHOUT ROWID;
PRAGMA user_version = 4;
)sql";

// The schema version above: a database a newer server has written is not touched.
constexpr int kSchemaVersion = 4;

// readAccount takes these by position, so the two lists must change together. They are named
// rather than selected with a star because a column added to an older database sits at the end of
// its table, so the table's own order differs between databases.
constexpr const char* kColumns =
    "id, name, password_hash, created, profile_set, player_name, avatar, level, experience, coins, diamonds, "
    "scope_grade, laser_grade, max_multiplier, vip, last_red_packet, login_claim_day, login_step, "
    "rating_claimed, vip_day, online_day, online_claims, mission_day, missions, first_match_claimed, "
    "last_rank, wagered, credited, held, held_reason, boss_paid_at, free_skill_uses, "
    "stake, refunded, rooms, stake_room";

// Columns added after the first release: a database of any earlier version gets those it
// lacks at open, whichever of them it has; tables it lacks the schema makes whole. A ledger
// row of an older version has no room (0), nor has the stake it left.
constexpr const char* kLaterColumns[][3] = {
    {"accounts", "held", "INTEGER NOT NULL DEFAULT 0"},
    {"accounts", "held_reason", "BLOB NOT NULL DEFAULT ''"},
    {"accounts", "boss_paid_at", "INTEGER NOT NULL DEFAULT 0"},
    {"accounts", "free_skill_uses", "INTEGER NOT NULL DEFAULT 0"},
    {"accounts", "stake", "INTEGER NOT NULL DEFAULT 0"},
    {"accounts", "refunded", "INTEGER NOT NULL DEFAULT 0"},
    {"accounts", "rooms", "INTEGER NOT NULL DEFAULT 0"},
    {"accounts", "stake_room", "INTEGER NOT NULL DEFAULT 0"},
    {"ledger", "room", "INTEGER NOT NULL DEFAULT 0"},
    {"room_minutes", "refunds", "INTEGER NOT NULL DEFAULT 0"},
    {"room_minutes", "refund_coins", "INTEGER NOT NULL DEFAULT 0"},
};

// Reads by length, so zero bytes inside a value survive. SQLite returns a null pointer for a
// zero-length blob as well as for NULL, and both become an empty string. The pointer is fetched
// before the size, the order SQLite asks for, as fetching the value may convert it.
std::string text(sqlite3_stmt* s, int col) {
    const auto* p = static_cast<const char*>(sqlite3_column_blob(s, col));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(s, col))) : std::string();
}

// The statement must stand on a row selected with kColumns. The running index c gives each field
// the next column, so one line moved or left out shifts all the fields after it without any error.
Account readAccount(sqlite3_stmt* s) {
    Account a;
    int c = 0;
    a.id = sqlite3_column_int64(s, c++);
    a.name = text(s, c++);
    a.passwordHash = text(s, c++);
    a.created = sqlite3_column_int64(s, c++);
    a.profileSet = sqlite3_column_int(s, c++) != 0;
    a.playerName = text(s, c++);
    a.avatar = sqlite3_column_int(s, c++);
    a.level = sqlite3_column_int(s, c++);
    a.experience = sqlite3_column_int64(s, c++);
    a.coins = sqlite3_column_int64(s, c++);
    a.diamonds = sqlite3_column_int64(s, c++);
    a.scopeGrade = sqlite3_column_int(s, c++);
    a.laserGrade = sqlite3_column_int(s, c++);
    a.maxMultiplier = sqlite3_column_int(s, c++);
    a.vip = sqlite3_column_int(s, c++) != 0;
    a.lastRedPacket = sqlite3_column_int64(s, c++);
    a.loginClaimDay = sqlite3_column_int64(s, c++);
    a.loginStep = sqlite3_column_int(s, c++);
    a.ratingClaimed = sqlite3_column_int(s, c++) != 0;
    a.vipDay = sqlite3_column_int64(s, c++);
    a.onlineDay = sqlite3_column_int64(s, c++);
    a.onlineClaims = sqlite3_column_int(s, c++);
    a.missionDay = sqlite3_column_int64(s, c++);
    a.missions = sqlite3_column_int(s, c++);
    a.firstMatchClaimed = sqlite3_column_int(s, c++) != 0;
    a.lastRank = sqlite3_column_int(s, c++);
    a.wagered = sqlite3_column_int64(s, c++);
    a.credited = sqlite3_column_int64(s, c++);
    a.held = sqlite3_column_int(s, c++) != 0;
    a.heldReason = text(s, c++);
    a.bossPaidAt = sqlite3_column_int64(s, c++);
    a.freeSkillUses = sqlite3_column_int(s, c++);
    a.stake = sqlite3_column_int64(s, c++);
    a.refunded = sqlite3_column_int64(s, c++);
    a.rooms = sqlite3_column_int(s, c++);
    a.stakeRoom = sqlite3_column_int(s, c++);
    return a;
}

// Resets a statement when the scope ends, whatever path leaves it.
struct Reset {
    // Borrowed: the store's m_statements list owns the statement and finalizes it.
    sqlite3_stmt* s;
    ~Reset() {
        // A SELECT left standing on a row keeps its read transaction open, which would hold back
        // checkpoints of the log; the reset ends it.
        sqlite3_reset(s);
        // A reset alone keeps the old parameters. Clearing them drops the copied strings and the
        // pointers bound as static, so the next use cannot pick up a value from this one.
        sqlite3_clear_bindings(s);
    }
};

// SQLITE_TRANSIENT makes SQLite take its own copy, so the string may go away before the statement
// runs. The length is passed, so no terminator is needed.
void bindText(sqlite3_stmt* s, int i, const std::string& v) {
    sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
}

// Player names are whatever bytes the client sent; they are kept as such.
void bindBytes(sqlite3_stmt* s, int i, const std::string& v) {
    // Bound as a blob, the bytes are not taken for text in any encoding. An empty string still has
    // a data pointer, so it is stored as an empty blob and not as NULL, which the NOT NULL columns
    // would reject.
    sqlite3_bind_blob(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
}

// The database and its -wal and -shm companions hold password hashes: owner only. SQLite
// gives the companions the mode of the database file, so making that one first is enough
// for new files; older ones are tightened.
bool ownerOnly(const std::string& path, std::string& error) {
    // The mode given here counts only when the call creates the file; one that exists keeps its
    // mode until the fchmod below.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot open database " + path + ": " + std::strerror(errno);
        return false;
    }
    const bool ok = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    // The companions may not exist, in which case chmod fails harmlessly, so its result is not
    // looked at.
    for (const char* suffix : {"-wal", "-shm"}) ::chmod((path + suffix).c_str(), 0600);
    if (!ok) error = "cannot make database " + path + " owner-only: " + std::strerror(errno);
    return ok;
}

}  // namespace

// Returns a store ready for use, or null with the reason in error. The order matters: the file
// gets its mode before SQLite can create companions from it, and the checkpointer opens the path
// only once init has set the log mode and the schema.
std::unique_ptr<SqliteStore> SqliteStore::open(const std::string& path, bool syncFull, std::string& error, Warn warn) {
    if (!ownerOnly(path, error)) return nullptr;
    sqlite3* db = nullptr;
    // NOMUTEX turns off SQLite's own locking of the connection, so the store may be used by one
    // thread at a time only.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        error = "cannot open database " + path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
        // A failed open usually still hands back a connection, which has to be closed. It is
        // closed after its message has been copied, and closing a null one does nothing.
        sqlite3_close(db);
        return nullptr;
    }
    // From here the store owns the connection, so the early returns below close it through the
    // destructor. That is also why the reason is copied out of the store before each return.
    std::unique_ptr<SqliteStore> store(new SqliteStore(db));
    if (!store->init(syncFull)) {
        error = "cannot prepare database " + path + ": " + store->m_error;
        return nullptr;
    }
    // Checkpoint failures are counted as well as told.
    store->m_checkpointer = std::make_unique<WalCheckpointer>(
        path, kCheckpoints, [errors = store->m_checkpointErrors, warn = std::move(warn)](const std::string& what) {
            // The callback holds the counter's own pointer, not the store.
            ++*errors;
            if (warn) warn(what);
        });
    if (!store->m_checkpointer->ok()) {
        error = "cannot open database " + path + " for checkpoints: " + store->m_checkpointer->error();
        return nullptr;
    }
    return store;
}

// The order is fixed. The open batch is committed while its statements and the checkpointer still
// exist, then the checkpointer goes, then the statements. SQLite refuses to close a connection
// that still has statements, so they are finalized before the close.
SqliteStore::~SqliteStore() {
    commitNow();
    m_checkpointer.reset();
    for (auto* s : m_statements) sqlite3_finalize(s);
    sqlite3_close(m_db);
}

// For statements without parameters or results; several may stand in one string. On failure the
// text is copied to m_error before SQLite's message is freed.
bool SqliteStore::exec(const char* sql) {
    char* msg = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
        m_error = msg ? msg : sqlite3_errmsg(m_db);
        sqlite3_free(msg);
        return false;
    }
    return true;
}

// The statement joins m_statements, which the destructor finalizes, so callers must not finalize
// it themselves. PERSISTENT tells SQLite that it will be kept and reused for long. Null means
// failure, with the reason in m_error.
sqlite3_stmt* SqliteStore::prepare(const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) {
        m_error = sqlite3_errmsg(m_db);
        return nullptr;
    }
    m_statements.push_back(s);
    return s;
}

// The chain of settings stops at the first failure. With synchronous NORMAL the log is not synced
// at each commit, so a power cut can lose the latest commits but leaves the database consistent;
// FULL syncs at each commit. Foreign keys are off by default and set per connection, so they are
// turned on at every open. The version check comes before the steps that change tables.
bool SqliteStore::init(bool syncFull) {
    // A restart checkpoint holds the write lock for about a millisecond: wait in fine steps.
    setBriefBusyWait(m_db, kBusyTimeoutMs);
    growInSteps(m_db);
    // Small pages: a commit writes every page it changed whole to the log, and most commits
    // change a row or two, so the log grows a quarter as fast as with 4 KB pages. Only a new
    // database takes it, and only before the log mode is set. Columns added since a database
    // was made come before the schema, whose indexes may name them.
    if (!exec("PRAGMA page_size = 1024;") || !exec("PRAGMA journal_mode = WAL;") ||
        !exec("PRAGMA journal_size_limit = 67108864;") ||
        !exec(syncFull ? "PRAGMA synchronous = FULL;" : "PRAGMA synchronous = NORMAL;") ||
        !exec("PRAGMA foreign_keys = ON;") || !refuseNewerSchema() || !addMissingColumns() || !exec(kSchema) ||
        !loadRecentMinutes())
        return false;
    // Told the size of the log after each commit; checkpoints are the checkpointer's
    // (this replaces the automatic ones, which would run inside a commit).
    sqlite3_wal_hook(
        m_db,
        [](void* store, sqlite3*, const char*, int frames) {
            // Runs after a commit has reached the log. The frame count, one frame per page
            // written, is only stored here; afterBatch passes it on. The lambda captures nothing,
            // since SQLite takes a plain function pointer, and so the store comes in as the first
            // argument.
            static_cast<SqliteStore*>(store)->m_walFrames = frames;
            return SQLITE_OK;
        },
        this);
    // Statements are prepared last because they name columns that an older database has only after
    // addMissingColumns.
    const std::string cols = kColumns;
    // The other columns take their schema defaults, so a new account starts at level 1 with no
    // coins.
    m_insertAccount = prepare("INSERT INTO accounts(name, password_hash, created) VALUES(?1, ?2, ?3)");
    m_selectById = prepare(("SELECT " + cols + " FROM accounts WHERE id = ?1").c_str());
    m_selectByName = prepare(("SELECT " + cols + " FROM accounts WHERE name = ?1").c_str());
    // Leaves out name, password_hash, created, wagered, credited, stake, refunded and stake_room,
    // so saving an Account read earlier cannot set the running sums back. The parameter numbers
    // must match the binds in save.
    m_update = prepare(
        "UPDATE accounts SET profile_set = ?2, player_name = ?3, avatar = ?4, level = ?5, experience = ?6, "
        "coins = ?7, diamonds = ?8, scope_grade = ?9, laser_grade = ?10, max_multiplier = ?11, vip = ?12, "
        "last_red_packet = ?13, login_claim_day = ?14, login_step = ?15, rating_claimed = ?16, vip_day = ?17, "
        "online_day = ?18, online_claims = ?19, mission_day = ?20, missions = ?21, first_match_claimed = ?22, "
        "last_rank = ?23, held = ?24, held_reason = ?25, boss_paid_at = ?26, rooms = ?27, "
        "free_skill_uses = ?28 WHERE id = ?1");
    m_pay = prepare("UPDATE accounts SET coins = coins + ?2, diamonds = diamonds + ?3 WHERE id = ?1");
    m_ledger = prepare(
        "INSERT INTO ledger(account, at, kind, coins, diamonds, a, b, room) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    // Coins and the credited sum grow by the same amount. Experience grows too when ?3 is set and
    // the level is at most 49: a credit of 100 at level 49 adds 100 experience, at level 50 none.
    m_credit = prepare(
        "UPDATE accounts SET coins = coins + ?2, credited = credited + ?2, "
        "experience = experience + CASE WHEN ?3 AND level <= 49 THEN ?2 ELSE 0 END WHERE id = ?1");
    // The balance test and the deduction are one statement, so a bet the account cannot cover
    // changes no row. With 50 coins a bet of 60 does nothing, while a bet of 50 leaves 0 coins and
    // adds 50 to both wagered and stake.
    m_bet = prepare("UPDATE accounts SET coins = coins - ?2, wagered = wagered + ?2, stake = stake + ?2, "
                    "stake_room = ?3 WHERE id = ?1 AND coins >= ?2");
    // Never below 0: a report is backed only by a bet this process recorded after the last refund.
    m_useStake = prepare("UPDATE accounts SET stake = MAX(stake - ?2, 0) WHERE id = ?1");
    // SQL reads the right-hand sides from the row as it was before the update, so clearing the
    // stake here does not lose it. An account with 100 coins and a stake of 30 ends with 130
    // coins, 30 more refunded and no stake.
    m_refund = prepare("UPDATE accounts SET coins = coins + stake, refunded = refunded + stake, stake = 0 "
                       "WHERE id = ?1");
    // Raises the multiplier to 8 and never lowers it, as rows at 8 or above are skipped. The
    // balance must be strictly above ?2.
    m_milestone = prepare("UPDATE accounts SET max_multiplier = 8 WHERE id = ?1 AND max_multiplier < 8 AND coins > ?2");
    // SUM over no rows is NULL, hence COALESCE for an empty table. SUM(held) counts the held
    // accounts, as the flag is 0 or 1. totals reads the columns in this order.
    m_totals = prepare("SELECT COUNT(*), COALESCE(SUM(wagered), 0), COALESCE(SUM(credited), 0), "
                       "(SELECT COUNT(*) FROM ledger), COALESCE(SUM(held), 0), COALESCE(SUM(refunded), 0), "
                       "COALESCE(SUM(stake), 0) FROM accounts");
    m_ledgerSum = prepare("SELECT COALESCE(SUM(coins), 0), COUNT(*) FROM ledger WHERE account = ?1 AND kind = ?2");
    m_loadEvidence = prepare("SELECT key, a, b FROM evidence WHERE account = ?1");
    // A second save for the same account and key replaces the values; m_saveMinute below adds to
    // them instead.
    m_saveEvidence = prepare("INSERT INTO evidence(account, key, a, b) VALUES(?1, ?2, ?3, ?4) "
                             "ON CONFLICT(account, key) DO UPDATE SET a = excluded.a, b = excluded.b");
    // Adds to an existing row, so a minute that spans several batches is built up piece by piece:
    // 40 bets stored and 5 in this batch give 45. Writing the same batch twice would count it
    // twice.
    m_saveMinute = prepare(
        "INSERT INTO room_minutes(room, minute, bets, bet_coins, credits, credit_coins, credit_squares, refunds, "
        "refund_coins) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9) "
        "ON CONFLICT(room, minute) DO UPDATE SET bets = bets + excluded.bets, bet_coins = bet_coins + excluded.bet_coins, "
        "credits = credits + excluded.credits, credit_coins = credit_coins + excluded.credit_coins, "
        "credit_squares = credit_squares + excluded.credit_squares, refunds = refunds + excluded.refunds, "
        "refund_coins = refund_coins + excluded.refund_coins");
    m_held = prepare("SELECT name, held_reason FROM accounts WHERE held = 1 ORDER BY name LIMIT ?1");
    m_heldCount = prepare("SELECT COUNT(*) FROM accounts WHERE held = 1");
    // One check for all the statements; a new one has to be added to this list, or its failure
    // would show only when it is first used.
    for (auto* s : {m_insertAccount, m_selectById, m_selectByName, m_update, m_pay, m_ledger, m_credit, m_bet,
                    m_useStake, m_refund, m_milestone, m_totals, m_ledgerSum, m_loadEvidence, m_saveEvidence,
                    m_saveMinute, m_held, m_heldCount})
        if (!s) return false;
    return true;
}

// Writing our schema over a newer one would set its version back and leave its columns to
// a server that does not know them.
bool SqliteStore::refuseNewerSchema() {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(m_db, "PRAGMA user_version", -1, &s, nullptr) != SQLITE_OK) {
        m_error = sqlite3_errmsg(m_db);
        return false;
    }
    // A database just created reports version 0 and passes, as do versions up to kSchemaVersion;
    // with that at 4, version 5 is refused.
    const int version = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : 0;
    sqlite3_finalize(s);
    if (version <= kSchemaVersion) return true;
    m_error = "the database has schema version " + std::to_string(version) + ", newer than this server's " +
              std::to_string(kSchemaVersion) + ": run the reefshot-server that wrote it";
    return false;
}

// Compares the columns each table has with kLaterColumns, not the stored version number, and adds
// what is missing. Running it again changes nothing. SQLite accepts a new NOT NULL column only
// with a default that is not NULL, so the types in that list carry one.
bool SqliteStore::addMissingColumns() {
    for (const char* table : {"accounts", "ledger", "room_minutes"}) {
        // A new database has no table yet: the schema makes it whole.
        sqlite3_stmt* info = nullptr;
        const std::string pragma = std::string("PRAGMA table_info(") + table + ")";
        if (sqlite3_prepare_v2(m_db, pragma.c_str(), -1, &info, nullptr) != SQLITE_OK) {
            m_error = sqlite3_errmsg(m_db);
            return false;
        }
        std::vector<std::string> have;
        while (sqlite3_step(info) == SQLITE_ROW) have.push_back(text(info, 1));
        sqlite3_finalize(info);
        if (have.empty()) continue;
        for (const auto& [owner, name, type] : kLaterColumns) {
            // The string_view makes this compare the names' characters rather than two pointers.
            if (std::string_view(owner) != table || std::find(have.begin(), have.end(), name) != have.end()) continue;
            if (!exec(("ALTER TABLE " + std::string(table) + " ADD COLUMN " + name + " " + type + ";").c_str()))
                return false;
        }
    }
    return true;
}

// Refills the in-memory minute book after a restart, so the latest minutes of each room are known
// again before the first new bet.
bool SqliteStore::loadRecentMinutes() {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(m_db,
                           "SELECT room, minute, bets, bet_coins, credits, credit_coins, credit_squares, refunds, "
                           "refund_coins FROM room_minutes WHERE minute >= ?1",
                           -1, &s, nullptr) != SQLITE_OK) {
        m_error = sqlite3_errmsg(m_db);
        return false;
    }
    // Minutes are absolute numbers, so the bound is the current one less the span the book keeps;
    // older rows stay in the table but are not loaded.
    sqlite3_bind_int64(s, 1, MinuteBook::minuteNow() - MinuteBook::kKeptMinutes);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        RoomMinute m;
        m.room = sqlite3_column_int(s, 0);
        m.minute = sqlite3_column_int64(s, 1);
        m.counts.bets = sqlite3_column_int64(s, 2);
        m.counts.betCoins = sqlite3_column_int64(s, 3);
        m.counts.credits = sqlite3_column_int64(s, 4);
        m.counts.creditCoins = sqlite3_column_int64(s, 5);
        m.creditSquares = sqlite3_column_double(s, 6);
        m.counts.refunds = sqlite3_column_int64(s, 7);
        m.counts.refundCoins = sqlite3_column_int64(s, 8);
        m_minutes.keep(m);
    }
    sqlite3_finalize(s);
    // The loop also ends on an error, and only SQLITE_DONE means that all the rows were read.
    if (rc != SQLITE_DONE) m_error = sqlite3_errmsg(m_db);
    return rc == SQLITE_DONE;
}

// The batch's minutes join their rows inside the batch, so that they are committed with
// the bets and credits they count, or not at all.
bool SqliteStore::writeMinutes() {
    for (const auto& [key, m] : m_minutes.batch()) {
        // Inside the loop, so the statement is reset after each row and can be bound afresh for
        // the next.
        Reset r{m_saveMinute};
        sqlite3_bind_int(m_saveMinute, 1, m.room);
        sqlite3_bind_int64(m_saveMinute, 2, m.minute);
        sqlite3_bind_int64(m_saveMinute, 3, m.counts.bets);
        sqlite3_bind_int64(m_saveMinute, 4, m.counts.betCoins);
        sqlite3_bind_int64(m_saveMinute, 5, m.counts.credits);
        sqlite3_bind_int64(m_saveMinute, 6, m.counts.creditCoins);
        sqlite3_bind_double(m_saveMinute, 7, m.creditSquares);
        sqlite3_bind_int64(m_saveMinute, 8, m.counts.refunds);
        sqlite3_bind_int64(m_saveMinute, 9, m.counts.refundCoins);
        // fail spoils the batch, and commitBatch then does not reach its COMMIT.
        if (sqlite3_step(m_saveMinute) != SQLITE_DONE) return fail("room minutes");
    }
    return true;
}

bool SqliteStore::beginBatch() {
    // IMMEDIATE takes the write lock at the start, so any wait for another writer happens here. A
    // plain BEGIN would take it at the first write, where a transaction that has already read may
    // be refused because the database has changed since.
    return exec("BEGIN IMMEDIATE");
}

// Called right after the failing step, while the connection still holds that step's message. It
// returns false so that callers can write finish(fail(...)) in one line.
bool SqliteStore::fail(const char* what) {
    m_error = std::string(what) + ": " + sqlite3_errmsg(m_db);
    spoilBatch();
    ++m_errors;
    return false;
}

bool SqliteStore::commitBatch() {
    return writeMinutes() && exec("COMMIT");
}

void SqliteStore::rollbackBatch() {
    // After some errors, a full disk for one, SQLite may have rolled back by itself. ROLLBACK then
    // fails for want of a transaction, so its result is not used.
    exec("ROLLBACK");
}

void SqliteStore::afterBatch(bool committed) {
    // Checkpoints are considered only after a successful commit, outside the transaction. The
    // checkpointer is null while open is still preparing the store.
    if (committed && m_checkpointer) m_checkpointer->afterCommit(m_db, m_walFrames);
}

bool SqliteStore::createAccount(const std::string& name, const std::string& passwordHash, int64_t now, int64_t& id) {
    if (!begin()) return false;
    Reset r{m_insertAccount};
    bindText(m_insertAccount, 1, name);
    bindText(m_insertAccount, 2, passwordHash);
    sqlite3_bind_int64(m_insertAccount, 3, now);
    const int rc = sqlite3_step(m_insertAccount);
    // name is the one UNIQUE column and the values bound are not NULL, so a constraint error here
    // means the name exists. SQLite undoes only this INSERT, and earlier writes of the batch
    // stand.
    if (rc == SQLITE_CONSTRAINT) {
        m_error = "account name taken";
        return finish(false);  // a taken name does not spoil the batch
    }
    if (rc != SQLITE_DONE) return finish(fail("create account"));
    id = sqlite3_last_insert_rowid(m_db);
    return finish(true);
}

// An empty result stands for a failed read as well as for an unknown id. The account is read out
// before Reset ends the statement.
std::optional<Account> SqliteStore::find(int64_t id) {
    Reset r{m_selectById};
    sqlite3_bind_int64(m_selectById, 1, id);
    if (sqlite3_step(m_selectById) != SQLITE_ROW) return std::nullopt;
    return readAccount(m_selectById);
}

// SQLite compares text byte by byte by default, so names that differ only in case are different
// accounts.
std::optional<Account> SqliteStore::findByName(const std::string& name) {
    Reset r{m_selectByName};
    bindText(m_selectByName, 1, name);
    if (sqlite3_step(m_selectByName) != SQLITE_ROW) return std::nullopt;
    return readAccount(m_selectByName);
}

// Writes whole values, not differences: coins, diamonds and experience replace what the row holds.
// The Account must therefore be current, or a credit or bet made since it was read is overwritten.
// An unknown id changes no row and still counts as success.
bool SqliteStore::save(const Account& a) {
    if (!begin()) return false;
    sqlite3_stmt* s = m_update;
    Reset r{s};
    sqlite3_bind_int64(s, 1, a.id);
    sqlite3_bind_int(s, 2, a.profileSet);
    bindBytes(s, 3, a.playerName);
    sqlite3_bind_int(s, 4, a.avatar);
    sqlite3_bind_int(s, 5, a.level);
    sqlite3_bind_int64(s, 6, a.experience);
    sqlite3_bind_int64(s, 7, a.coins);
    sqlite3_bind_int64(s, 8, a.diamonds);
    sqlite3_bind_int(s, 9, a.scopeGrade);
    sqlite3_bind_int(s, 10, a.laserGrade);
    sqlite3_bind_int(s, 11, a.maxMultiplier);
    sqlite3_bind_int(s, 12, a.vip);
    sqlite3_bind_int64(s, 13, a.lastRedPacket);
    sqlite3_bind_int64(s, 14, a.loginClaimDay);
    sqlite3_bind_int(s, 15, a.loginStep);
    sqlite3_bind_int(s, 16, a.ratingClaimed);
    sqlite3_bind_int64(s, 17, a.vipDay);
    sqlite3_bind_int64(s, 18, a.onlineDay);
    sqlite3_bind_int(s, 19, a.onlineClaims);
    sqlite3_bind_int64(s, 20, a.missionDay);
    sqlite3_bind_int(s, 21, a.missions);
    sqlite3_bind_int(s, 22, a.firstMatchClaimed);
    sqlite3_bind_int(s, 23, a.lastRank);
    sqlite3_bind_int(s, 24, a.held);
    bindBytes(s, 25, a.heldReason);
    sqlite3_bind_int64(s, 26, a.bossPaidAt);
    sqlite3_bind_int(s, 27, a.rooms);
    sqlite3_bind_int(s, 28, a.freeSkillUses);
    if (sqlite3_step(s) != SQLITE_DONE) return finish(fail("save account"));
    return finish(true);
}

// coins and diamonds are differences and may be negative; no balance check is made here. The
// balance and its ledger row go into the same batch, so they are committed together or not at all.
bool SqliteStore::pay(int64_t id, const char* kind, int64_t coins, int64_t diamonds, int64_t a, int64_t b) {
    if (!begin()) return false;
    {
        Reset r{m_pay};
        sqlite3_bind_int64(m_pay, 1, id);
        sqlite3_bind_int64(m_pay, 2, coins);
        sqlite3_bind_int64(m_pay, 3, diamonds);
        if (sqlite3_step(m_pay) != SQLITE_DONE) return finish(fail("pay"));
    }
    // For an unknown id the update above changes no row, but the foreign key then rejects the
    // ledger row, so the call fails and spoils the batch.
    return finish(writeLedger(id, kind, coins, diamonds, a, b));
}

// Adds a ledger row and leaves the account's balances as they are.
bool SqliteStore::record(int64_t id, const char* kind, int64_t coins, int64_t diamonds, int64_t a, int64_t b) {
    if (!begin()) return false;
    return finish(writeLedger(id, kind, coins, diamonds, a, b));
}

// Opens no batch of its own: callers wrap it in begin and finish. On failure it has already called
// fail, so they pass on false without calling it again.
bool SqliteStore::writeLedger(int64_t id, const char* kind, int64_t coins, int64_t diamonds, int64_t a, int64_t b,
                        int room) {
    Reset r{m_ledger};
    sqlite3_bind_int64(m_ledger, 1, id);
    sqlite3_bind_int64(m_ledger, 2, static_cast<int64_t>(std::time(nullptr)));
    // SQLITE_STATIC makes no copy, so kind must stay valid until Reset clears it at the end of
    // this call, which an argument does.
    sqlite3_bind_text(m_ledger, 3, kind, -1, SQLITE_STATIC);
    sqlite3_bind_int64(m_ledger, 4, coins);
    sqlite3_bind_int64(m_ledger, 5, diamonds);
    sqlite3_bind_int64(m_ledger, 6, a);
    sqlite3_bind_int64(m_ledger, 7, b);
    sqlite3_bind_int(m_ledger, 8, room);
    if (sqlite3_step(m_ledger) != SQLITE_DONE) return fail("ledger");
    return true;
}

bool SqliteStore::creditCatch(int64_t id, int value, int multiplier, bool addExperience, int room) {
    if (!begin()) return false;
    // Widened before multiplying, because the product can exceed an int: 50,000 times 50,000 is
    // 2,500,000,000, past the limit of 2,147,483,647.
    const int64_t coins = int64_t(value) * multiplier;
    {
        Reset r{m_credit};
        sqlite3_bind_int64(m_credit, 1, id);
        sqlite3_bind_int64(m_credit, 2, coins);
        sqlite3_bind_int(m_credit, 3, addExperience);
        if (sqlite3_step(m_credit) != SQLITE_DONE) return finish(fail("credit"));
    }
    if (!writeLedger(id, "catch", coins, 0, value, multiplier, room)) return finish(false);
    // Counted only once both the balance and the ledger row are written, so a failed credit leaves
    // no trace in the minute's counts.
    m_minutes.note(room, {.credits = 1, .creditCoins = coins});
    return finish(true);
}

// Writes no ledger row; a bet shows in the account's wagered sum and stake and in the room's
// minute counts.
Store::Bet SqliteStore::takeBet(int64_t id, int bet, int room) {
    if (!begin()) return Bet::Failed;
    Reset r{m_bet};
    sqlite3_bind_int64(m_bet, 1, id);
    sqlite3_bind_int64(m_bet, 2, bet);
    sqlite3_bind_int(m_bet, 3, room);
    if (sqlite3_step(m_bet) != SQLITE_DONE) {
        finish(fail("bet"));
        return Bet::Failed;
    }
    // The id is the primary key, so one row at most changes. None means too few coins or an
    // unknown id, and both come back as Short, which is not an error and does not spoil the batch.
    const bool taken = sqlite3_changes(m_db) == 1;
    if (taken) m_minutes.note(room, {.bets = 1, .betCoins = bet});
    if (!finish(true)) return Bet::Failed;
    return taken ? Bet::Taken : Bet::Short;
}

// Takes a settled bet out of the stake, so that refundStake does not give it back. A stake of 30
// with a bet of 50 ends at 0, not at -20.
bool SqliteStore::useStake(int64_t id, int bet) {
    if (!begin()) return false;
    Reset r{m_useStake};
    sqlite3_bind_int64(m_useStake, 1, id);
    sqlite3_bind_int64(m_useStake, 2, bet);
    if (sqlite3_step(m_useStake) != SQLITE_DONE) return finish(fail("use stake"));
    return finish(true);
}

// Gives back the whole open stake and reports the amount and room. The batch is opened before the
// stake is read, so no other connection can change the row between the read and the refund. An
// unknown account or an empty stake is a success with 0 refunded.
bool SqliteStore::refundStake(int64_t id, int64_t& refunded, int& room) {
    refunded = 0;
    room = 0;
    if (!begin()) return false;
    int64_t before = 0;
    int stakeRoom = 0;
    {
        Reset r{m_selectById};
        sqlite3_bind_int64(m_selectById, 1, id);
        if (sqlite3_step(m_selectById) != SQLITE_ROW) return finish(true);
        const Account a = readAccount(m_selectById);
        // Remembered now, since the refund sets the stake to 0 and the ledger row and minute
        // counts still need the amount. The room is that of the latest bet, so the whole stake is
        // booked there even if earlier bets came from other rooms.
        before = a.stake;
        stakeRoom = a.stakeRoom;
    }
    if (before <= 0) return finish(true);
    {
        Reset r{m_refund};
        sqlite3_bind_int64(m_refund, 1, id);
        if (sqlite3_step(m_refund) != SQLITE_DONE) return finish(fail("refund"));
    }
    if (!writeLedger(id, "refund", before, 0, 0, 0, stakeRoom)) return finish(false);
    m_minutes.note(stakeRoom, {.refunds = 1, .refundCoins = before});
    refunded = before;
    room = stakeRoom;
    return finish(true);
}

// Succeeds whether or not the account qualified, so the return value tells only that the statement
// ran.
bool SqliteStore::applyCoinMilestone(int64_t id, int64_t coinsAbove) {
    if (!begin()) return false;
    Reset r{m_milestone};
    sqlite3_bind_int64(m_milestone, 1, id);
    sqlite3_bind_int64(m_milestone, 2, coinsAbove);
    if (sqlite3_step(m_milestone) != SQLITE_DONE) return finish(fail("milestone"));
    return finish(true);
}

// If the query gives no row, the totals keep the values BookTotals starts with.
BookTotals SqliteStore::totals() {
    BookTotals t;
    Reset r{m_totals};
    if (sqlite3_step(m_totals) == SQLITE_ROW) {
        t.accounts = sqlite3_column_int64(m_totals, 0);
        t.wagered = sqlite3_column_int64(m_totals, 1);
        t.credited = sqlite3_column_int64(m_totals, 2);
        t.ledgerRows = sqlite3_column_int64(m_totals, 3);
        t.held = sqlite3_column_int64(m_totals, 4);
        t.refunded = sqlite3_column_int64(m_totals, 5);
        t.stake = sqlite3_column_int64(m_totals, 6);
    }
    return t;
}

// count covers all the held accounts, while out stops at limit: with 5 held and a limit of 2,
// count is 5 and out has the first 2 by name.
bool SqliteStore::heldAccounts(std::size_t limit, std::vector<HeldAccount>& out, int64_t& count) {
    out.clear();
    count = 0;
    {
        Reset r{m_heldCount};
        if (sqlite3_step(m_heldCount) != SQLITE_ROW) {
            m_error = std::string("held accounts: ") + sqlite3_errmsg(m_db);
            // Counted by hand instead of through fail, which would spoil the open batch; a failed
            // read has written nothing that needs undoing.
            ++m_errors;
            return false;
        }
        count = sqlite3_column_int64(m_heldCount, 0);
    }
    Reset r{m_held};
    sqlite3_bind_int64(m_held, 1, static_cast<int64_t>(limit));
    int rc;
    while ((rc = sqlite3_step(m_held)) == SQLITE_ROW) out.push_back({text(m_held, 0), text(m_held, 1)});
    if (rc != SQLITE_DONE) {
        m_error = std::string("held accounts: ") + sqlite3_errmsg(m_db);
        ++m_errors;
        return false;
    }
    return true;
}

// On false, rows may hold the part read before the error, so it should be used only on true.
bool SqliteStore::loadEvidence(int64_t id, std::vector<EvidenceRow>& rows) {
    rows.clear();
    Reset r{m_loadEvidence};
    sqlite3_bind_int64(m_loadEvidence, 1, id);
    int rc;
    while ((rc = sqlite3_step(m_loadEvidence)) == SQLITE_ROW)
        rows.push_back({sqlite3_column_int(m_loadEvidence, 0), sqlite3_column_double(m_loadEvidence, 1),
                        sqlite3_column_double(m_loadEvidence, 2)});
    if (rc != SQLITE_DONE) {
        m_error = std::string("load evidence: ") + sqlite3_errmsg(m_db);
        return false;
    }
    return true;
}

bool SqliteStore::saveEvidence(int64_t id, const EvidenceRow& row) {
    if (!begin()) return false;
    Reset r{m_saveEvidence};
    sqlite3_bind_int64(m_saveEvidence, 1, id);
    sqlite3_bind_int(m_saveEvidence, 2, row.key);
    sqlite3_bind_double(m_saveEvidence, 3, row.a);
    sqlite3_bind_double(m_saveEvidence, 4, row.b);
    if (sqlite3_step(m_saveEvidence) != SQLITE_DONE) return finish(fail("save evidence"));
    return finish(true);
}

// An account with no rows of this kind gives 0 and 0 and returns true; on false, coins and rows
// are left as they were. The ledger_account index finds the rows without scanning the whole
// ledger.
bool SqliteStore::ledgerSum(int64_t id, const char* kind, int64_t& coins, int64_t& rows) {
    Reset r{m_ledgerSum};
    sqlite3_bind_int64(m_ledgerSum, 1, id);
    sqlite3_bind_text(m_ledgerSum, 2, kind, -1, SQLITE_STATIC);
    if (sqlite3_step(m_ledgerSum) != SQLITE_ROW) return false;
    coins = sqlite3_column_int64(m_ledgerSum, 0);
    rows = sqlite3_column_int64(m_ledgerSum, 1);
    return true;
}

}  // namespace server
