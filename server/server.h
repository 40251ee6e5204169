#pragma once
// The whole reefshot-server process: the hall, game and admin listeners on one event-loop
// thread, the HTTP endpoints on their own threads, the store, and orderly shutdown on
// SIGTERM and SIGINT.

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/signal_set.hpp>
#include <asio/steady_timer.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/admission.h"
#include "server/counters.h"
#include "server/metrics_snapshot.h"
#include "server/frame_decoder.h"
#include "server/options.h"
#include "server/settings.h"

namespace server {

class Admin;
class AdminConnection;
class Cluster;
class Connection;
class GameRegistry;
class HttpServer;
class Log;
class MetricsServer;
class Passwords;
class Store;
struct Services;

class Server {
public:
    Server(Options options, Settings settings, Log& log);
    ~Server();

    // Prepares the data directory and the store and starts listening; prints the
    // "listening" lines. False with `error` when any of it fails.
    bool start(std::string& error);
    // Runs the event loop until a signal or stop().
    void run();
    void stop();

private:
    enum class Protocol { Hall, Game };
    void accept(asio::ip::tcp::acceptor& acceptor, Protocol protocol);
    void acceptAdmin();
    void sweep();
    // Takes the operator's figures and hands them to the metrics listener.
    void publish();
    // Releases a held account for the dashboard: runs the admin command on the event loop.
    std::string releaseFromPage(const std::string& name);
    std::string status() const;
    std::size_t loggedInRoom() const;

    Options m_options;
    Settings m_settings;
    Log& m_log;
    FrameRules m_hallRules;
    FrameRules m_gameRules;

    asio::io_context m_io;
    asio::signal_set m_signals;
    asio::steady_timer m_sweepTimer;
    asio::ip::tcp::acceptor m_hall;
    asio::ip::tcp::acceptor m_game;
    asio::ip::tcp::acceptor m_admin;

    // Declared before the store: the store's last commit may still count a credit.
    Counters m_counters;
    MetricsBoard m_board;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<Cluster> m_cluster;
    std::unique_ptr<Passwords> m_passwords;
    std::unique_ptr<GameRegistry> m_games;
    std::unique_ptr<Services> m_services;
    std::unique_ptr<Admin> m_adminCommands;
    std::unique_ptr<HttpServer> m_http;
    std::unique_ptr<MetricsServer> m_metrics;
    std::unordered_map<Connection*, std::shared_ptr<Connection>> m_connections;
    Admission m_admission;  // hall and game connections
    std::vector<std::weak_ptr<AdminConnection>> m_adminConnections;
    bool m_stopping = false;
    bool m_listingFailed = false;
    std::size_t m_baseDescriptors = 64;  // open once listening: store, listeners, loop
};

}  // namespace server
