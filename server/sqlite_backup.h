#pragma once
// A copy of a SQLite store through SQLite's online backup, from a connection of its own.

#include <string>

namespace server {

// Copies the database at `source` into the existing empty file `target`, all pages in one
// read transaction of the source, so the copy is one committed state whatever a server
// writes meanwhile, and checks the copy reads back. False with the reason in `error`.
bool copySqliteStore(const std::string& source, const std::string& target, std::string& error);

}  // namespace server
