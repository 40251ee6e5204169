#pragma once
// A dump of a PostgreSQL store by pg_dump, run as a program of its own.

#include <string>

namespace server {

// Dumps the database of `conninfo` in pg_dump's custom format into `target`. pg_dump runs
// in one snapshot, so the dump is one committed state whatever the servers write meanwhile.
// The connection settings reach it through its environment (PGHOST, PGPASSWORD, ...): a
// command line is visible to every user in `ps`, a process's environment only to its own
// user. False with the reason in `error`, which never holds the connection string.
bool dumpPostgresStore(const std::string& conninfo, const std::string& target, std::string& error);

}  // namespace server
