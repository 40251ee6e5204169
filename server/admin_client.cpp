/*
 * Sends one operator command to the server on the same machine and prints the answer. The token,
 * and the port unless it was given, come from files in the data directory; authentication and the
 * command then share one connection and one input buffer. The result is 0 for a reply starting
 * with "ok", 1 for any other reply to the command, and 2 when it did not get that far.
 */
#include "server/admin_client.h"

#include <asio/connect.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/read_until.hpp>
#include <asio/streambuf.hpp>
#include <asio/write.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>

namespace server {
namespace {

bool readFirstLine(const std::filesystem::path& path, std::string& out) {
    std::ifstream in(path);
    return in && std::getline(in, out) && !out.empty();
}

bool exchange(asio::ip::tcp::socket& s, asio::streambuf& buf, const std::string& line, std::string& reply) {
    asio::error_code ec;
    asio::write(s, asio::buffer(line + "\n"), ec);
    if (ec) return false;
    const std::size_t n = asio::read_until(s, buf, '\n', ec);
    if (ec) return false;
    // n counts the newline, which is left out of the reply. Bytes read beyond it stay in `buf`, so
    // the same buffer must be passed to the next exchange.
    reply.assign(asio::buffers_begin(buf.data()), asio::buffers_begin(buf.data()) + long(n) - 1);
    buf.consume(n);
    return true;
}

}  // namespace

int runAdminCommand(const Options& options) {
    const std::filesystem::path data(options.data);
    std::string token;
    if (!readFirstLine(data / "admin.token", token)) {
        std::cerr << "cannot read " << (data / "admin.token").string() << "\n";
        return 2;
    }
    int port = options.adminPort;
    // A negative port stands for one that was not given.
    if (port < 0) {
        std::string text;
        if (!readFirstLine(data / "admin.port", text)) {
            std::cerr << "cannot read " << (data / "admin.port").string() << "; give --admin-port\n";
            return 2;
        }
        port = std::atoi(text.c_str());
    }
    asio::io_context io;
    asio::ip::tcp::socket s(io);
    asio::error_code ec;
    s.connect(asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), static_cast<unsigned short>(port)), ec);
    if (ec) {
        std::cerr << "cannot reach the server on 127.0.0.1:" << port << ": " << ec.message() << "\n";
        return 2;
    }
    asio::streambuf buf;
    std::string reply;
    if (!exchange(s, buf, "auth " + token, reply) || reply != "ok") {
        std::cerr << "authentication failed: " << reply << "\n";
        return 2;
    }
    std::string command;
    // The server splits the line at whitespace again, so a word that contains blanks arrives as
    // several arguments.
    for (const auto& w : options.adminWords) command += (command.empty() ? "" : " ") + w;
    if (!exchange(s, buf, command, reply)) {
        std::cerr << "no answer from the server\n";
        return 2;
    }
    std::cout << reply << "\n";
    return reply.rfind("ok", 0) == 0 ? 0 : 1;
}

}  // namespace server
