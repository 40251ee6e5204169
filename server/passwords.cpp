/*
 * Hashes and checks passwords on worker threads and returns each result through m_post. hash() and
 * verify() wrap the slow libsodium call in a job; enqueue() files it under the requester's
 * address, and worker() picks addresses in rotation. Three counts must stay in step under m_mutex:
 * m_queued is the number of jobs in m_waiting, an address stands in m_turns exactly once while it
 * has waiting jobs, and m_share counts its waiting and running jobs together. m_known has no lock,
 * so whatever touches it belongs on the event loop's thread.
 */
#include "server/passwords.h"

#include <sodium.h>

#include <algorithm>
#include <cstdlib>

namespace server {
namespace {

// Bounds the memory taken by remembered digests.
constexpr std::size_t kMaxRemembered = 200000;

// randombytes_uniform() picks each letter with equal chance, which a plain remainder would not.
std::string randomText(std::size_t n, std::string_view alphabet) {
    std::string s(n, ' ');
    for (auto& c : s) c = alphabet[randombytes_uniform(static_cast<uint32_t>(alphabet.size()))];
    return s;
}

}  // namespace

Passwords::Passwords(unsigned long long ops, std::size_t memory, int threads, Post post, Limits limits)
    : m_ops(ops), m_memory(memory), m_post(std::move(post)), m_limits(limits) {
    // A repeated sodium_init() returns 1, so only a negative result is a failure.
    if (sodium_init() < 0) std::abort();  // no safe randomness: nothing can run
    crypto_generichash_keygen(m_key.data());
    for (int i = 0; i < threads; ++i) m_threads.emplace_back([this] { worker(); });
}

Passwords::~Passwords() {
    {
        std::lock_guard lock(m_mutex);
        // Set under the lock so that a worker about to sleep can't miss the wake-up that follows.
        m_stop = true;  // waiting work is dropped: its callers are going too
    }
    m_ready.notify_all();
    // A hash already running is finished first, since its job uses this object. The callback
    // posted by verify() does too, so it must not run after destruction.
    for (auto& t : m_threads) t.join();
}

// Gives 14 characters. Nothing here checks whether the name is already taken.
std::string Passwords::newAccountName() {
    return "rs" + randomText(12, "abcdefghijklmnopqrstuvwxyz0123456789");
}

std::string Passwords::newPassword() {
    // 40 characters of 62: about 238 bits.
    return randomText(40, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
}

Passwords::Digest Passwords::digest(const std::string& password) const {
    Digest d{};
    crypto_generichash(d.data(), d.size(), reinterpret_cast<const unsigned char*>(password.data()), password.size(),
                       m_key.data(), m_key.size());
    return d;
}

std::string Passwords::tag(std::string_view text) const {
    // A different length from the digests above, so a tag never equals a stored digest.
    unsigned char d[4];
    crypto_generichash(d, sizeof d, reinterpret_cast<const unsigned char*>(text.data()), text.size(), m_key.data(),
                       m_key.size());
    char hex[2 * sizeof d + 1];
    sodium_bin2hex(hex, sizeof hex, d, sizeof d);
    return hex;
}

void Passwords::remember(int64_t accountId, const std::string& password) {
    rememberDigest(accountId, digest(password));
}

void Passwords::rememberDigest(int64_t accountId, const Digest& d) {
    // Forgetting everything costs little: an account's next login takes the slow path in verify()
    // and is remembered again.
    if (m_known.size() >= kMaxRemembered) m_known.clear();
    m_known[accountId] = d;
}

// `why` is written only on refusal. Without threads the work runs before this returns.
bool Passwords::enqueue(const Requester& who, std::function<void()> work, std::string& why) {
    if (m_threads.empty()) {
        work();
        return true;
    }
    {
        std::lock_guard lock(m_mutex);
        // A requester without a `gone` flag passes both limits, yet its work still counts in
        // m_queued and m_share.
        const bool rationed = who.gone != nullptr;
        // The queue is swept just when it is full, then measured again: with 64 waiting and 3 of
        // them gone, 61 remain and the new job fits.
        if (rationed && m_queued >= m_limits.queue) dropGone();
        if (rationed && m_queued >= m_limits.queue) {
            why = "password work refused: " + std::to_string(m_queued) + " hashes are waiting already";
            return false;
        }
        // Taken after dropGone(), which may erase entries of m_share and would leave this
        // reference dangling.
        std::size_t& share = m_share[who.address];
        if (rationed && share >= m_limits.perAddress) {
            why = "password work refused: " + std::to_string(share) + " hashes of " + who.address +
                  " are waiting or running already";
            return false;
        }
        ++share;
        ++m_queued;
        std::deque<Job>& queue = m_waiting[who.address];
        // Only an address with no waiting job is added, which keeps it in the rotation once.
        if (queue.empty()) m_turns.push_back(who.address);
        queue.push_back(Job{who.gone, std::move(work)});
    }
    m_ready.notify_one();
    return true;
}

// Work of peers that have gone would be dropped when its turn came; it must not hold
// places in the queue until then. Called with the lock held.
void Passwords::dropGone() {
    for (auto it = m_waiting.begin(); it != m_waiting.end();) {
        std::deque<Job>& queue = it->second;
        // remove_if() keeps the order of the jobs that stay. A job without a flag is kept.
        const auto kept = std::remove_if(queue.begin(), queue.end(), [](const Job& j) { return j.gone && *j.gone; });
        const std::size_t dropped = std::size_t(queue.end() - kept);
        queue.erase(kept, queue.end());
        m_queued -= dropped;
        if (dropped > 0) {
            const auto share = m_share.find(it->first);
            // Jobs still running remain in the share, so the entry goes only when none are left.
            share->second -= dropped;
            if (share->second == 0) m_share.erase(share);
        }
        if (queue.empty()) {
            // An address left in the rotation without a queue would make worker() use an entry
            // that is not there.
            std::erase(m_turns, it->first);
            it = m_waiting.erase(it);
        } else {
            ++it;
        }
    }
}

void Passwords::worker() {
    while (true) {
        Job job;
        std::string address;
        {
            std::unique_lock lock(m_mutex);
            m_ready.wait(lock, [this] { return m_stop || !m_turns.empty(); });
            if (m_stop) return;
            // Addresses take turns: one busy address cannot keep the others waiting.
            address = std::move(m_turns.front());
            m_turns.pop_front();
            // Always found, because an address in m_turns has waiting work. With three jobs from
            // one address and one from another, the order is first, second, first, first.
            auto queue = m_waiting.find(address);
            job = std::move(queue->second.front());
            queue->second.pop_front();
            --m_queued;
            if (queue->second.empty())
                m_waiting.erase(queue);
            else
                m_turns.push_back(address);
        }
        // The peer may have left while its job waited. The hash runs without the lock, so other
        // threads can go on.
        if (!job.gone || !job.gone->load()) job.work();
        std::lock_guard lock(m_mutex);
        const auto share = m_share.find(address);
        // The share is given back after the work, so a running hash still counts against its
        // address.
        if (--share->second == 0) m_share.erase(share);
    }
}

bool Passwords::hash(const Requester& who, std::string password, std::function<void(std::string)> done,
                     std::string& why) {
    return enqueue(
        who,
        [this, password = std::move(password), done = std::move(done)]() mutable {
            char out[crypto_pwhash_STRBYTES];
            // The result string carries its own random salt and cost settings. The call fails when
            // the memory can't be had, which gives the empty result.
            const bool ok = crypto_pwhash_str(out, password.data(), password.size(), m_ops, m_memory) == 0;
            sodium_memzero(password.data(), password.size());
            std::string result = ok ? std::string(out) : std::string();
            m_post([result = std::move(result), done = std::move(done)]() mutable { done(std::move(result)); });
        },
        why);
}

void Passwords::hash(std::string password, std::function<void(std::string)> done) {
    std::string why;
    // The empty requester has no `gone` flag, so the work can't be refused and `why` goes unread.
    hash(Requester{}, std::move(password), std::move(done), why);
}

bool Passwords::verify(const Requester& who, int64_t accountId, const std::string& storedHash, std::string password,
                       std::function<void(bool)> done, std::string& why) {
    const Digest d = digest(password);
    // A remembered digest decides alone, without the stored hash, and `done` runs before this
    // returns. After a password change the new one must therefore go through remember(). The
    // comparison takes the same time wherever the digests differ.
    if (const auto it = m_known.find(accountId); it != m_known.end()) {
        const bool same = sodium_memcmp(it->second.data(), d.data(), d.size()) == 0;
        sodium_memzero(password.data(), password.size());
        done(same);
        return true;
    }
    return enqueue(
        who,
        [this, accountId, d, storedHash, password = std::move(password), done = std::move(done)]() mutable {
            // Salt and cost are read from the stored string, so hashes made under other settings
            // still verify.
            const bool ok = crypto_pwhash_str_verify(storedHash.c_str(), password.data(), password.size()) == 0;
            sodium_memzero(password.data(), password.size());
            m_post([this, accountId, d, ok, done = std::move(done)] {
                // Only a correct password is remembered; keeping a wrong one would make the fast
                // path refuse the right one.
                if (ok) rememberDigest(accountId, d);
                done(ok);
            });
        },
        why);
}

// Workers change the count, hence the lock. Hashes already running are not included.
std::size_t Passwords::queued() {
    std::lock_guard lock(m_mutex);
    return m_queued;
}

}  // namespace server
