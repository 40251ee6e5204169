#pragma once
// Account names, passwords and their hashes.
//
// Passwords are stored only as libsodium argon2id strings. Hashing is slow on purpose, so it
// runs on worker threads and its result is handed back through `post` (the server's event
// loop). A password that has been checked once is remembered as a keyed hash under a key
// that lives only in this process, so that the many logins of one running client cost a
// microsecond instead of a full hash. Neither the password nor any hash is ever logged.
//
// The work is anyone's to ask for before a login, so it is rationed: the queue has a bound,
// each peer address may have only a few hashes waiting or running, the threads take the
// waiting addresses in turn, and the work of a peer that has gone is dropped unheard.

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace server {

struct PasswordLimits {
    std::size_t queue = 64;      // hashes waiting for a thread, all addresses together
    std::size_t perAddress = 4;  // hashes waiting or running for one address
};

class Passwords {
public:
    using Post = std::function<void(std::function<void()>)>;
    using Limits = PasswordLimits;

    // Who asks for the work. `gone`, when set, turns true once nobody wants the result.
    struct Requester {
        std::string address;
        std::shared_ptr<const std::atomic<bool>> gone;
    };

    // `threads` 0 runs every hash inline, unrationed (tests).
    Passwords(unsigned long long ops, std::size_t memory, int threads, Post post, Limits limits = {});
    ~Passwords();
    Passwords(const Passwords&) = delete;
    Passwords& operator=(const Passwords&) = delete;

    // A fresh account name (at most 19 characters, as the profile's name field holds) and a
    // fresh password (fits the 60-byte password field).
    static std::string newAccountName();
    static std::string newPassword();

    // Hashes `password`; `done` gets the hash text, empty on failure. False, with `why`,
    // when the work is not taken (the queue is full, or the address has its share); `done`
    // is then never called.
    bool hash(const Requester& who, std::string password, std::function<void(std::string)> done, std::string& why);
    // Work nobody in particular asked for (set-up, tests): never refused, never dropped.
    void hash(std::string password, std::function<void(std::string)> done);
    // Remembers a password just given to a new account, so that its logins need no hash.
    void remember(int64_t accountId, const std::string& password);
    // Checks `password` against the stored hash of the account; refused as hash() is.
    bool verify(const Requester& who, int64_t accountId, const std::string& storedHash, std::string password,
                std::function<void(bool)> done, std::string& why);

    // A short tag of `text` for log lines, keyed by this process: the same text gives the
    // same tag for the life of the process, and nothing about the text can be learnt from
    // it (a password typed into a name field stays secret).
    std::string tag(std::string_view text) const;

    // Hashes waiting for a thread, all addresses together.
    std::size_t queued();

private:
    using Digest = std::array<unsigned char, 32>;
    struct Job {
        std::shared_ptr<const std::atomic<bool>> gone;
        std::function<void()> work;
    };

    Digest digest(const std::string& password) const;
    void rememberDigest(int64_t accountId, const Digest& d);
    bool enqueue(const Requester& who, std::function<void()> work, std::string& why);
    void dropGone();
    void worker();

    unsigned long long m_ops;
    std::size_t m_memory;
    Post m_post;
    Limits m_limits;
    std::array<unsigned char, 32> m_key{};
    std::unordered_map<int64_t, Digest> m_known;  // event-loop thread only

    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::map<std::string, std::deque<Job>> m_waiting;  // per address, oldest first
    std::deque<std::string> m_turns;                   // addresses with waiting work, next first
    std::unordered_map<std::string, std::size_t> m_share;  // waiting or running, per address
    std::size_t m_queued = 0;
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};

}  // namespace server
