#pragma once
// Which connections a listener lets in: at most so many open connections per peer address,
// and at most so many that have not yet proved themselves (no login yet, or an HTTP request
// not yet whole). When those are all taken, a newcomer is let in and the one of them that
// has been quiet longest makes room, so that a flood of idle connections cannot keep a
// good client out and can never use up the process's descriptors.
//
// Connections are named by an id of the caller's choosing. One thread only.

#include <cstddef>
#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>

namespace server {

class Admission {
public:
    struct Limits {
        std::size_t perAddress = 64;
        std::size_t unproven = 1024;
    };
    explicit Admission(Limits limits) : m_limits(limits) {}

    // Registers connection `id` from `address` as unproven. False, registering nothing, when
    // the address already has its limit of open connections. When the unproven ones are at
    // their limit, `evict` names the quietest of them: the caller closes it and forgets it.
    bool admit(uint64_t id, const std::string& address, std::optional<uint64_t>& evict);
    // The connection did something: it becomes the last to be evicted.
    void touch(uint64_t id);
    // The connection has proved itself (logged in): it is never evicted.
    void prove(uint64_t id);
    // The connection is gone.
    void forget(uint64_t id);

    std::size_t unproven() const { return m_quiet.size(); }
    std::size_t openFrom(const std::string& address) const;

private:
    struct Entry {
        std::string address;
        std::optional<std::list<uint64_t>::iterator> quiet;  // place among the unproven
    };

    Limits m_limits;
    std::unordered_map<uint64_t, Entry> m_entries;
    std::unordered_map<std::string, std::size_t> m_perAddress;
    std::list<uint64_t> m_quiet;  // unproven connections, quietest first
};

}  // namespace server
