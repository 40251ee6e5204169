#pragma once
// What every session shares: settings, storage, passwords, the log, the game registry, the
// cluster, and the sources of time and chance (injected so that tests control them).

#include <cstdint>
#include <functional>

namespace server {

class Cluster;
class GameRegistry;
struct Counters;
class Log;
class Passwords;
class Store;
struct Settings;

struct Services {
    const Settings& settings;
    Store& store;
    Passwords& passwords;
    Log& log;
    GameRegistry& games;
    Cluster& cluster;  // which process plays each account's game session
    Counters& counters;  // event-loop thread only
    std::function<int64_t()> now;             // seconds since the epoch
    std::function<uint32_t(uint32_t)> below;  // a uniform random number in [0, n)
};

}  // namespace server
