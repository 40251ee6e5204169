#pragma once
// One PostgreSQL connection in libpq's pipeline mode: statements are queued and sent in
// bunches without waiting for their results, and the server runs them while the caller
// goes on.
// Results come back in the order the statements were sent; a statement whose result is
// needed at once (a read) waits for it and for those before it, which costs one round trip
// however many writes are queued. A sync ends a group of statements and waits for all of
// them: a batch's commit waits once, not once per statement.
//
// A failed statement is told to the failure handler; the server then skips the statements
// behind it up to the next sync (an open transaction stays failed until it is rolled back).
// A lost connection fails what was pending; reopen() makes a new one.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

struct pg_conn;
struct pg_result;

namespace server {

class PgPipeline {
public:
    // One statement parameter: text, or bytes sent as they are.
    struct Param {
        std::string value;
        bool bytes = false;
    };
    // Told of each statement that failed: what it was for, the server's first line, and the
    // tag it was sent with (0 for reads and a lost connection).
    using Failed = std::function<void(const char* what, const std::string& message, int64_t tag)>;

    // `db` is a connected connection outside pipeline mode, owned by the caller, who keeps
    // it alive as long as this pipeline.
    PgPipeline(pg_conn* db, Failed failed) : m_db(db), m_failed(std::move(failed)) {}

    // Puts the connection into pipeline mode (after its statements have been prepared).
    bool enter();
    // Resets a lost connection; it is outside pipeline mode afterwards, its prepared
    // statements gone. False when the server cannot be reached.
    bool reopen();
    bool connected() const;

    // Queues a prepared statement (or, without parameters, plain SQL when `sql` is true)
    // whose result is only checked. False when it could not be sent.
    bool send(const char* name, const std::vector<Param>& params, const char* what, bool sql = false,
              int64_t tag = 0);
    // Sends a prepared statement and waits for its result; null when it failed. The caller
    // clears the result. With `sync` the statement ends a group (outside a transaction its
    // implicit one commits); otherwise the server is only asked to send what it has.
    pg_result* query(const char* name, const std::vector<Param>& params, const char* what, bool sync);
    // Ends the group and waits for every result up to it. True when every statement of the
    // group succeeded.
    bool sync();

    // True while statements are queued whose results have not come.
    bool busy() const { return !m_pending.empty(); }
    // The transaction state once the results are in: inside a transaction, failed or not.
    bool inTransaction() const;

private:
    enum class Kind { Checked, Wanted, Sync };
    struct Pending {
        Kind kind;
        const char* what;
        int64_t tag = 0;
    };

    bool sendPrepared(const char* name, const std::vector<Param>& params, bool sql);
    bool flush();
    // Takes the results of the front statement; the wanted result is kept in `wanted`.
    // False when the connection went.
    bool takeFront(pg_result*& wanted);
    // Takes results until the last pending statement's are in.
    bool drain(pg_result*& wanted);
    void lost(const char* what);

    pg_conn* m_db;
    Failed m_failed;
    std::deque<Pending> m_pending;
    bool m_groupFailed = false;  // a statement of the open group failed
    // Writes queued in libpq's buffer since the last send.
    static constexpr int kBunch = 64;
    int m_unsent = 0;
};

}  // namespace server
