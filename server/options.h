#pragma once
// Command-line flags of reefshot-server.

#include <string>
#include <vector>

namespace server {

struct Options {
    std::string data = "reefshot-data";
    std::string bind = "127.0.0.1";
    int hallPort = 7001;
    int gamePort = 7002;
    int httpPort = 8080;
    int adminPort = 7003;
    int metricsPort = 7004;  // the operator's metrics and dashboard
    std::string advertise;  // empty: the bind address
    std::string packages;   // empty: DATA/packages
    std::string settings;   // empty: built-in defaults
    // A PostgreSQL connection string or the path of an existing SQLite database; empty: the
    // settings' store, else DATA/reefshot.db.
    std::string store;
    bool check = false;  // --check: read the command line and the settings, then stop

    // "admin" subcommand: the command words to send.
    bool adminCommand = false;
    std::vector<std::string> adminWords;

    // "backup" subcommand: a consistent copy of the store written to `backupTo`, replacing
    // an existing file only with `force`.
    bool backupCommand = false;
    std::string backupTo;
    bool force = false;
};

// The store the server and `backup` use: --store over the settings' `store`, and without
// either the SQLite database of the data directory.
std::string storeLocation(const Options& options, const std::string& settingsStore);

// Parses argv; false with `error` (a usage text) on a bad command line. `help` is set for
// --help.
bool parseOptions(int argc, char** argv, Options& out, std::string& error, bool& help);

std::string usage();

// True for a PostgreSQL connection string in libpq's URI form (postgresql://...).
bool isStoreUrl(const std::string& s);

// True for a dotted IPv4 address of four numbers 0..255.
bool isDottedIpv4(const std::string& s);

}  // namespace server
