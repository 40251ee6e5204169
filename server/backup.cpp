#include "server/backup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <ostream>

#include "server/options.h"
#include "server/pg_backup.h"
#include "server/sqlite_backup.h"

namespace server {
namespace {

namespace fs = std::filesystem;

std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

bool syncPath(const std::string& path, bool directory, std::string& error) {
    const int fd = ::open(path.c_str(), (directory ? O_RDONLY | O_DIRECTORY : O_RDWR) | O_CLOEXEC);
    if (fd < 0) {
        error = systemError("cannot open " + path);
        return false;
    }
    const bool ok = ::fsync(fd) == 0;
    if (!ok) error = systemError("cannot flush " + path);
    ::close(fd);
    return ok;
}

constexpr const char* kPartialSuffixes[] = {"", "-journal", "-wal", "-shm"};

// The temporary file and whatever SQLite made beside it.
void removePartial(const std::string& partial) {
    for (const char* suffix : kPartialSuffixes) ::unlink((partial + suffix).c_str());
}

// The same from a signal handler, which may only unlink names made before.
char g_partialNames[std::size(kPartialSuffixes)][4096];

void removePartialAndDie(int signal) {
    for (const char* name : g_partialNames)
        if (*name) ::unlink(name);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// An operator's Ctrl-C (or a stop) leaves no temporary file either.
void removePartialOnSignals(const std::string& partial) {
    for (std::size_t i = 0; i < std::size(kPartialSuffixes); ++i) {
        const std::string name = partial + kPartialSuffixes[i];
        if (name.size() < sizeof g_partialNames[i]) std::memcpy(g_partialNames[i], name.c_str(), name.size() + 1);
    }
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, removePartialAndDie);
}

}  // namespace

int runBackup(const std::string& location, const std::string& target, bool force, std::ostream& out,
              std::ostream& err) {
    // Everything the backup writes is the owner's alone: the copy holds every account.
    ::umask(077);
    // A file size limit makes writes fail (reported) rather than kill the process; pg_dump
    // inherits the same.
    std::signal(SIGXFSZ, SIG_IGN);

    const bool postgres = isStoreUrl(location);
    std::error_code ec;
    if (!postgres && !fs::is_regular_file(location, ec)) {
        err << "backup: no such store " << location << "\n";
        return kBackupFailed;
    }
    const fs::path to(target);
    if (fs::is_directory(to, ec)) {
        err << "backup: " << target << " is a directory; name the file of the copy\n";
        return kBackupFailed;
    }
    if (fs::exists(to, ec) && !force) {
        err << "backup: " << target << " exists; --force replaces it\n";
        return kBackupRefused;
    }
    const fs::path dir = to.has_parent_path() ? to.parent_path() : fs::path(".");
    if (!fs::is_directory(dir, ec)) {
        err << "backup: no such directory " << dir.string() << "\n";
        return kBackupFailed;
    }
    if (!postgres && fs::exists(to, ec) && fs::equivalent(location, to, ec)) {
        err << "backup: " << target << " is the store itself\n";
        return kBackupFailed;
    }

    // Beside the target, so that the rename stays in one file system.
    const std::string partial = (dir / ("." + to.filename().string() + ".partial-" + std::to_string(::getpid()))).string();
    removePartial(partial);
    removePartialOnSignals(partial);
    const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        err << "backup: " << systemError("cannot create " + partial) << "\n";
        return kBackupFailed;
    }
    ::close(fd);

    std::string error;
    bool ok = postgres ? dumpPostgresStore(location, partial, error) : copySqliteStore(location, partial, error);
    ok = ok && syncPath(partial, false, error);
    if (!ok) {
        removePartial(partial);
        err << "backup: " << error << "; nothing written at " << target << "\n";
        return kBackupFailed;
    }
    // link() never replaces: a file made at the target meanwhile is kept.
    const bool placed = force ? ::rename(partial.c_str(), target.c_str()) == 0 : ::link(partial.c_str(), target.c_str()) == 0;
    if (!placed) {
        const bool exists = errno == EEXIST;
        error = systemError("cannot place the copy at " + target);
        removePartial(partial);
        err << "backup: " << (exists ? target + " exists; --force replaces it" : error) << "\n";
        return exists ? kBackupRefused : kBackupFailed;
    }
    if (!force) ::unlink(partial.c_str());
    if (!syncPath(dir.string(), true, error)) err << "backup: warning: " << error << "\n";
    out << "backup written to " << target << " (" << fs::file_size(to, ec) << " bytes)\n";
    return kBackupWritten;
}

}  // namespace server
