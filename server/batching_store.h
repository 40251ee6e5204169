#pragma once
// The batch bookkeeping every store shares: the first change opens a batch (the store's own
// transaction) and schedules its commit; replies wait on it through afterCommit; a failed
// statement spoils the batch, which is then rolled back at its commit and its waiters told
// "not committed". The rooms' minutes of the batch are written by the store just before its
// commit and join the kept ones only when it is committed.
//
// A store derives from this and supplies how its transaction begins, commits and rolls
// back. Its destructor must call commitNow() itself: the base cannot reach a derived
// store's commit once that store is gone.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "server/minute_book.h"
#include "server/store.h"

namespace server {

class BatchingStore : public Store {
public:
    void setScheduler(Scheduler schedule) final { m_schedule = std::move(schedule); }
    bool pending() const final { return m_inBatch; }
    void afterCommit(std::function<void(bool)> done) final;
    bool commitNow() final;

    std::vector<RoomMinute> recentMinutes(int64_t sinceMinute) const final { return m_minutes.since(sinceMinute); }
    const std::string& lastError() const final { return m_error; }

protected:
    BatchingStore() = default;

    // Opens the batch when none is open. False when it cannot be opened or the open one has
    // already failed: a change then is not made.
    bool begin();
    // Ends one change: without a scheduler the batch is committed at once. Returns `ok` and,
    // without a scheduler, whether the commit went through.
    bool finish(bool ok);
    // A statement of the open batch failed: the batch will be rolled back.
    void spoilBatch() {
        if (m_inBatch) m_batchFailed = true;
    }
    bool inBatch() const { return m_inBatch; }
    // True when commits are scheduled (a batch spans a turn), false when each change commits.
    bool batching() const { return bool(m_schedule); }
    bool batchFailed() const { return m_batchFailed; }

    // The store's own transaction. beginBatch() opens it (false: nothing opened);
    // commitBatch() writes the batch's minutes and commits (false: not committed, and
    // rollbackBatch() follows); afterBatch() runs once the waiters have been told.
    virtual bool beginBatch() = 0;
    virtual bool commitBatch() = 0;
    virtual void rollbackBatch() = 0;
    virtual void afterBatch(bool /*committed*/) {}

    MinuteBook m_minutes;
    std::string m_error;
    int64_t m_errors = 0;  // failed statements and commits

private:
    Scheduler m_schedule;
    bool m_inBatch = false;
    bool m_batchFailed = false;
    std::vector<std::function<void(bool)>> m_waiting;
};

}  // namespace server
