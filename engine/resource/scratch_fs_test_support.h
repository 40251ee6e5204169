#pragma once
// ScratchFs (header-only, for tests): a small tmpfs mounted over a directory, in a mount
// namespace of this process's own, so that a test can make a folder really read-only or
// really full. Permission bits alone do neither for root, who writes through them.
//
// The namespace is entered once per process (the calling thread and every process it starts
// afterwards see the mount; nothing outside does, and the mount goes with the process). As
// root that takes CAP_SYS_ADMIN; otherwise a user namespace maps the caller to root in it,
// which only works while the process has a single thread. `skipReason()` says why when
// neither is possible; tests then skip with it.

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace eng {

class ScratchFs {
public:
    // Mounts a tmpfs of `bytes` over `dir` (which must exist).
    ScratchFs(std::string dir, size_t bytes) : m_dir(std::move(dir)) {
        if (!enterOwnMounts(m_error)) return;
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        if (::mount("reefshot-scratch", m_dir.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            m_error = "cannot mount a tmpfs on " + m_dir + ": " + std::strerror(errno);
            return;
        }
        m_mounted = true;
    }
    ~ScratchFs() {
        if (m_mounted) ::umount2(m_dir.c_str(), MNT_DETACH);
    }
    ScratchFs(const ScratchFs&) = delete;
    ScratchFs& operator=(const ScratchFs&) = delete;

    // Empty when the filesystem is mounted.
    const std::string& skipReason() const { return m_error; }
    const std::string& dir() const { return m_dir; }

    // Remounts read-only (or back to read-write).
    bool setReadOnly(bool readOnly) {
        const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
        return ::mount("reefshot-scratch", m_dir.c_str(), "tmpfs", flags, nullptr) == 0;
    }

    // Writes a filler file until the filesystem has no block left; true when it is full.
    bool fill() {
        std::FILE* f = std::fopen(fillerPath().c_str(), "wb");
        if (!f) return false;
        std::setvbuf(f, nullptr, _IONBF, 0);
        const std::vector<char> block(4096, 'x');
        int err = 0;
        while (err == 0) {
            if (std::fwrite(block.data(), 1, block.size(), f) != block.size()) err = errno;
        }
        // The last partial block.
        while (std::fwrite(block.data(), 1, 1, f) == 1) {
        }
        std::fclose(f);
        return err == ENOSPC;
    }
    // Removes the filler.
    bool unfill() {
        std::error_code ec;
        return std::filesystem::remove(fillerPath(), ec);
    }
    std::string fillerPath() const { return m_dir + "/.filler"; }

private:
    static bool enterOwnMounts(std::string& error) {
        static std::string s_error = enter();
        error = s_error;
        return s_error.empty();
    }
    static std::string enter() {
        if (::unshare(CLONE_NEWNS) != 0) {
            const int asRoot = errno;
            const uid_t uid = ::getuid();
            const gid_t gid = ::getgid();
            if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
                return std::string("no mount namespace: ") + std::strerror(asRoot) + "; no user namespace: " +
                       std::strerror(errno);
            }
            std::ofstream("/proc/self/setgroups") << "deny";
            std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1\n";
            std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1\n";
        }
        // Mounts made here must not travel back to the namespace the process came from.
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            return std::string("cannot make the mounts private: ") + std::strerror(errno);
        }
        return {};
    }

    std::string m_dir;
    std::string m_error;
    bool m_mounted = false;
};

}  // namespace eng
