#include "server/pg_backup.h"

#include <libpq-fe.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <vector>

#include "server/pg_conninfo.h"
#include "server/pg_message.h"

extern char** environ;

namespace server {
namespace {

// The connection string's settings by the environment variables pg_dump reads them from.
bool environmentOf(const std::string& conninfo, std::map<std::string, std::string>& vars, std::string& error) {
    std::vector<ConninfoSetting> settings;
    if (!readConninfo(conninfo, settings, error)) return false;
    for (const ConninfoSetting& s : settings) {
        if (s.envvar.empty()) {
            error = "the connection string's setting " + s.keyword + " cannot be handed to pg_dump";
            return false;
        }
        vars[s.envvar] = s.value;
    }
    return true;
}

// The store answers and holds the server's tables: a wrong string or an empty database is
// told apart from a pg_dump failure.
bool isReefshotDatabase(const std::string& conninfo, std::string& error) {
    PGconn* db = PQconnectdb(conninfo.c_str());
    bool ok = db && PQstatus(db) == CONNECTION_OK;
    if (!ok) {
        error = "cannot connect to the PostgreSQL store: " + (db ? firstLine(PQerrorMessage(db)) : "out of memory");
    } else {
        PGresult* r = PQexec(db, "SELECT to_regclass('accounts') IS NOT NULL AND to_regclass('ledger') IS NOT NULL");
        ok = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1 && std::strcmp(PQgetvalue(r, 0, 0), "t") == 0;
        if (!ok)
            error = PQresultStatus(r) == PGRES_TUPLES_OK ? "the PostgreSQL database holds no reefshot store"
                                                         : "cannot read the PostgreSQL store: " +
                                                               firstLine(PQerrorMessage(db));
        PQclear(r);
    }
    PQfinish(db);
    return ok;
}

}  // namespace

bool dumpPostgresStore(const std::string& conninfo, const std::string& target, std::string& error) {
    std::map<std::string, std::string> vars;
    if (!environmentOf(conninfo, vars, error) || !isReefshotDatabase(conninfo, error)) return false;

    // This process's environment with the connection's settings over it.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (!vars.contains(entry.substr(0, entry.find('=')))) env.push_back(entry);
    }
    for (const auto& [name, value] : vars) env.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    // The rows of the running processes and their game leases describe the processes of
    // the moment, not the books: a server on the copy must not wait for leases of processes
    // that never ran on it. Their tables are copied empty.
    std::vector<std::string> args = {"pg_dump", "--format=custom", "--no-password", "--file=" + target,
                                     "--exclude-table-data=processes", "--exclude-table-data=leases"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, "pg_dump", nullptr, nullptr, argv.data(), envp.data());
    if (rc != 0) {
        error = rc == ENOENT ? "pg_dump is not installed (Debian's postgresql-client)"
                             : std::string("cannot start pg_dump: ") + std::strerror(rc);
        return false;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    error = WIFEXITED(status) ? "pg_dump failed with exit status " + std::to_string(WEXITSTATUS(status))
                              : "pg_dump was ended by signal " + std::to_string(WTERMSIG(status));
    return false;
}

}  // namespace server
