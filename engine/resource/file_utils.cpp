/*
 * Finds, reads and replaces files through POSIX calls and std::filesystem. Reads pass their name
 * through resolve, which keeps absolute paths and looks up others in the resources directory, then
 * the writable one; the writers take their path as given. Both writers end in replaceFile, which
 * fills a temporary beside the target and renames it into place. removeStaleTemporaries parses the
 * names replaceFile makes, so the two must agree on the pattern.
 */
#include "engine/resource/file_utils.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/base/log.h"
#include "engine/resource/missing_names.h"
#include "engine/resource/zip_archive.h"

namespace eng {
namespace fs = std::filesystem;

namespace {

// Paths are built by plain appending, so a stored directory has to end in a slash. Empty input
// gives "/".
std::string withSlash(std::string_view dir) {
    std::string d(dir);
    if (d.empty() || d.back() != '/') d += '/';
    return d;
}

// A directory given relative to the current one, made absolute: the paths built on it are
// told from the names looked up under it by whether they are absolute.
std::string absoluteDir(std::string_view dir) {
    std::error_code ec;
    const fs::path full = fs::absolute(fs::path(dir), ec);
    // Normalising is purely textual: "." and ".." are folded without asking the disk, so symbolic
    // links stay unresolved. If no absolute path can be formed, the text is kept as given.
    return withSlash(ec ? std::string(dir) : full.lexically_normal().string());
}

}  // namespace

// An environment variable counts only when it holds an absolute path. With XDG_DATA_HOME unset,
// HOME=/home/u and the name "demo", the result is /home/u/.local/share/demo/.
std::string FileUtils::defaultWritableDir(std::string_view appName) {
    const std::string folder = withSlash(appName);
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return withSlash(xdg) + folder;
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return withSlash(home) + ".local/share/" + folder;
    return withSlash(fs::temp_directory_path().string()) + folder;
}

namespace {

// write may take fewer bytes than asked, so the loop advances by what was accepted and retries
// after a signal. On false, errno is still that of the failed write, which replaceFile records.
bool writeAll(int fd, const uint8_t* p, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// Makes the rename itself durable.
void syncDirectory(const std::string& dir) {
    // Best effort: neither a failed open nor a failed fsync is reported to the caller.
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

FileUtils& FileUtils::instance() {
    static FileUtils f;
    return f;
}

FileUtils::FileUtils() {
    std::error_code ec;
    fs::path cwd = fs::current_path(ec);
    // The current directory serves until setResourcesDir is called.
    m_resourcesDir = withSlash(ec ? std::string(".") : cwd.string());
}

// An empty `dir` means the root of the file system here, whereas setWritableDir takes it as a
// reset.
void FileUtils::setResourcesDir(std::string_view dir) { m_resourcesDir = dir.empty() ? std::string("/") : absoluteDir(dir); }

// Clearing the directory makes the next writableDir call choose the default again. A directory
// that cannot be created stays stored all the same, so writableDir returns it without another
// attempt.
bool FileUtils::setWritableDir(std::string_view dir) {
    if (dir.empty()) {
        m_writableDir.clear();
        return true;
    }
    m_writableDir = absoluteDir(dir);
    if (createDirectories(m_writableDir)) return true;
    log("writable directory cannot be created: %s", m_writableDir.c_str());
    return false;
}

// The first call may create a directory on disk, and it settles the default from m_appName as it
// stands at that moment.
const std::string& FileUtils::writableDir() {
    if (m_writableDir.empty()) setWritableDir(defaultWritableDir(m_appName));
    return m_writableDir;
}

std::string FileUtils::resourcePath(std::string_view name) const {
    return m_resourcesDir + std::string(name);
}

std::string FileUtils::writablePath(std::string_view name) {
    return writableDir() + std::string(name);
}

// An absolute name is returned without checking that it exists; a relative one that matches no
// regular file gives an empty string.
std::string FileUtils::fullPathForFilename(std::string_view name) {
    if (name.empty()) return {};
    if (isAbsolutePath(name)) return std::string(name);
    std::error_code ec;
    // Resources come first and hide a writable file of the same name. Both candidates are built
    // before the loop starts, so even a name found in resources may trigger creation of the
    // writable directory.
    for (const std::string& candidate : {resourcePath(name), writablePath(name)}) {
        if (fs::is_regular_file(candidate, ec)) return candidate;
    }
    return {};
}

std::string FileUtils::resolve(std::string_view path) {
    return isAbsolutePath(path) ? std::string(path) : fullPathForFilename(path);
}

bool FileUtils::isFileExist(std::string_view path) {
    std::string full = resolve(path);
    std::error_code ec;
    return !full.empty() && fs::is_regular_file(full, ec);
}

std::optional<std::vector<uint8_t>> FileUtils::readBytes(std::string_view path) {
    std::string full = resolve(path);
    if (full.empty()) return std::nullopt;
    int fd = ::open(full.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    // Checking the open descriptor rather than the path ensures that the file examined is the one
    // read. Directories and devices are refused.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::vector<uint8_t> out;
    // The size is only a hint for the reservation. The loop reads until end of file, so a file
    // that grows meanwhile, or reports size 0 as those in /proc do, is still read whole.
    out.reserve(static_cast<size_t>(st.st_size));
    uint8_t buf[65536];
    for (;;) {
        ssize_t r = ::read(fd, buf, sizeof buf);
        if (r < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        if (r == 0) break;
        out.insert(out.end(), buf, buf + r);
    }
    ::close(fd);
    return out;
}

std::optional<std::string> FileUtils::readText(std::string_view path) {
    auto bytes = readBytes(path);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

bool FileUtils::writeFileAtomic(const std::string& path, std::span<const uint8_t> bytes,
                                unsigned mode) {
    return replaceFile(path, bytes, mode, true);
}

// Skips the syncs that writeFileAtomic asks for: readers still see the old or the new contents,
// but a power loss may undo the write. syncFiles can make a batch of such files durable
// afterwards.
bool FileUtils::writeFileWhole(const std::string& path, std::string_view text, unsigned mode) {
    return replaceFile(path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                       mode, false);
}

// A failure does not stop the loop, so the remaining files are still synced. Each parent directory
// is remembered once: ten files in one folder cost ten file syncs and one directory sync. Only
// file failures affect the result.
bool FileUtils::syncFiles(const std::vector<std::string>& paths) {
    bool ok = true;
    std::vector<std::string> dirs;
    for (const std::string& path : paths) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::fsync(fd) != 0) ok = false;
        if (fd >= 0) ::close(fd);
        fs::path target(path);
        std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";
        if (std::find(dirs.begin(), dirs.end(), dir) == dirs.end()) dirs.push_back(std::move(dir));
    }
    for (const std::string& dir : dirs) syncDirectory(dir);
    return ok;
}

int FileUtils::removeStaleTemporaries(const std::string& dir) {
    std::error_code ec;
    int removed = 0;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The last mark is taken because the target's own name may contain ".tmp-" too. For
        // ".save.dat.tmp-4711-3" the tail is "4711-3", the dash is at 4 and the pid is 4711.
        const size_t mark = name.rfind(".tmp-");
        if (name.empty() || name[0] != '.' || mark == std::string::npos) continue;
        // The writer's id and a counter: ".tmp-<pid>-<n>".
        const std::string tail = name.substr(mark + 5);
        const size_t dash = tail.find('-');
        if (dash == std::string::npos || dash == 0 || dash + 1 == tail.size()) continue;
        if (tail.find_first_not_of("0123456789-") != std::string::npos) continue;
        const long pid = std::strtol(tail.substr(0, dash).c_str(), nullptr, 10);
        // Zero must not reach kill, where it means the caller's whole process group instead of one
        // process.
        if (pid <= 0) continue;
        // This process's own writes and those of a live one may be in flight.
        if (pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM) continue;
        std::error_code rmEc;
        if (it->is_regular_file(rmEc) && fs::remove(it->path(), rmEc)) ++removed;
    }
    return removed;
}

// The temporary lies in the target's directory because rename is atomic only within one file
// system. The new file gets its permissions from `mode`, not from the file it replaces, and a
// symbolic link at `path` is itself replaced rather than followed.
bool FileUtils::replaceFile(const std::string& path, std::span<const uint8_t> bytes, unsigned mode, bool sync) {
    if (path.empty() || path.back() == '/') return false;
    fs::path target(path);
    std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";
    // O_EXCL with a fresh name: the kernel applies the umask to `mode`, and a stale
    // temporary left by a killed process is never reused.
    static unsigned counter = 0;
    std::string tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tmp = (fs::path(dir) / ("." + target.filename().string() + ".tmp-" +
                                std::to_string(::getpid()) + "-" + std::to_string(++counter)))
                  .string();
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
        // Only a name collision is worth another counter value; other errors, such as a missing
        // directory, end the attempt.
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    // The first failing step's errno is what the caller is told; removing the temporary
    // must not overwrite it.
    int failure = 0;
    auto step = [&failure](bool done) {
        if (!done && failure == 0) failure = errno;
        return done;
    };
    // The data is synced before the rename, so that after a crash the final name does not refer to
    // contents that never reached the disk.
    bool ok = step(writeAll(fd, bytes.data(), bytes.size())) && (!sync || step(::fsync(fd) == 0));
    // A delayed write error (a full disk on a network filesystem) shows only here.
    ok = step(::close(fd) == 0) && ok;
    if (ok) ok = step(::rename(tmp.c_str(), path.c_str()) == 0);
    if (!ok) {
        ::unlink(tmp.c_str());
        errno = failure;
        return false;
    }
    if (sync) syncDirectory(dir);
    return true;
}

bool FileUtils::writeFileAtomic(const std::string& path, std::string_view text, unsigned mode) {
    return writeFileAtomic(
        path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
        mode);
}

// Only an archive that cannot be located is reported as a missing name here; one that does not
// open returns nothing without a report from this method.
std::optional<std::vector<uint8_t>> FileUtils::readZipMember(std::string_view zipPath,
                                                             std::string_view member) {
    std::string full = resolve(zipPath);
    if (full.empty()) {
        MissingNames::report("file", zipPath);
        return std::nullopt;
    }
    auto zip = ZipArchive::open(full);
    if (!zip) return std::nullopt;
    return zip->read(member);
}

// Tells apart a directory that refuses writes from one that has run out of room. One that does not
// exist yet counts as writable.
FileUtils::DirState FileUtils::dirState(const std::string& dir, uint64_t leastFreeBytes) {
    struct statvfs vfs {};
    if (::statvfs(dir.c_str(), &vfs) == 0 && (vfs.f_flag & ST_RDONLY)) return DirState::ReadOnly;
    if (::access(dir.c_str(), W_OK) != 0) return errno == ENOENT ? DirState::Writable : DirState::ReadOnly;
    // Blocks left for this process (root may use the reserved ones), and files: either
    // running out stops a write.
    if (::statvfs(dir.c_str(), &vfs) != 0) return DirState::Writable;
    const uint64_t blocks = ::geteuid() == 0 ? vfs.f_bfree : vfs.f_bavail;
    // Block counts are in units of f_frsize: 1000 free blocks of 4096 bytes make 4,096,000 bytes.
    const uint64_t freeBytes = blocks * vfs.f_frsize;
    // Some file systems keep no inode count and report a total of 0, which must not be taken for
    // having run out.
    const bool noInodes = vfs.f_files > 0 && vfs.f_favail == 0;
    return freeBytes < leastFreeBytes || noInodes ? DirState::Full : DirState::Writable;
}

bool FileUtils::createDirectories(const std::string& dir, unsigned mode) {
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return true;
    // Create one level at a time so that every new level gets `mode`.
    fs::path p(dir);
    fs::path built;
    for (const auto& part : p) {
        built /= part;
        // A trailing slash yields an empty last part: "/a/b/" splits into "/", "a", "b" and "".
        if (part.empty() || fs::is_directory(built, ec)) continue;
        // EEXIST is let through because another process may have made the level in the meantime.
        // It can also mean a plain file of that name, which the final check catches.
        if (::mkdir(built.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) return false;
    }
    return fs::is_directory(dir, ec);
}

}  // namespace eng
