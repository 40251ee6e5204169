#pragma once
// The operator's line protocol, on loopback only. A client first sends "auth TOKEN" with the
// token from the data directory's admin.token, then one command per line; every command is
// answered by one line starting with "ok" or "error:". README.md lists the commands.

#include <asio/ip/tcp.hpp>
#include <asio/streambuf.hpp>
#include <functional>
#include <memory>
#include <string>

#include "server/services.h"

namespace server {

class Admin {
public:
    // `status` gives the connection counts for the "stats" command.
    Admin(Services& s, std::string token, std::function<std::string()> status)
        : m_s(s), m_token(std::move(token)), m_status(std::move(status)) {}

    // Executes one line; `authed` carries the connection's state between lines.
    std::string execute(const std::string& line, bool& authed);

private:
    Services& m_s;
    std::string m_token;
    std::function<std::string()> m_status;
};

class AdminConnection : public std::enable_shared_from_this<AdminConnection> {
public:
    AdminConnection(asio::ip::tcp::socket socket, Admin& admin, Log& log);
    void start();
    void close(const std::string& reason);

private:
    void readLine();

    asio::ip::tcp::socket m_socket;
    Admin& m_admin;
    Log& m_log;
    asio::streambuf m_in;
    std::string m_label;
    bool m_authed = false;
    bool m_open = true;
    int m_badTokens = 0;
};

// Makes the token file when it is missing (owner-only permissions) and reads it.
bool loadOrCreateToken(const std::string& path, std::string& token, std::string& error);

}  // namespace server
