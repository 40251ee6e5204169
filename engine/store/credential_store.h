#pragma once
// CredentialStore: secrets (account passwords, tokens) kept apart from the key-value store,
// in "private/credentials.plist" under the writable directory. The folder is owner-only
// (0700) and the file owner-only (0600); wider permissions found on them are narrowed.
// Every change rewrites the file atomically. Neither values nor the file's contents ever
// reach the log, not even in error messages.
//
// Loaded on first use and again when the writable directory changes. A damaged file reads
// as empty (with a log line naming only the path). Process-wide; main thread only.

#include <map>
#include <string>
#include <string_view>

namespace eng {

class CredentialStore {
public:
    static CredentialStore& instance();
    static constexpr const char* kFolder = "private";
    static constexpr const char* kFileName = "credentials.plist";

    // Empty when absent.
    std::string get(std::string_view key);
    bool has(std::string_view key);
    // False (and nothing changed) when the file cannot be written.
    bool set(std::string_view key, std::string_view secret);
    bool remove(std::string_view key);

    // Forgets the loaded copy; the next call reads the file again.
    void close();
    // The file of the current writable directory.
    std::string path();

private:
    CredentialStore() = default;
    void ensureLoaded();
    bool save(const std::map<std::string, std::string, std::less<>>& entries);

    std::map<std::string, std::string, std::less<>> m_entries;
    std::string m_loadedFrom;  // path of the file m_entries came from; empty before loading
};

}  // namespace eng
