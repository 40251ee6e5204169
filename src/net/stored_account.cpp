/*
 * Reads and stores the device's account, keeping it in the private copies and emptying the older
 * places once the copies are written. storedAccount turns to the older places only when the copies
 * yield no name, and moves what it finds there. accountTraces looks for remains of an account that
 * could not be read whole. The two restore functions hand the stored account to the overloads that
 * take one.
 */
#include "net/stored_account.h"

#include "data/save_file.h"
#include "engine/base/log.h"
#include "engine/resource/file_utils.h"
#include "engine/store/credential_store.h"
#include "engine/store/key_value_store.h"
#include "net/account_copies.h"
#include "net/link_restore.h"

namespace net {

namespace {

// The account as an earlier installation kept it: the name in the key-value store, the
// password in the credential store (or, earlier still, in the clear beside the name).
Account legacyAccount() {
    eng::KeyValueStore& kv = eng::KeyValueStore::instance();
    eng::CredentialStore& secrets = eng::CredentialStore::instance();
    Account account;
    account.name = kv.getString(kAccountNameKey);
    // The credential store wins when it has an entry; the clear text is read only without one.
    account.password = secrets.has(kAccountPasswordKey) ? secrets.get(kAccountPasswordKey)
                                                         : kv.getString(kAccountPasswordKey);
    return account;
}

void forgetLegacyAccount() {
    eng::KeyValueStore& kv = eng::KeyValueStore::instance();
    // The store is flushed only if a key was really removed, so a repeated call causes no needless
    // write.
    bool changed = false;
    for (const char* key : {kAccountNameKey, kAccountPasswordKey}) {
        if (kv.contains(key)) {
            kv.remove(key);
            changed = true;
        }
    }
    if (changed) kv.flush();
    eng::CredentialStore::instance().remove(kAccountPasswordKey);
}

}  // namespace

Account storedAccount() {
    Account account = loadAccountCopies();
    if (!account.name.empty()) return account;
    account = legacyAccount();
    // Half an account counts as none, but it is left where it is, so accountTraces still finds the
    // name or password.
    if (account.name.empty() || account.password.empty()) return {};
    // The old entries go only after the copies are written. If writing fails, the account is still
    // returned and the next read tries the move again.
    if (writeAccountCopies(account)) {
        forgetLegacyAccount();
        eng::log("account: %s moved into the private copies", account.name.c_str());
    }
    return account;
}

bool storeAccount(const Account& account) {
    if (!writeAccountCopies(account)) return false;
    // Without this, an older account would remain behind and could be read back if the copies were
    // ever lost.
    forgetLegacyAccount();
    return true;
}

bool accountTraces() {
    const AccountCopies copies = readAccountCopies();
    if (copies.first == CopyState::Damaged || copies.second == CopyState::Damaged) return true;
    const Account legacy = legacyAccount();
    if (!legacy.name.empty() || !legacy.password.empty()) return true;
    // Progress in the save files belongs to an account, even when nothing names it.
    eng::FileUtils& fu = eng::FileUtils::instance();
    // A file that does not exist counts as 0, which is below both limits used here.
    auto saved = [&](const char* file) {
        return fu.isFileExist(fu.writablePath(file)) ? data::readSaveFile(file) : 0;
    };
    // The first limit is 1 because a fresh profile already holds 1; a stored 2 is progress, while
    // for the second file any value above 0 is.
    return saved(data::kGamePlayerlv) > 1 || saved(data::kGameExp) > 0;
}

bool restoreHallLink(TcpClientSocket& socket, const std::string& address, uint16_t port) {
    if (socket.IsConnect()) return false;  // the stores are not even read
    return restoreHallLink(socket, address, port, storedAccount());
}

bool restoreGameLink(TcpClientSocket& socket, const std::string& address, uint16_t port,
                     uint8_t roomCode) {
    // Checked before storedAccount runs, since that call may move or rebuild stored files.
    if (socket.IsConnect()) return false;
    return restoreGameLink(socket, address, port, roomCode, storedAccount());
}

}  // namespace net
