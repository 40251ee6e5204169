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
    std::string store;      // a PostgreSQL connection string; empty: the settings' or DATA/reefshot.db

    // "admin" subcommand: the command words to send.
    bool adminCommand = false;
    std::vector<std::string> adminWords;
};

// Parses argv; false with `error` (a usage text) on a bad command line. `help` is set for
// --help.
bool parseOptions(int argc, char** argv, Options& out, std::string& error, bool& help);

std::string usage();

// True for a PostgreSQL connection string in libpq's URI form (postgresql://...).
bool isStoreUrl(const std::string& s);

// True for a dotted IPv4 address of four numbers 0..255.
bool isDottedIpv4(const std::string& s);

}  // namespace server
