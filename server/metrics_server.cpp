/*
 * Serves metrics, a dashboard and an account release command over HTTP from a thread of its own. A
 * guard that runs before routing checks the bearer token and the per-address backoff, so the
 * handlers behind it do no token check themselves. The metrics handlers render the board's latest
 * state, while a release goes through the callback in the configuration. The constructor installs
 * the routes; after that bind must succeed before start, and stop ends the accept loop and joins
 * the thread.
 */
#include "server/metrics_server.h"

#include <httplib.h>
#include <sodium.h>

#include <cctype>
#include <chrono>

#include "server/log.h"

namespace server {
namespace {

constexpr std::size_t kMaxBody = 1024;
constexpr std::size_t kMaxName = 64;

// An empty configured token matches nothing, so leaving one unset closes the paths that need it.
// The sizes are compared first because sodium_memcmp reads the same number of bytes from both
// sides; its running time does not tell where the first difference is.
bool sameToken(const std::string& given, const std::string& token) {
    return !token.empty() && given.size() == token.size() &&
           sodium_memcmp(given.data(), token.data(), token.size()) == 0;
}

// The token of "Authorization: Bearer TOKEN"; empty when there is none.
std::string bearer(const httplib::Request& req) {
    const std::string h = req.get_header_value("Authorization");
    static constexpr std::string_view kScheme = "Bearer ";
    // The scheme is matched with its exact case, and a header that holds the scheme but no token
    // counts as having none.
    if (h.size() <= kScheme.size() || h.compare(0, kScheme.size(), kScheme) != 0) return {};
    return h.substr(kScheme.size());
}

bool accountName(const std::string& s) {
    if (s.empty() || s.size() > kMaxName) return false;
    for (unsigned char c : s)
        if (!std::isalnum(c) && c != '_' && c != '-') return false;
    return true;
}

void plain(httplib::Response& res, int status, const std::string& text) {
    res.status = status;
    res.set_content(text + "\n", "text/plain; charset=utf-8");
}

}  // namespace

// The backoff settings are read from m_config because the parameter has been moved from by then;
// m_config must therefore be declared before m_backoff. The log must outlive this object, as the
// handlers write to it.
MetricsServer::MetricsServer(MetricsConfig config, const MetricsBoard& board, Log& log)
    : m_config(std::move(config)),
      m_board(board),
      m_log(log),
      m_backoff(m_config.backoff),
      m_server(std::make_unique<httplib::Server>()) {
    routes();
}

MetricsServer::~MetricsServer() {
    stop();
}

void MetricsServer::routes() {
    httplib::Server& s = *m_server;
    s.set_keep_alive_max_count(1);  // one request per connection
    s.set_read_timeout(5, 0);
    s.set_write_timeout(5, 0);
    s.set_payload_max_length(kMaxBody);
    s.set_default_headers({{"Cache-Control", "no-store"},
                           {"X-Content-Type-Options", "nosniff"},
                           {"X-Frame-Options", "DENY"},
                           {"Referrer-Policy", "no-referrer"}});

    // The guard: every path but the page needs its token.
    s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        // The page and its script are built without the board, so they can be open; the figures
        // come from /dashboard.json, which needs the token. Other methods on these two paths still
        // go through the token check.
        if (req.method == "GET" && (req.path == "/dashboard" || req.path == "/dashboard.js"))
            return httplib::Server::HandlerResponse::Unhandled;
        const std::string label = "metrics " + req.remote_addr + ":" + std::to_string(req.remote_port);
        const auto now = TokenBackoff::Clock::now();
        int retry = 0;
        // This comes before the token is looked at, so an address that has to wait is refused even
        // with the right token.
        if (m_backoff.waiting(req.remote_addr, now, retry)) {
            res.set_header("Retry-After", std::to_string(retry));
            plain(res, 429, "too many wrong tokens from this address; try again later");
            return httplib::Server::HandlerResponse::Handled;
        }
        const std::string given = bearer(req);
        // Unknown paths fall under the metrics token, so a caller without it gets 401 and not a
        // 404 that would tell which paths exist.
        const std::string& wanted = req.path == "/release" ? m_config.adminToken : m_config.metricsToken;
        if (sameToken(given, wanted)) {
            m_backoff.right(req.remote_addr);
            return httplib::Server::HandlerResponse::Unhandled;
        }
        res.set_header("WWW-Authenticate", "Bearer");
        plain(res, 401, "a token is needed: Authorization: Bearer TOKEN");
        // A request without any token guesses nothing (a browser asks for its icon so).
        if (!given.empty()) {
            m_backoff.wrong(req.remote_addr, now);
            m_log.line("%s %s %s answered 401: wrong token", label.c_str(), req.method.c_str(),
                       printable(req.path, 120).c_str());
        }
        return httplib::Server::HandlerResponse::Handled;
    });

    s.Get("/metrics", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(prometheusText(*m_board.latest()), "text/plain; version=0.0.4; charset=utf-8");
    });
    s.Get("/dashboard.json", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(dashboardJson(*m_board.latest()), "application/json");
    });
    s.Get("/dashboard", [](const httplib::Request&, httplib::Response& res) {
        // Its own script and style only, and requests to this listener only.
        res.set_header("Content-Security-Policy",
                       "default-src 'none'; script-src 'self'; style-src 'unsafe-inline'; connect-src 'self'; "
                       "base-uri 'none'; form-action 'none'; frame-ancestors 'none'");
        res.set_content(dashboardPage(), "text/html; charset=utf-8");
    });
    s.Get("/dashboard.js", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(dashboardScript(), "text/javascript; charset=utf-8");
    });
    s.Post("/release", [this](const httplib::Request& req, httplib::Response& res) {
        std::string name = req.body;
        while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.pop_back();
        // Trailing white space is stripped first, so a body of "alice" and a newline passes. The
        // check also keeps spaces and line breaks out of the log line below, where the name is
        // printed unescaped.
        if (!accountName(name)) return plain(res, 400, "error: expected an account name");
        const std::string answer = m_config.release(name);
        m_log.line("metrics %s:%d release %s -> %s", req.remote_addr.c_str(), req.remote_port, name.c_str(),
                   printable(answer, 200).c_str());
        // The callback's text decides the status by its prefix: an answer starting with "ok" gives
        // 200, anything else 409.
        plain(res, answer.rfind("ok", 0) == 0 ? 200 : 409, answer);
    });
    s.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        // The guard has already logged a wrong token, and a line for each 429 would let a waiting
        // address fill the log.
        if (res.status >= 400 && res.status != 401 && res.status != 429)
            m_log.line("metrics %s:%d %s %s answered %d", req.remote_addr.c_str(), req.remote_port, req.method.c_str(),
                       printable(req.path, 120).c_str(), res.status);
    });
}

bool MetricsServer::bind(const std::string& address, int port, int& bound, std::string& error) {
    // Port 0 lets the system choose, and the chosen port is returned in `bound`. Both ways of
    // binding report failure as a value that is not positive, so one test covers them.
    bound = port == 0 ? m_server->bind_to_any_port(address) : (m_server->bind_to_port(address, port) ? port : -1);
    if (bound <= 0) {
        error = "cannot listen for metrics on " + address + ":" + std::to_string(port);
        return false;
    }
    return true;
}

void MetricsServer::start() {
    m_finished = false;
    // listen_after_bind blocks until the server stops or fails; m_finished tells start and stop
    // that it has returned, so neither waits for a loop that is already over.
    m_thread = std::thread([this] {
        m_server->listen_after_bind();
        m_finished = true;
    });
    // As with the players' listener: a stop before the accept loop runs would go unseen.
    for (int i = 0; i < 5000 && !m_server->is_running() && !m_finished; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void MetricsServer::stop() {
    // Without a running thread there is nothing to do, so the destructor may call this after an
    // explicit stop or when start never ran.
    if (!m_thread.joinable()) return;
    // A stop request sent before the accept loop runs has no effect, so it is repeated until the
    // thread reports that the loop has ended.
    while (!m_finished) {
        m_server->stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    m_thread.join();
}

}  // namespace server
