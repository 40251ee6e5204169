/*
 * Runs the hall, game and admin listeners on one event loop, from opening the store to the last
 * commit. start() builds the parts in the order they depend on each other, accept() turns sockets
 * into sessions under the admission limits, and a sweep each second closes idle connections and
 * publishes a snapshot for the metrics. Hashing threads, the cluster and the metrics page hand
 * their work to the loop with asio::post, so connections and counters are not touched from several
 * threads. run() follows a successful start() and returns once stop() has closed the listeners and
 * connections.
 */
#include "server/server.h"

#include <asio/post.hpp>
#include <sodium.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <future>

#include "server/admin.h"
#include "server/cluster.h"
#include "server/connection.h"
#include "server/game_registry.h"
#include "server/game_session.h"
#include "server/hall_session.h"
#include "server/http_server.h"
#include "server/log.h"
#include "server/metrics_server.h"
#include "server/odds_files.h"
#include "server/passwords.h"
#include "server/pg_cluster.h"
#include "server/protocol.h"
#include "server/random_draw.h"
#include "server/services.h"
#include "server/store.h"

namespace server {
namespace {

constexpr int64_t kKeepDealerSeconds = 3600;
// Held accounts the dashboard lists by name (the count covers them all).
constexpr std::size_t kListedHolds = 200;
// How long the page's release waits for the event loop.
constexpr auto kReleaseWait = std::chrono::seconds(5);
// Descriptors kept beyond the counted ones: the admin line, a checkpoint, the odd file.
constexpr std::size_t kSpareDescriptors = 32;

// A file that cannot be examined counts as 0 bytes, as when the store is a shared database and the
// data directory holds no database file.
int64_t fileBytes(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 ? int64_t(st.st_size) : 0;
}

// Counts the entries of /proc/self/fd, among them the descriptor that the listing itself opens.
// Where that directory cannot be read, 64 stands in, so the sum in loggedInRoom() still has
// something to subtract.
std::size_t openDescriptors() {
    std::error_code ec;
    std::size_t n = 0;
    for (std::filesystem::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end; it.increment(ec)) ++n;
    return ec || n == 0 ? 64 : n;
}

// Every connection needs a descriptor: take all the process may have.
void raiseDescriptorLimit() {
    // A process may raise its soft limit up to the hard one without privileges. The result is not
    // needed here: loggedInRoom() asks for the limit again and works with whatever holds.
    rlimit lim{};
    if (getrlimit(RLIMIT_NOFILE, &lim) == 0 && lim.rlim_cur < lim.rlim_max) {
        lim.rlim_cur = lim.rlim_max;
        setrlimit(RLIMIT_NOFILE, &lim);
    }
}

// Each step runs only while `ec` is clear, so the first failure is the one reported. Port 0 lets
// the system choose, and start() reads the real port back from the acceptor.
bool listen(asio::ip::tcp::acceptor& a, const std::string& address, int port, const char* what, std::string& error) {
    asio::error_code ec;
    const asio::ip::tcp::endpoint ep(asio::ip::make_address(address, ec), static_cast<unsigned short>(port));
    if (!ec) a.open(ep.protocol(), ec);
    // Has to be set before the bind; it lets a restarted server take its port again while old
    // connections still linger in the system.
    if (!ec) a.set_option(asio::ip::tcp::acceptor::reuse_address(true), ec);
    if (!ec) a.bind(ep, ec);
    if (!ec) a.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        error = std::string("cannot listen for ") + what + " on " + address + ":" + std::to_string(port) + ": " +
                ec.message();
        return false;
    }
    return true;
}

}  // namespace

// The frame rules and admission limits read the member m_settings, because the argument has been
// moved from; m_settings therefore has to be initialised before them. The signals are registered
// here already, and asio keeps one that arrives during start() until the wait is set up there.
Server::Server(Options options, Settings settings, Log& log)
    : m_options(std::move(options)),
      m_settings(std::move(settings)),
      m_log(log),
      m_hallRules(hallRules(static_cast<uint32_t>(m_settings.maxFrame))),
      m_gameRules(gameRules(static_cast<uint32_t>(m_settings.maxFrame))),
      m_signals(m_io, SIGTERM, SIGINT),
      m_sweepTimer(m_io),
      m_hall(m_io),
      m_game(m_io),
      m_admin(m_io),
      m_admission({std::size_t(m_settings.connectionsPerAddress), std::size_t(m_settings.unauthenticatedConnections),
                   std::size_t(m_settings.loggedInPerAddress)}) {}

// The two HTTP servers stop first, because their callbacks reach the admin commands and the
// cluster. After a failed start() some parts were never made, hence the checks.
Server::~Server() {
    if (m_metrics) m_metrics->stop();
    if (m_http) m_http->stop();
    m_connections.clear();
    m_passwords.reset();  // joins the hashing threads before the event loop goes
}

// Whatever can fail comes before the first accept, so no player meets a server that is half built.
// On false, `error` holds the reason, and what was already opened is left to the destructor.
bool Server::start(std::string& error) {
    raiseDescriptorLimit();
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::exists(m_options.data, ec)) {
        // A directory the server makes is its own: accounts and the admin token live there.
        fs::create_directories(m_options.data, ec);
        if (ec) {
            error = "cannot create data directory " + m_options.data + ": " + ec.message();
            return false;
        }
        fs::permissions(m_options.data, fs::perms::owner_all, fs::perm_options::replace, ec);
    }

    const std::string location = storeLocation(m_options, m_settings.store);
    // A database named by --store is one that exists, a restored copy for one: a mistyped
    // name must not start an empty server.
    if (!m_options.store.empty() && !isStoreUrl(location) && !fs::is_regular_file(location, ec)) {
        error = "no such database file " + location;
        return false;
    }
    m_store = Store::open(location, m_settings.syncFull, error,
                          [this](const std::string& what) { m_log.line("storage error: %s", what.c_str()); });
    if (!m_store) return false;
    // A commit is queued on the loop, not run at once, so work already waiting there comes before
    // it and can share the same batch.
    m_store->setScheduler([this](std::function<void()> commit) { asio::post(m_io, std::move(commit)); });

    std::string token, metricsToken;
    if (!loadOrCreateToken((fs::path(m_options.data) / "admin.token").string(), token, error) ||
        !loadOrCreateToken((fs::path(m_options.data) / "metrics.token").string(), metricsToken, error))
        return false;
    const std::string oddsDir = (fs::path(m_options.data) / "odds").string();
    if (!ensureOddsFiles(oddsDir, m_settings, error)) return false;

    // The admin line listens on the loopback address whatever the bind option says, so operator
    // commands come from this machine.
    if (!listen(m_hall, m_options.bind, m_options.hallPort, "hall", error) ||
        !listen(m_game, m_options.bind, m_options.gamePort, "game", error) ||
        !listen(m_admin, "127.0.0.1", m_options.adminPort, "admin", error))
        return false;
    // The configured ports may be 0, so the real ones are taken from the bound sockets. The
    // cluster address, the log and the admin.port file need them, which is why the listeners come
    // first.
    const int hallPort = m_hall.local_endpoint().port();
    const int gamePort = m_game.local_endpoint().port();
    const int adminPort = m_admin.local_endpoint().port();

    // Processes on one shared database agree there on who plays each account; one process
    // on its own file needs nobody's agreement.
    const ClusterAddress self{m_options.advertise, hallPort, gamePort};
    if (isStoreUrl(location)) {
        PgCluster::Config config;
        config.self = self;
        config.listed = m_settings.clusterAddresses;
        config.leaseSeconds = m_settings.clusterLeaseSeconds;
        // Work posted here waits until run() starts the loop, and by then start() has made the
        // game registry that `lost` asks.
        config.post = [this](std::function<void()> f) { asio::post(m_io, std::move(f)); };
        config.lost = [this](int64_t account) {
            if (const auto session = m_games->online(account))
                session->closeFor("its game lease went to another server process while this one could not renew it");
        };
        config.warn = [this](const std::string& what) { m_log.line("%s", what.c_str()); };
        m_cluster = PgCluster::open(location, std::move(config), error);
        if (!m_cluster) return false;
    } else {
        m_cluster = std::make_unique<SoloCluster>(self, m_settings.clusterAddresses);
    }

    m_passwords = std::make_unique<Passwords>(
        m_settings.passwordOps, m_settings.passwordMemory, m_settings.hashThreads,
        [this](std::function<void()> f) { asio::post(m_io, std::move(f)); },
        Passwords::Limits{std::size_t(m_settings.passwordQueue), std::size_t(m_settings.passwordPerAddress)});
    // The generator is held by a shared pointer so that copies of this function go on through one
    // block of numbers; a copied RandomDraw would repeat what was left in its block. The draws lie
    // in 0..9999.
    m_games = std::make_unique<GameRegistry>(
        [draw = std::make_shared<RandomDraw>(10000)] { return static_cast<int>((*draw)()); });
    // Made from the dereferenced store, password checker, registry and cluster, so it has to
    // follow all four. The sessions and the admin commands receive this one object.
    m_services.reset(new Services{m_settings, *m_store, *m_passwords, m_log, *m_games, *m_cluster, m_counters,
                                  [] { return static_cast<int64_t>(std::time(nullptr)); },
                                  [](uint32_t n) { return n <= 1 ? 0u : randombytes_uniform(n); }});
    m_adminCommands = std::make_unique<Admin>(*m_services, token, [this] { return status(); });

    HttpGateLimits limits;
    limits.perAddress = std::size_t(m_settings.connectionsPerAddress);
    limits.connections = std::size_t(m_settings.httpConnections);
    limits.timeout = std::chrono::seconds(m_settings.httpRequestTimeout);
    // The callback keeps a plain pointer to the cluster, so the HTTP server must be stopped before
    // the cluster goes; the destructor does that.
    m_http = std::make_unique<HttpServer>(
        HttpConfig{[cluster = m_cluster.get()] { return cluster->pick(); }, m_options.packages, oddsDir, limits,
                   m_settings.httpThreads},
        m_log);
    int httpPort = 0;
    if (!m_http->bind(m_options.bind, m_options.httpPort, httpPort, error)) return false;

    MetricsConfig metrics;
    metrics.metricsToken = metricsToken;
    metrics.adminToken = token;
    metrics.release = [this](const std::string& name) { return releaseFromPage(name); };
    m_metrics = std::make_unique<MetricsServer>(std::move(metrics), m_board, m_log);
    int metricsPort = 0;
    if (!m_metrics->bind(m_settings.metricsBind, m_options.metricsPort, metricsPort, error)) return false;
    // Compared after both binds, when the real ports are known. The same number on two different
    // addresses is allowed.
    if (metricsPort == httpPort && m_settings.metricsBind == m_options.bind) {
        error = "the metrics port must not be the players' HTTP port";
        return false;
    }

    std::ofstream portFile((fs::path(m_options.data) / "admin.port").string(), std::ios::trunc);
    if (!(portFile << adminPort << "\n")) {
        error = "cannot write " + (fs::path(m_options.data) / "admin.port").string();
        return false;
    }
    // Closed, and with that flushed, before the log announces the ports: whoever waits for the
    // listening lines finds the file written.
    portFile.close();

    m_log.raw("listening hall " + m_options.bind + ":" + std::to_string(hallPort));
    m_log.raw("listening game " + m_options.bind + ":" + std::to_string(gamePort));
    m_log.raw("listening http " + m_options.bind + ":" + std::to_string(httpPort));
    m_log.raw("listening metrics " + m_settings.metricsBind + ":" + std::to_string(metricsPort));
    m_log.raw("listening admin 127.0.0.1:" + std::to_string(adminPort));
    // Done before the metrics server starts, so its first request already finds a snapshot.
    publish();
    m_http->start();
    m_metrics->start();
    // Counted with the listeners open and before the first player is accepted, so the number
    // covers the server's own descriptors and loggedInRoom() can subtract it.
    m_baseDescriptors = openDescriptors();

    accept(m_hall, Protocol::Hall);
    accept(m_game, Protocol::Game);
    acceptAdmin();
    m_signals.async_wait([this](asio::error_code ec, int sig) {
        if (!ec) {
            m_log.line("signal %d: shutting down", sig);
            stop();
        }
    });
    sweep();
    return true;
}

// One accept is pending per listener, and its handler must ask for the next on each way out: after
// a delay on an error, at once after a refusal or a new connection. A path that forgot it would
// silence the port for good. Just the shutdown ends the chain.
void Server::accept(asio::ip::tcp::acceptor& acceptor, Protocol protocol) {
    acceptor.async_accept([this, &acceptor, protocol](asio::error_code ec, asio::ip::tcp::socket socket) {
        // Closing the acceptor in stop() completes this handler with an error, which must be
        // neither logged nor tried again.
        if (m_stopping) return;
        if (ec) {
            // Out of descriptors or a reset before accept: report it and try again shortly.
            m_log.line("%s accept error: %s", protocol == Protocol::Hall ? "hall" : "game", ec.message().c_str());
            auto retry = std::make_shared<asio::steady_timer>(m_io, std::chrono::milliseconds(100));
            // The handler holds the timer itself; without that share the timer would be destroyed
            // at the end of this block and its wait cancelled.
            retry->async_wait([this, &acceptor, protocol, retry](asio::error_code) {
                if (!m_stopping) accept(acceptor, protocol);
            });
            return;
        }
        // The object's address is its key in the admission lists and, turned back into a pointer,
        // in m_connections. `gone` clears both, so a later connection at the same address does not
        // inherit an old entry.
        auto id = [](Connection* c) { return reinterpret_cast<uintptr_t>(c); };
        Connection::Events events{
            .active = [this, id](Connection* c) { m_admission.touch(id(c)); },
            .loggedIn =
                [this, id](Connection* c) {
                    // Players cannot take the descriptors a new player needs to log in: the
                    // quietest of them makes room.
                    for (uint64_t victim : m_admission.prove(id(c), loggedInRoom())) {
                        const auto it = m_connections.find(reinterpret_cast<Connection*>(victim));
                        if (it == m_connections.end()) continue;
                        // A share of its own, because close() can lead to `gone`, which erases the
                        // map entry while the connection is still in use here.
                        const auto keep = it->second;
                        // The victim's address tells which limit was met: the same address as the
                        // newcomer means the cap per address, another one means descriptors are
                        // short.
                        const bool sameAddress = keep->address() == c->address();
                        m_counters.evicted(sameAddress ? Eviction::AddressCap : Eviction::Descriptors);
                        keep->close(sameAddress
                                        ? "quiet longest of " + std::to_string(m_settings.loggedInPerAddress) +
                                              " logged-in connections from " + c->address() + ", to make room"
                                        : "quiet longest of the logged-in connections, to keep descriptors for "
                                          "new logins");
                    }
                },
            .gone =
                [this, id](Connection* c) {
                    m_admission.forget(id(c));
                    m_connections.erase(c);
                },
        };
        auto c = std::make_shared<Connection>(std::move(socket), protocol == Protocol::Hall ? "hall" : "game",
                                              protocol == Protocol::Hall ? m_hallRules : m_gameRules,
                                              static_cast<std::size_t>(m_settings.maxOutput), *m_store, m_log,
                                              std::move(events));
        std::optional<uint64_t> evict;
        if (!m_admission.admit(id(c.get()), c->address(), evict)) {
            // Closed before it starts: the socket goes with the connection object.
            m_log.line("%s refused: more than %d connections from %s", c->label().c_str(),
                       m_settings.connectionsPerAddress, c->address().c_str());
            accept(acceptor, protocol);
            return;
        }
        if (evict) {
            // The quietest of those that have not logged in makes room, so that idle
            // connections cannot keep out the ones that come to play.
            const auto victim = m_connections.find(reinterpret_cast<Connection*>(*evict));
            if (victim != m_connections.end()) {
                m_counters.evicted(Eviction::Unauthenticated);
                victim->second->close("quiet longest of " + std::to_string(m_settings.unauthenticatedConnections) +
                                      " connections without a login, to make room");
            }
        }
        // Entered in the map before it starts, so that events raised from then on find it there.
        m_connections.emplace(c.get(), c);
        // The session is made by a function because it needs the Peer, which the connection passes
        // in.
        if (protocol == Protocol::Hall)
            c->start([this](Peer& p) { return std::make_shared<HallSession>(*m_services, p); });
        else
            c->start([this](Peer& p) { return std::make_shared<GameSession>(*m_services, p); });
        accept(acceptor, protocol);
    });
}

void Server::acceptAdmin() {
    m_admin.async_accept([this](asio::error_code ec, asio::ip::tcp::socket socket) {
        if (m_stopping) return;
        if (!ec) {
            auto c = std::make_shared<AdminConnection>(std::move(socket), *m_adminCommands, m_log);
            // The list holds weak references, just so that stop() can reach open admin lines.
            // Ended ones are dropped whenever a new one comes, which keeps the list from growing.
            std::erase_if(m_adminConnections, [](const auto& w) { return w.expired(); });
            m_adminConnections.push_back(c);
            c->start();
        }
        acceptAdmin();
    });
}

void Server::sweep() {
    const auto now = Connection::Clock::now();
    const auto idle = std::chrono::seconds(m_settings.idleTimeout);
    // The stale connections are gathered first and closed afterwards, since close() can remove
    // entries from m_connections and would upset a loop over it.
    std::vector<std::shared_ptr<Connection>> stale;
    for (const auto& [raw, c] : m_connections)
        if (now - c->lastActivity() > idle) stale.push_back(c);
    for (const auto& c : stale) c->close("idle for more than " + std::to_string(m_settings.idleTimeout) + " s");
    m_games->forget(m_services->now(), kKeepDealerSeconds);
    publish();

    // The next sweep is timed from the end of this one, so two never overlap and a slow one just
    // delays the next.
    m_sweepTimer.expires_after(std::chrono::seconds(1));
    m_sweepTimer.async_wait([this](asio::error_code ec) {
        if (!ec && !m_stopping) sweep();
    });
}

// Fills a new snapshot each time and hands it to the board once complete, so a reader never meets
// one half written. It reads the connections and counters directly and so belongs on the event
// loop, or in start() before the loop runs.
void Server::publish() {
    auto s = std::make_shared<MetricsSnapshot>();
    s->at = m_services->now();
    s->counters = m_counters;
    for (int slot = 0; slot < kRoomSlots; ++slot) s->water[std::size_t(slot)] = m_settings.waterFor(slotRoom(slot));
    // A connection's label begins with the "hall" or "game" it was constructed with; rfind at
    // position 0 tests just that beginning.
    for (const auto& [raw, c] : m_connections) (c->label().rfind("hall", 0) == 0 ? s->hallConnections : s->gameConnections)++;
    s->unauthenticatedConnections = int64_t(m_admission.unproven());
    s->httpConnections = m_http ? int64_t(m_http->openConnections()) : 0;
    s->passwordQueue = int64_t(m_passwords->queued());
    m_cluster->reportConnections(int64_t(m_connections.size()));
    const std::string db = (std::filesystem::path(m_options.data) / "reefshot.db").string();
    s->databaseBytes = fileBytes(db);
    s->walBytes = fileBytes(db + "-wal");
    // Only what is committed: the minutes of an open batch join at its commit.
    s->minutes = m_store->recentMinutes(s->at / 60 - 60);
    // Told once when it starts failing, not every second while it does.
    const bool listed = m_store->heldAccounts(kListedHolds, s->held, s->heldCount);
    if (!listed && !m_listingFailed)
        m_log.line("storage error: cannot list held accounts: %s", m_store->lastError().c_str());
    // Remembers the outcome, so a success after a failure lets the next failure be logged again.
    m_listingFailed = !listed;
    s->storageErrors = m_store->errorCount();
    s->logLinesDropped = int64_t(m_log.droppedLines());
    m_board.publish(std::move(s));
}

// Called from outside the event loop, which it must not block: it posts the command there and
// waits for the answer. The promise is shared with the posted work because that may run after this
// method has given up and returned.
std::string Server::releaseFromPage(const std::string& name) {
    auto answer = std::make_shared<std::promise<std::string>>();
    auto future = answer->get_future();
    asio::post(m_io, [this, answer, name] {
        bool authed = true;  // the listener has checked the admin token
        answer->set_value(m_adminCommands->execute("release " + name, authed));
        // Renews the snapshot now, so the page need not wait up to a second for the next sweep to
        // show the change.
        publish();
    });
    // Running out of time does not withdraw the command: it is still queued and runs when the loop
    // gets to it.
    if (future.wait_for(kReleaseWait) != std::future_status::ready) return "error: the server did not answer in time";
    try {
        return future.get();
    } catch (const std::future_error&) {
        return "error: the server is shutting down";  // the loop ended before it got there
    }
}

// Descriptors the logged-in connections may hold: the process's limit less those open once
// it was listening, the room of the connections without a login and of HTTP (new logins
// come through there; at most half of what is left), and a few spare.
std::size_t Server::loggedInRoom() const {
    rlimit lim{};
    if (getrlimit(RLIMIT_NOFILE, &lim) != 0 || lim.rlim_cur == RLIM_INFINITY) return SIZE_MAX;
    const std::size_t fixed = m_baseDescriptors + kSpareDescriptors;
    // With almost nothing left one player is still allowed, so the result is never 0 and the
    // subtraction below cannot wrap around.
    if (lim.rlim_cur <= fixed + 2) return 1;
    const std::size_t left = std::size_t(lim.rlim_cur) - fixed;
    // With a limit of 1024 and 40 descriptors at the start, 72 are fixed and 952 left; 200
    // connections without a login and 100 for HTTP reserve 300, which gives players 652. With a
    // limit of 128 just 56 are left, so the reserve shrinks to half and players get 28.
    const std::size_t reserve =
        std::min(std::size_t(m_settings.unauthenticatedConnections) + std::size_t(m_settings.httpConnections), left / 2);
    return left - reserve;
}

std::string Server::status() const {
    return "connections=" + std::to_string(m_connections.size()) + " playing=" + std::to_string(m_games->onlineCount());
}

void Server::run() {
    m_io.run();
    // Sessions may still write while the loop runs out after stop(), so their last changes are
    // committed before the leases are given up. Another process that takes over an account then
    // finds its books complete.
    m_store->commitNow();
    m_cluster->stop();  // the leases of the sessions just closed are free at once
    m_log.line("stopped");
}

// A second call does nothing. The flag is set before the listeners and the timer are cancelled, so
// their handlers see it and do not start again.
void Server::stop() {
    if (m_stopping) return;
    m_stopping = true;
    asio::error_code ec;
    m_hall.close(ec);
    m_game.close(ec);
    m_admin.close(ec);
    m_signals.cancel(ec);
    m_sweepTimer.cancel();
    // Copied for the same reason as in sweep(): closing a connection can take it out of the map.
    std::vector<std::shared_ptr<Connection>> all;
    for (const auto& [raw, c] : m_connections) all.push_back(c);
    for (const auto& c : all) c->close("server shutting down");
    for (const auto& w : m_adminConnections)
        if (auto c = w.lock()) c->close("server shutting down");
    // Commits what closing the sessions has written, before the wait for the HTTP servers to stop.
    m_store->commitNow();
    if (m_metrics) m_metrics->stop();
    if (m_http) m_http->stop();
}

}  // namespace server
