#include "server/passwords.h"

#include <asio/post.hpp>
#include <asio/thread_pool.hpp>
#include <sodium.h>

#include <cstdlib>

namespace server {
namespace {

constexpr std::size_t kMaxRemembered = 200000;

std::string randomText(std::size_t n, std::string_view alphabet) {
    std::string s(n, ' ');
    for (auto& c : s) c = alphabet[randombytes_uniform(static_cast<uint32_t>(alphabet.size()))];
    return s;
}

}  // namespace

Passwords::Passwords(unsigned long long ops, std::size_t memory, int threads, Post post)
    : m_ops(ops), m_memory(memory), m_post(std::move(post)) {
    if (sodium_init() < 0) std::abort();  // no safe randomness: nothing can run
    if (threads > 0) m_pool = std::make_unique<asio::thread_pool>(static_cast<std::size_t>(threads));
    crypto_generichash_keygen(m_key.data());
}

Passwords::~Passwords() {
    if (m_pool) m_pool->join();
}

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

void Passwords::remember(int64_t accountId, const std::string& password) {
    rememberDigest(accountId, digest(password));
}

void Passwords::rememberDigest(int64_t accountId, const Digest& d) {
    if (m_known.size() >= kMaxRemembered) m_known.clear();
    m_known[accountId] = d;
}

void Passwords::run(std::function<void()> work) {
    if (m_pool)
        asio::post(*m_pool, std::move(work));
    else
        work();
}

void Passwords::hash(std::string password, std::function<void(std::string)> done) {
    run([this, password = std::move(password), done = std::move(done)]() mutable {
        char out[crypto_pwhash_STRBYTES];
        const bool ok = crypto_pwhash_str(out, password.data(), password.size(), m_ops, m_memory) == 0;
        sodium_memzero(password.data(), password.size());
        std::string result = ok ? std::string(out) : std::string();
        m_post([result = std::move(result), done = std::move(done)]() mutable { done(std::move(result)); });
    });
}

void Passwords::verify(int64_t accountId, const std::string& storedHash, std::string password,
                       std::function<void(bool)> done) {
    const Digest d = digest(password);
    if (const auto it = m_known.find(accountId); it != m_known.end()) {
        const bool same = sodium_memcmp(it->second.data(), d.data(), d.size()) == 0;
        sodium_memzero(password.data(), password.size());
        done(same);
        return;
    }
    run([this, accountId, d, storedHash, password = std::move(password), done = std::move(done)]() mutable {
        const bool ok = crypto_pwhash_str_verify(storedHash.c_str(), password.data(), password.size()) == 0;
        sodium_memzero(password.data(), password.size());
        m_post([this, accountId, d, ok, done = std::move(done)] {
            if (ok) rememberDigest(accountId, d);
            done(ok);
        });
    });
}

}  // namespace server
