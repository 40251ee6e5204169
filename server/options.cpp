/*
 * Turns the command line into an Options value and settles which store is used. parseOptions()
 * takes an optional leading subcommand, walks the flags while filling the result in place, and
 * then applies the checks and defaults of the chosen mode: server, admin or backup. Problems are
 * handed back as text and nothing is printed here. storeLocation() works on the finished options
 * together with the store named in the settings.
 */
#include "server/options.h"

#include <arpa/inet.h>

#include <charconv>
#include <filesystem>
#include <string_view>

namespace server {
namespace {

// The number must fill the whole string, so "", "80x" and "+80" are refused, as is a value too
// large for an int. `out` keeps its old value on failure.
bool port(const std::string& s, int& out) {
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || end != s.data() + s.size() || v < 0 || v > 65535) return false;
    out = v;
    return true;
}

}  // namespace

std::string usage() {
    return "usage: reefshot-server [--data DIR] [--bind ADDR] [--hall-port N] [--game-port N] [--http-port N]\n"
           "                       [--admin-port N] [--metrics-port N] [--advertise HOST] [--packages DIR]\n"
           "                       [--settings FILE] [--store postgresql://... | --store FILE.db] [--check]\n"
           "       reefshot-server admin [--data DIR] [--admin-port N] COMMAND [ARGS...]\n"
           "       reefshot-server backup [--data DIR] [--settings FILE] [--store LOCATION] --to PATH [--force]\n"
           "Ports 0 pick free ones. --check reads the flags and the settings and starts nothing.\n"
           "See server/README.md.\n";
}

std::string storeLocation(const Options& options, const std::string& settingsStore) {
    if (!options.store.empty()) return options.store;
    if (!settingsStore.empty()) return settingsStore;
    return (std::filesystem::path(options.data) / "reefshot.db").string();
}

// libpq takes both spellings of the scheme. Its "host=... dbname=..." form gives false here.
bool isStoreUrl(const std::string& s) {
    const std::string_view v = s;
    return v.starts_with("postgresql://") || v.starts_with("postgres://");
}

// inet_pton() wants all four numbers, so host names and short forms such as "127.1" are refused.
bool isDottedIpv4(const std::string& s) {
    in_addr a{};
    return inet_pton(AF_INET, s.c_str(), &a) == 1;
}

// `out` should arrive with its defaults, since just the fields whose flags appear are written. It
// may be partly filled when the result is false. A flag given twice keeps its last value.
bool parseOptions(int argc, char** argv, Options& out, std::string& error, bool& help) {
    help = false;
    int i = 1;
    if (i < argc && std::string(argv[i]) == "admin") {
        out.adminCommand = true;
        ++i;
    } else if (i < argc && std::string(argv[i]) == "backup") {
        out.backupCommand = true;
        ++i;
    }
    // The default port can't be told from the same number typed by the user, so the flag's
    // presence is noted separately.
    bool adminPortGiven = false;
    for (; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--help" || flag == "-h") {
            // Returns before the final checks, so help works without the flags a mode requires.
            help = true;
            return true;
        }
        // The first word without a leading "--" starts the command. It and everything after it are
        // passed on untouched, even words that look like flags.
        if (out.adminCommand && flag.rfind("--", 0) != 0) {
            out.adminWords.assign(argv + i, argv + argc);
            break;
        }
        // The backup reads the store and writes one file: the listeners' flags mean nothing to it.
        if (out.backupCommand && flag != "--data" && flag != "--settings" && flag != "--store" && flag != "--to" &&
            flag != "--force") {
            error = "backup takes --data, --settings, --store, --to and --force, not " + flag + "\n" + usage();
            return false;
        }
        // Flags without a value are handled before the check below, which would otherwise demand
        // one or swallow the next argument.
        if (flag == "--force" && out.backupCommand) {
            out.force = true;
            continue;
        }
        if (flag == "--check" && !out.adminCommand && !out.backupCommand) {
            out.check = true;
            continue;
        }
        if (i + 1 >= argc) {
            error = flag + " needs a value\n" + usage();
            return false;
        }
        const std::string value = argv[++i];
        // Only the port flags can clear this, which is why the message further down speaks of port
        // numbers.
        bool ok = true;
        if (flag == "--data") out.data = value;
        else if (flag == "--bind") out.bind = value;
        else if (flag == "--hall-port") ok = port(value, out.hallPort);
        else if (flag == "--game-port") ok = port(value, out.gamePort);
        else if (flag == "--http-port") ok = port(value, out.httpPort);
        else if (flag == "--admin-port") ok = port(value, out.adminPort), adminPortGiven = true;
        else if (flag == "--metrics-port") ok = port(value, out.metricsPort);
        else if (flag == "--advertise") out.advertise = value;
        else if (flag == "--packages") out.packages = value;
        else if (flag == "--settings") out.settings = value;
        else if (flag == "--store") {
            // storeLocation() reads an empty store as "not given", so accepting one here would
            // silently select the settings' store or the default file.
            if (value.empty()) {
                error = "--store needs a postgresql:// connection string or a database file\n" + usage();
                return false;
            }
            out.store = value;
        } else if (flag == "--to" && out.backupCommand) {
            if (value.empty()) {
                error = "--to needs the path of the copy\n" + usage();
                return false;
            }
            out.backupTo = value;
        } else {
            error = "unknown flag " + flag + "\n" + usage();
            return false;
        }
        if (!ok) {
            error = flag + " needs a port number 0..65535\n" + usage();
            return false;
        }
    }
    // The listeners' addresses play no part in a backup, so it returns before they are checked.
    if (out.backupCommand) {
        if (out.backupTo.empty()) {
            error = "backup needs --to PATH\n" + usage();
            return false;
        }
        return true;
    }
    if (out.adminCommand) {
        if (out.adminWords.empty()) {
            error = "admin needs a command\n" + usage();
            return false;
        }
        // port() never yields a negative number, so -1 can't be mistaken for a port the user
        // chose.
        if (!adminPortGiven) out.adminPort = -1;  // read DATA/admin.port
        return true;
    }
    if (!isDottedIpv4(out.bind)) {
        error = "--bind needs a dotted IPv4 address, not \"" + out.bind + "\"\n";
        return false;
    }
    if (out.advertise.empty()) {
        if (out.bind == "0.0.0.0") {
            error = "--advertise is needed when binding to 0.0.0.0: clients must be told a real address\n";
            return false;
        }
        out.advertise = out.bind;
    }
    if (!isDottedIpv4(out.advertise)) {
        // The client connects to the advertised text without a name lookup.
        error = "--advertise needs a dotted IPv4 address, not \"" + out.advertise + "\"\n";
        return false;
    }
    // Done after the loop so that it follows the final --data, whichever order the flags came in.
    if (out.packages.empty()) out.packages = out.data + "/packages";
    return true;
}

}  // namespace server
