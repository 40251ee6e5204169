#pragma once
// FileUtils: where files come from and where they go.
//
// Two directories: the resources directory (what ships with the game, read-only in
// spirit) and the writable directory (saves, stores, downloads). Both are set by the host;
// the writable directory defaults to $XDG_DATA_HOME/<app>, else ~/.local/share/<app>, where
// <app> is the name the program gives (setAppName), and is created when missing. Directory texts always end with "/", so that a file name
// can be appended directly.
//
// Reads return an empty optional on failure and never throw; writes return false.
// Process-wide; main thread only.

#include <cerrno>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class FileUtils {
public:
    static FileUtils& instance();

    // The folder name of the default writable directory; the program sets it before the
    // writable directory is first used ("app" until then).
    void setAppName(std::string_view name) { m_appName = name.empty() ? "app" : std::string(name); }
    const std::string& appName() const { return m_appName; }

    // Defaults to the current directory until set. Both directories, given relative, are
    // taken from the current directory as it is when they are set.
    void setResourcesDir(std::string_view dir);
    const std::string& resourcesDir() const { return m_resourcesDir; }
    // Creates the directory (and its parents) when missing; false when that fails (the
    // directory is still taken, so later writes fail one by one). An empty `dir` goes back
    // to the default, chosen on next use.
    bool setWritableDir(std::string_view dir);
    // The writable directory as it stands, without choosing or creating one: empty until
    // it is set or first used.
    const std::string& writableDirSetting() const { return m_writableDir; }
    // The writable directory, created on first use when none was set.
    const std::string& writableDir();

    std::string resourcePath(std::string_view name) const;
    std::string writablePath(std::string_view name);
    // An absolute `name` is returned as it is; otherwise the first existing file of the
    // resources directory and then the writable directory; empty when neither has it.
    std::string fullPathForFilename(std::string_view name);

    // `path` is absolute, or a name resolved with fullPathForFilename.
    bool isFileExist(std::string_view path);
    std::optional<std::vector<uint8_t>> readBytes(std::string_view path);
    std::optional<std::string> readText(std::string_view path);

    // Replaces `path` as a whole or not at all: the bytes go to a temporary file in the
    // same directory, which is flushed to disk and renamed over `path`. A new file gets
    // `mode` less the umask; the target takes the temporary's mode. False when any step
    // fails; the old file is then untouched, no temporary is left behind, and errno tells
    // why (ENOSPC on a full disk, EROFS on a read-only one).
    bool writeFileAtomic(const std::string& path, std::span<const uint8_t> bytes,
                         unsigned mode = 0644);
    bool writeFileAtomic(const std::string& path, std::string_view text, unsigned mode = 0644);
    // The same without flushing to disk: `path` holds the old or the new bytes whole at every
    // moment, but a power loss before the next syncFiles may lose the new ones. For files
    // written many times a second, whose writer syncs them in batches.
    bool writeFileWhole(const std::string& path, std::string_view text, unsigned mode = 0644);
    // Flushes the files (and then their directories, once each) to disk. False when one
    // could not be flushed.
    bool syncFiles(const std::vector<std::string>& paths);

    // One member of a zip archive; nothing (and one log line) when the archive is missing
    // or damaged or has no such member. `zipPath` resolves as for readBytes.
    std::optional<std::vector<uint8_t>> readZipMember(std::string_view zipPath,
                                                      std::string_view member);

    // Removes the temporaries replaceFile leaves behind when a process dies mid-write
    // (".<name>.tmp-<pid>-<n>" directly in `dir`), except those of a process still alive,
    // which may be writing them now. Returns how many were removed.
    static int removeStaleTemporaries(const std::string& dir);
    // Whether new files can be written in `dir`, found by looking, never by writing: its
    // filesystem is mounted read-only or the process may not write there (ReadOnly), or it
    // has fewer than `leastFreeBytes` left for the process (Full).
    enum class DirState { Writable, ReadOnly, Full };
    static DirState dirState(const std::string& dir, uint64_t leastFreeBytes);
    // An errno that says the disk takes nothing more (full, over quota, read-only), as
    // opposed to a fault of the file or of its contents.
    static bool isNoRoomError(int err) { return err == ENOSPC || err == EDQUOT || err == EROFS; }
    // Creates `dir` and its parents; true when it exists afterwards.
    static bool createDirectories(const std::string& dir, unsigned mode = 0755);
    // $XDG_DATA_HOME/<appName>/ when that variable holds an absolute path, else
    // $HOME/.local/share/<appName>/.
    static std::string defaultWritableDir(std::string_view appName);
    static bool isAbsolutePath(std::string_view path) { return !path.empty() && path[0] == '/'; }

private:
    FileUtils();
    std::string resolve(std::string_view path);
    bool replaceFile(const std::string& path, std::span<const uint8_t> bytes, unsigned mode, bool sync);

    std::string m_appName = "app";
    std::string m_resourcesDir;
    std::string m_writableDir;
};

}  // namespace eng
