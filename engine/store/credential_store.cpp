/*
 * Keeps string secrets in a map that mirrors one binary property list on disk. The lookups and
 * changes first call ensureLoaded, which reads the file when its path differs from the one last
 * loaded. A change is made on a copy of the map, the whole copy is written by save, and only then
 * does it replace m_entries, so memory does not run ahead of the disk when a write fails.
 */
#include "engine/store/credential_store.h"

#include <sys/stat.h>

#include "engine/base/log.h"
#include "engine/resource/file_utils.h"
#include "engine/resource/plist.h"

namespace eng {
namespace {

constexpr unsigned kDirMode = 0700;
constexpr unsigned kFileMode = 0600;

// Narrows permissions that let anyone but the owner in.
void narrow(const std::string& path, unsigned mode) {
    struct stat st {};
    // 077 covers the group and other bits: 0644 leaves 044 and is narrowed, 0700 leaves 0 and is
    // left alone. A path that does not exist fails stat and is skipped.
    if (::stat(path.c_str(), &st) == 0 && (st.st_mode & 077) != 0) {
        ::chmod(path.c_str(), static_cast<mode_t>(mode));
    }
}

}  // namespace

CredentialStore& CredentialStore::instance() {
    static CredentialStore s;
    return s;
}

std::string CredentialStore::path() {
    return FileUtils::instance().writablePath(std::string(kFolder) + "/" + kFileName);
}

void CredentialStore::close() {
    m_entries.clear();
    // The empty path is what makes the next ensureLoaded read the file again.
    m_loadedFrom.clear();
}

void CredentialStore::ensureLoaded() {
    std::string file = path();
    if (file == m_loadedFrom) return;
    m_entries.clear();
    // Recorded before reading, so a missing or damaged file also counts as loaded and is not read
    // again on the next call.
    m_loadedFrom = file;
    std::string dir = FileUtils::instance().writablePath(kFolder);
    narrow(dir, kDirMode);
    narrow(file, kFileMode);
    auto bytes = FileUtils::instance().readBytes(file);
    if (!bytes) return;  // none yet
    auto root = parsePlist(*bytes);
    if (!root || !root->isDict()) {
        log("credential store is damaged and reads as empty: %s", file.c_str());
        return;
    }
    for (const auto& [key, v] : root->asDict()) {
        if (v.isString()) m_entries[key] = v.asString();
    }
}

bool CredentialStore::save(const std::map<std::string, std::string, std::less<>>& entries) {
    std::string dir = FileUtils::instance().writablePath(kFolder);
    if (!FileUtils::createDirectories(dir, kDirMode)) {
        logOnce("cred-dir:" + dir, "credential store folder cannot be created: %s", dir.c_str());
        return false;
    }
    // The folder may have existed already with wider permissions than the mode passed above.
    narrow(dir, kDirMode);
    Value root = Value::dict();
    for (const auto& [key, secret] : entries) root.set(key, secret);
    if (!FileUtils::instance().writeFileAtomic(path(), plistBytes(root, PlistFormat::Binary),
                                               kFileMode)) {
        logOnce("cred-write:" + dir, "credential store cannot be written in %s", dir.c_str());
        return false;
    }
    return true;
}

std::string CredentialStore::get(std::string_view key) {
    ensureLoaded();
    auto it = m_entries.find(key);
    return it == m_entries.end() ? std::string() : it->second;
}

bool CredentialStore::has(std::string_view key) {
    ensureLoaded();
    return m_entries.find(key) != m_entries.end();
}

bool CredentialStore::set(std::string_view key, std::string_view secret) {
    ensureLoaded();
    auto next = m_entries;
    next[std::string(key)] = std::string(secret);
    if (!save(next)) return false;
    m_entries = std::move(next);
    return true;
}

bool CredentialStore::remove(std::string_view key) {
    ensureLoaded();
    // An absent key is already the wanted result, so this succeeds without writing the file.
    if (m_entries.find(key) == m_entries.end()) return true;
    auto next = m_entries;
    // Erases through find because std::map::erase accepts a string_view only from C++23 on.
    next.erase(next.find(key));
    if (!save(next)) return false;
    m_entries = std::move(next);
    return true;
}

}  // namespace eng
