#include "server/store.h"

#include "server/options.h"
#include "server/pg_conninfo.h"
#include "server/pg_store.h"
#include "server/sqlite_store.h"

namespace server {

// A location in libpq's URI form names a PostgreSQL database; anything else is a SQLite file.
std::unique_ptr<Store> Store::open(const std::string& location, bool syncFull, std::string& error, Warn warn) {
    if (isStoreUrl(location)) {
        // libpq's own complaint about a string it cannot read may quote the password.
        std::vector<ConninfoSetting> settings;
        if (!readConninfo(location, settings, error)) return nullptr;
        return PgStore::open(location, error);
    }
    return SqliteStore::open(location, syncFull, error, std::move(warn));
}

}  // namespace server
