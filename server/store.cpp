#include "server/store.h"

#include <string_view>

#include "server/pg_store.h"
#include "server/sqlite_store.h"

namespace server {

// A location in libpq's URI form names a PostgreSQL database; anything else is a SQLite file.
std::unique_ptr<Store> Store::open(const std::string& location, bool syncFull, std::string& error, Warn warn) {
    const std::string_view l = location;
    if (l.starts_with("postgresql://") || l.starts_with("postgres://")) return PgStore::open(location, error);
    return SqliteStore::open(location, syncFull, error, std::move(warn));
}

}  // namespace server
