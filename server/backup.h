#pragma once
// The "backup" subcommand: a consistent copy of the store, made while a server may be
// running on it and writing. A SQLite store is copied page by page inside one read
// transaction (the server's commits go on beside it in the write-ahead log) into a database
// the server opens as it is; a PostgreSQL store is dumped by pg_dump in its custom format,
// for pg_restore. The copy is written beside the target under a temporary name, made
// durable and then renamed into place, owner-only, so that a failed or interrupted backup
// never leaves a half copy under the target's name.

#include <iosfwd>
#include <string>

namespace server {

enum BackupExit : int {
    kBackupWritten = 0,
    kBackupFailed = 1,   // nothing was written at the target (the reason on `err`)
    kBackupRefused = 3,  // the target exists and `force` was not given
};

// Copies the store at `location` (a postgresql:// connection string or a SQLite file) to
// `target`. Returns a BackupExit. The connection string is never printed.
int runBackup(const std::string& location, const std::string& target, bool force, std::ostream& out,
              std::ostream& err);

}  // namespace server
