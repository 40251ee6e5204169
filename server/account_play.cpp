/*
 * Writes changed evidence rows one by one, erasing each once stored, so that a call after a
 * failure resumes there.
 */
#include "server/account_play.h"

#include "server/store.h"

namespace server {

bool storeEvidence(AccountPlay& play, Store& store, int64_t account) {
    for (auto it = play.unsaved.begin(); it != play.unsaved.end(); it = play.unsaved.erase(it))
        if (!store.saveEvidence(account, it->second)) return false;
    play.reportsUnsaved = 0;
    return true;
}

}  // namespace server
