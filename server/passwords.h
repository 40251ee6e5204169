#pragma once
// Account names, passwords and their hashes.
//
// Passwords are stored only as libsodium argon2id strings. Hashing is slow on purpose, so it
// runs on worker threads and its result is handed back through `post` (the server's event
// loop). A password that has been checked once is remembered as a keyed hash under a key
// that lives only in this process, so that the many logins of one running client cost a
// microsecond instead of a full hash. Neither the password nor any hash is ever logged.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

namespace asio {
class thread_pool;
}

namespace server {

class Passwords {
public:
    using Post = std::function<void(std::function<void()>)>;

    // `threads` 0 runs every hash inline (tests).
    Passwords(unsigned long long ops, std::size_t memory, int threads, Post post);
    ~Passwords();

    // A fresh account name (at most 19 characters, as the profile's name field holds) and a
    // fresh password (fits the 60-byte password field).
    static std::string newAccountName();
    static std::string newPassword();

    // Hashes `password`; `done` gets the hash text, empty on failure.
    void hash(std::string password, std::function<void(std::string)> done);
    // Remembers a password just given to a new account, so that its logins need no hash.
    void remember(int64_t accountId, const std::string& password);
    // Checks `password` against the stored hash of the account.
    void verify(int64_t accountId, const std::string& storedHash, std::string password,
                std::function<void(bool)> done);

private:
    using Digest = std::array<unsigned char, 32>;
    Digest digest(const std::string& password) const;
    void rememberDigest(int64_t accountId, const Digest& d);
    void run(std::function<void()> work);

    unsigned long long m_ops;
    std::size_t m_memory;
    Post m_post;
    std::unique_ptr<asio::thread_pool> m_pool;
    std::array<unsigned char, 32> m_key{};
    std::unordered_map<int64_t, Digest> m_known;  // event-loop thread only
};

}  // namespace server
