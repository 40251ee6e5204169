/*
 * Checks a web address and hands it to the desktop's opener as a separate process. openUrl tests
 * the address first and then calls whatever spawner is in the slot, which starts out as
 * spawnDetached and can be exchanged with setUrlSpawner. A refused address never reaches the
 * spawner.
 */
#include "engine/platform/open_url.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <thread>

#include "engine/base/log.h"

extern char** environ;

namespace eng {
namespace {

constexpr size_t kMaxUrlLength = 8192;

// A local static is built on first use, so it is ready even if another file's static initializer
// asks for it.
Spawner& spawnerSlot() {
    static Spawner s = spawnDetached;
    return s;
}

// Just s is folded to lower case, so the prefix has to be given in lower case.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

bool isOpenableUrl(std::string_view url) {
    if (url.empty() || url.size() > kMaxUrlLength) return false;
    for (char c : url) {
        auto u = static_cast<unsigned char>(c);
        // Covers the space and the control characters below it, as well as DEL; bytes from 0x80 up
        // pass.
        if (u <= 0x20 || u == 0x7f) return false;
    }
    size_t rest;
    if (startsWithNoCase(url, "http://"))
        rest = 7;
    else if (startsWithNoCase(url, "https://"))
        rest = 8;
    else
        return false;
    std::string_view authority = url.substr(rest);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority = authority.substr(at + 1);
    std::string_view host = authority.substr(0, authority.rfind(':'));
    // In [::1] the last colon is inside the brackets, and cutting there would leave "[:".
    if (!host.empty() && host.front() == '[') host = authority;  // [::1] or [::1]:8080
    return !host.empty() && host != "[]";
}

bool openUrl(const std::string& url) {
    if (!isOpenableUrl(url)) {
        log("open-url: refused an address that is not an http or https URL");
        return false;
    }
    Spawner& spawner = spawnerSlot();
    if (!spawner({"xdg-open", url})) {
        log("open-url: the desktop's opener (xdg-open) could not be started");
        return false;
    }
    return true;
}

Spawner setUrlSpawner(Spawner spawner) {
    if (!spawner) spawner = spawnDetached;
    // After the swap the parameter holds the previous spawner. The slot never becomes empty, so
    // openUrl can call it without a test.
    std::swap(spawnerSlot(), spawner);
    return spawner;
}

bool spawnDetached(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    // The pointers refer to argv's own strings and need a null at the end, as posix_spawnp
    // expects.
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    // The error number is the return value, which is why errno is not read.
    int err = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (err != 0) {
        log("spawn: %s: %s", argv[0].c_str(), std::strerror(err));
        return false;
    }
    // The opener exits on its own; reap it without holding up the frame loop.
    std::thread([pid] {
        // A signal can interrupt the wait. Without the retry the child would stay a zombie after
        // it exits.
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace eng
