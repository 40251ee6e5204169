#pragma once
// The HTTP endpoints: the server addresses, the room packages, the match odds files and the
// connectivity check. It reads only files and the addresses the cluster keeps in memory,
// never the database.
//
// cpp-httplib accepts the connections and answers the requests, but a connection reaches
// its threads only once its request has arrived whole (HttpGate): a slow or silent client
// cannot hold a thread, and no head or body larger than the limits is ever kept. Every
// connection serves one request.
//
// Room packages are megabytes that a slow reader may take long to fetch; they have threads
// of their own, so that the small answers (addresses, odds, the connectivity check) never
// wait behind them.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "server/cluster.h"
#include "server/http_gate.h"

namespace server {

class Log;

struct HttpConfig {
    // The process the address endpoint names to a client (called on the HTTP threads).
    std::function<ClusterAddress()> address;
    std::string packagesDir;
    std::string oddsDir;
    HttpGateLimits limits;
    int packageThreads = 8;  // send room packages
};

class HttpServer {
public:
    HttpServer(HttpConfig config, Log& log);
    ~HttpServer();

    // Binds and listens; `port` 0 picks a free one, returned in `bound`.
    bool bind(const std::string& address, int port, int& bound, std::string& error);
    void start();
    void stop();
    // Open connections, from any thread.
    std::size_t openConnections() const { return m_gate.open(); }

private:
    class Listener;
    struct Pool {
        std::condition_variable ready;
        std::deque<HttpGate::Request> requests;
        std::vector<std::thread> threads;
    };
    void routes();
    void take(HttpGate::Request request);
    void work(Pool& pool);

    HttpConfig m_config;
    Log& m_log;
    HttpGate m_gate;
    std::unique_ptr<Listener> m_server;
    std::thread m_thread;
    std::atomic<bool> m_finished{false};

    std::mutex m_mutex;  // guards both pools
    Pool m_packages;
    Pool m_small;
    std::set<int> m_serving;  // descriptors being answered, shut down at stop
    bool m_stopping = false;
};

}  // namespace server
