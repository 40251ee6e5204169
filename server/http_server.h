#pragma once
// The HTTP endpoints: the server addresses, the room packages, the match odds files and the
// connectivity check. Runs on its own threads (cpp-httplib's pool); it reads only files and
// the addresses it was given, never the database.

#include <memory>
#include <string>
#include <atomic>
#include <thread>

namespace httplib {
class Server;
}

namespace server {

class Log;

struct HttpConfig {
    std::string advertise;  // dotted IPv4 address handed to clients
    int hallPort = 0;
    int gamePort = 0;
    std::string packagesDir;
    std::string oddsDir;
};

// The address reply: "HALL,PORTH" followed by "GAME,PORTG".
std::string addressReply(const HttpConfig& c);

class HttpServer {
public:
    HttpServer(HttpConfig config, Log& log);
    ~HttpServer();

    // Binds and listens; `port` 0 picks a free one, returned in `bound`.
    bool bind(const std::string& address, int port, int& bound, std::string& error);
    void start();
    void stop();

private:
    void routes();

    HttpConfig m_config;
    Log& m_log;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    std::atomic<bool> m_finished{false};
};

}  // namespace server
