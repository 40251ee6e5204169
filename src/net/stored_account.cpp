#include "net/stored_account.h"

#include "engine/base/log.h"
#include "engine/store/credential_store.h"
#include "engine/store/key_value_store.h"
#include "net/link_restore.h"

namespace net {

Account storedAccount() {
    eng::KeyValueStore& kv = eng::KeyValueStore::instance();
    eng::CredentialStore& secrets = eng::CredentialStore::instance();
    Account account;
    account.name = kv.getString(kAccountNameKey);
    if (secrets.has(kAccountPasswordKey)) {
        account.password = secrets.get(kAccountPasswordKey);
        if (kv.contains(kAccountPasswordKey)) kv.remove(kAccountPasswordKey);
    } else if (kv.contains(kAccountPasswordKey)) {
        account.password = kv.getString(kAccountPasswordKey);
        if (secrets.set(kAccountPasswordKey, account.password)) {
            kv.remove(kAccountPasswordKey);
            kv.flush();
        } else {
            eng::log("net: the account password could not be moved to the credential store");
        }
    }
    return account;
}

bool storeAccount(const Account& account) {
    // The name goes in only with its password: a name whose password was refused would
    // pair with the earlier account's password, an account nobody can log in to.
    if (!eng::CredentialStore::instance().set(kAccountPasswordKey, account.password)) return false;
    eng::KeyValueStore& kv = eng::KeyValueStore::instance();
    const bool nameStored = kv.setString(kAccountNameKey, account.name);
    if (kv.contains(kAccountPasswordKey)) kv.remove(kAccountPasswordKey);
    kv.flush();
    return nameStored;
}

bool restoreHallLink(TcpClientSocket& socket, const std::string& address, uint16_t port) {
    if (socket.IsConnect()) return false;  // the stores are not even read
    return restoreHallLink(socket, address, port, storedAccount());
}

bool restoreGameLink(TcpClientSocket& socket, const std::string& address, uint16_t port,
                     uint8_t roomCode) {
    if (socket.IsConnect()) return false;
    return restoreGameLink(socket, address, port, roomCode, storedAccount());
}

}  // namespace net
