#include "server/batching_store.h"

namespace server {

void BatchingStore::afterCommit(std::function<void(bool)> done) {
    if (!m_inBatch) {
        done(true);
        return;
    }
    m_waiting.push_back(std::move(done));
}

bool BatchingStore::begin() {
    if (m_inBatch) return !m_batchFailed;
    if (!beginBatch()) {
        ++m_errors;
        return false;
    }
    m_inBatch = true;
    m_batchFailed = false;
    if (m_schedule) m_schedule([this] { commitNow(); });
    return true;
}

bool BatchingStore::finish(bool ok) {
    if (!m_schedule && m_inBatch) return commitNow() && ok;
    return ok;
}

bool BatchingStore::commitNow() {
    if (!m_inBatch) return true;
    const bool ok = !m_batchFailed && commitBatch();
    if (!ok) {
        if (!m_batchFailed) ++m_errors;  // the commit itself failed
        rollbackBatch();
    }
    m_minutes.endBatch(ok);
    m_inBatch = false;
    m_batchFailed = false;
    // A waiter may open the next batch (a connection closed on a failure stores what its
    // session kept): this one is closed before they are told.
    auto waiting = std::move(m_waiting);
    m_waiting.clear();
    for (auto& done : waiting) done(ok);
    afterBatch(ok);
    return ok;
}

}  // namespace server
