#pragma once
// The operator's HTTP listener, apart from the players' one: Prometheus metrics, the
// dashboard page and its figures, and the release of a held account from the page.
//
// Every request but the page itself carries a token as "Authorization: Bearer TOKEN": the
// read-only metrics token for /metrics and /dashboard.json, the admin token for
// /release. A missing or wrong token is answered 401 and shows nothing; after a wrong one
// its address waits (TokenBackoff) and is answered 429 meanwhile. The page and its script
// hold no figures and need no token: a page navigation cannot carry a header, so it takes the token from its URL
// fragment, which the browser never sends, and sends it with its own requests.
//
// Handlers run on the listener's threads and read only the published snapshot; a release
// is handed to the event loop (`release`), which owns the store.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "server/metrics_snapshot.h"
#include "server/token_backoff.h"

namespace httplib {
class Server;
}

namespace server {

class Log;

struct MetricsConfig {
    std::string metricsToken;
    std::string adminToken;
    // Releases a held account on the event loop and returns the admin command's answer.
    std::function<std::string(const std::string& name)> release;
    TokenBackoff::Limits backoff;
};

class MetricsServer {
public:
    MetricsServer(MetricsConfig config, const MetricsBoard& board, Log& log);
    ~MetricsServer();
    MetricsServer(const MetricsServer&) = delete;
    MetricsServer& operator=(const MetricsServer&) = delete;

    // Binds and listens; `port` 0 picks a free one, returned in `bound`.
    bool bind(const std::string& address, int port, int& bound, std::string& error);
    void start();
    void stop();

private:
    void routes();

    MetricsConfig m_config;
    const MetricsBoard& m_board;
    Log& m_log;
    TokenBackoff m_backoff;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    std::atomic<bool> m_finished{false};
};

// The dashboard page (HTML with its style) and its script: no outside resource.
const std::string& dashboardPage();
const std::string& dashboardScript();

}  // namespace server
