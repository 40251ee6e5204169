#include "server/store.h"

#include "server/sqlite_store.h"

namespace server {

std::unique_ptr<Store> Store::open(const std::string& location, bool syncFull, std::string& error, Warn warn) {
    return SqliteStore::open(location, syncFull, error, std::move(warn));
}

}  // namespace server
