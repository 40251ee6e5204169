#include "server/pg_pipeline.h"

#include <libpq-fe.h>
#include <poll.h>

#include <cassert>

#include "server/pg_message.h"

namespace server {

bool PgPipeline::enter() {
    // Non-blocking sends: a long turn's statements must never leave both sides writing at
    // once, each waiting for the other to read (flush() reads results while it waits).
    return PQsetnonblocking(m_db, 1) == 0 && PQenterPipelineMode(m_db) == 1;
}

bool PgPipeline::reopen() {
    m_pending.clear();
    m_groupFailed = false;
    PQreset(m_db);
    if (PQstatus(m_db) != CONNECTION_OK) return false;
    if (PQpipelineStatus(m_db) != PQ_PIPELINE_OFF) PQexitPipelineMode(m_db);
    PQsetnonblocking(m_db, 0);
    return true;
}

bool PgPipeline::connected() const {
    return PQstatus(m_db) == CONNECTION_OK && PQpipelineStatus(m_db) == PQ_PIPELINE_ON;
}

bool PgPipeline::inTransaction() const {
    const auto st = PQtransactionStatus(m_db);
    return st == PQTRANS_INTRANS || st == PQTRANS_INERROR;
}

bool PgPipeline::sendPrepared(const char* name, const std::vector<Param>& params, bool sql) {
    if (sql) return PQsendQueryParams(m_db, name, 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
    // Small fixed arrays: the store's statements have at most 28 parameters.
    constexpr std::size_t kMax = 32;
    assert(params.size() <= kMax);
    const char* values[kMax];
    int lengths[kMax];
    int formats[kMax];
    const std::size_t n = params.size();
    for (std::size_t i = 0; i < n; ++i) {
        values[i] = params[i].value.data();
        lengths[i] = static_cast<int>(params[i].value.size());
        formats[i] = params[i].bytes ? 1 : 0;
    }
    return PQsendQueryPrepared(m_db, name, static_cast<int>(n), values, lengths, formats, 0) == 1;
}

bool PgPipeline::send(const char* name, const std::vector<Param>& params, const char* what, bool sql,
                      int64_t tag) {
    if (!sendPrepared(name, params, sql)) {
        m_groupFailed = true;
        m_failed(what, firstLine(PQerrorMessage(m_db)), tag);
        return false;
    }
    m_pending.push_back({Kind::Checked, what, tag});
    // Writes go out in bunches (and libpq sends its buffer once it is large); a read or the
    // commit sends the rest. A send of its own for each would cost a system call a
    // statement, and the commit waits for them all anyway; a bunch keeps the server busy
    // through a long turn.
    return ++m_unsent < kBunch || flush();
}

// Sends what libpq holds. While the server's replies fill the socket it stops reading, so
// the results that have come are taken meanwhile.
bool PgPipeline::flush() {
    m_unsent = 0;
    for (;;) {
        const int r = PQflush(m_db);
        if (r == 0) return true;
        if (r < 0) {
            lost("send");
            return false;
        }
        pollfd p{PQsocket(m_db), POLLIN | POLLOUT, 0};
        if (::poll(&p, 1, 1000) < 0) continue;
        if (!(p.revents & POLLIN)) continue;
        if (PQconsumeInput(m_db) == 0) {
            lost("receive");
            return false;
        }
        pg_result* none = nullptr;
        while (!m_pending.empty() && m_pending.front().kind == Kind::Checked && !PQisBusy(m_db))
            if (!takeFront(none)) return false;
    }
}

pg_result* PgPipeline::query(const char* name, const std::vector<Param>& params, const char* what, bool sync) {
    if (!sendPrepared(name, params, false)) {
        m_groupFailed = true;
        m_failed(what, firstLine(PQerrorMessage(m_db)), 0);
        return nullptr;
    }
    m_pending.push_back({Kind::Wanted, what});
    if (sync) {
        if (PQpipelineSync(m_db) != 1) {
            lost(what);
            return nullptr;
        }
        m_pending.push_back({Kind::Sync, what});
    } else if (PQsendFlushRequest(m_db) != 1) {
        lost(what);
        return nullptr;
    }
    pg_result* wanted = nullptr;
    if (!flush() || !drain(wanted)) {
        PQclear(wanted);
        return nullptr;
    }
    if (sync) m_groupFailed = false;
    return wanted;
}

bool PgPipeline::sync() {
    if (PQpipelineSync(m_db) != 1) {
        lost("sync");
        m_groupFailed = false;
        return false;
    }
    m_pending.push_back({Kind::Sync, "sync"});
    pg_result* none = nullptr;
    const bool ok = flush() && drain(none) && !m_groupFailed;
    m_groupFailed = false;
    return ok;
}

bool PgPipeline::drain(pg_result*& wanted) {
    while (!m_pending.empty())
        if (!takeFront(wanted)) return false;
    return true;
}

bool PgPipeline::takeFront(pg_result*& wanted) {
    PGresult* r = PQgetResult(m_db);
    if (!r) {
        lost(m_pending.front().what);
        return false;
    }
    const Pending p = m_pending.front();
    m_pending.pop_front();
    const auto st = PQresultStatus(r);
    if (p.kind == Kind::Sync) {
        PQclear(r);
        if (st == PGRES_PIPELINE_SYNC) return true;
        lost(p.what);
        return false;
    }
    const bool ok = st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
    if (!ok) {
        m_groupFailed = true;
        // Those behind a failed statement are skipped by the server: only the first is told.
        if (st != PGRES_PIPELINE_ABORTED) m_failed(p.what, firstLine(PQresultErrorMessage(r)), p.tag);
    }
    if (ok && p.kind == Kind::Wanted)
        wanted = r;
    else
        PQclear(r);
    // Each statement's results end with a null.
    if (PGresult* end = PQgetResult(m_db)) PQclear(end);
    if (PQstatus(m_db) != CONNECTION_OK) {
        lost(p.what);
        return false;
    }
    return true;
}

void PgPipeline::lost(const char* what) {
    m_groupFailed = true;
    m_pending.clear();
    m_failed(what, "the connection to the PostgreSQL store was lost: " + firstLine(PQerrorMessage(m_db)), 0);
}

}  // namespace server
