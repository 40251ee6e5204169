#pragma once
// Which connections a listener lets in and which it closes to make room.
//
// Connections without a login (no login yet, or an HTTP request not yet whole) are at most
// so many per peer address and so many in total; when those are all taken, a newcomer is
// let in and the one of them that has been quiet longest makes room, so that a flood of
// idle connections cannot keep a good client out.
//
// Logged-in connections count apart: at most so many per address (halls with many players
// behind one address raise it), and no more in total than the descriptors left once the
// room for the others is set aside. A login beyond either closes the logged-in connection
// quiet longest (of that address, or of all), so that connections held open by one account
// cannot take the descriptors a new player needs. A login again on a connection that has
// logged in already is not a new one.
//
// Connections are named by an id of the caller's choosing. One thread only.

#include <cstddef>
#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace server {

class Admission {
public:
    struct Limits {
        std::size_t perAddress = 64;
        std::size_t unproven = 1024;
        std::size_t loggedInPerAddress = 16;
    };
    explicit Admission(Limits limits) : m_limits(limits) {}

    // Registers connection `id` from `address` as unproven. False, registering nothing, when
    // the address already has its limit of connections without a login. When the unproven
    // ones are at their limit, `evict` names the quietest of them: the caller closes it and
    // forgets it.
    bool admit(uint64_t id, const std::string& address, std::optional<uint64_t>& evict);
    // The connection did something: it becomes the last to be evicted.
    void touch(uint64_t id);
    // The connection has logged in; at most `room` logged-in connections may be open in
    // total. Returns the logged-in connections the caller must close to make room (never
    // `id` itself).
    std::vector<uint64_t> prove(uint64_t id, std::size_t room = SIZE_MAX);
    // The connection is gone.
    void forget(uint64_t id);

    std::size_t unproven() const { return m_quiet.size(); }
    std::size_t loggedIn() const { return m_players.size(); }
    std::size_t openFrom(const std::string& address) const;

private:
    struct Entry {
        std::string address;
        bool proven = false;
        std::list<uint64_t>::iterator place;  // in m_quiet or m_players
    };
    void release(std::unordered_map<std::string, std::size_t>& counts, const std::string& address);

    Limits m_limits;
    std::unordered_map<uint64_t, Entry> m_entries;
    std::unordered_map<std::string, std::size_t> m_perAddress;  // without a login
    std::unordered_map<std::string, std::size_t> m_loggedInPerAddress;
    std::list<uint64_t> m_quiet;    // unproven connections, quietest first
    std::list<uint64_t> m_players;  // logged-in connections, quietest first
};

}  // namespace server
