/*
 * Writes an account's changed evidence rows to the store, resetting the batch counters only when
 * all the requested rows are written.
 */
#include "server/account_play.h"

#include "server/store.h"

namespace server {

bool storeEvidence(AccountPlay& play, Store& store, int64_t account, bool counts) {
    const auto write = [&](std::map<int, EvidenceRow>& rows) {
        // Each row is erased only after it was saved, so a retry resumes at the failed one.
        for (auto it = rows.begin(); it != rows.end(); it = rows.erase(it))
            if (!store.saveEvidence(account, it->second)) return false;
        return true;
    };
    if (!write(play.unsaved) || (counts && !write(play.unsavedCounts))) return false;
    play.reportsUnsaved = 0;
    if (counts) play.batchesSinceCounts = 0;
    return true;
}

}  // namespace server
