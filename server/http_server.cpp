#include "server/http_server.h"

#include <chrono>

#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "server/log.h"
#include "server/odds_files.h"

namespace server {
namespace {

constexpr std::size_t kMaxBody = 64 * 1024;
constexpr std::size_t kChunk = 64 * 1024;
constexpr int kFirstPackage = 4;
constexpr int kLastPackage = 12;

std::string requestLabel(const httplib::Request& req) {
    return "http " + req.remote_addr + ":" + std::to_string(req.remote_port) + " " + req.method + " " +
           printable(req.path, 120);
}

}  // namespace

std::string addressReply(const HttpConfig& c) {
    return c.advertise + "," + std::to_string(c.hallPort) + "H" + c.advertise + "," + std::to_string(c.gamePort) + "G";
}

HttpServer::HttpServer(HttpConfig config, Log& log)
    : m_config(std::move(config)), m_log(log), m_server(std::make_unique<httplib::Server>()) {
    routes();
}

HttpServer::~HttpServer() {
    stop();
}

void HttpServer::routes() {
    httplib::Server& s = *m_server;
    s.set_payload_max_length(kMaxBody);
    s.set_read_timeout(10, 0);
    s.set_write_timeout(60, 0);
    s.set_keep_alive_max_count(20);

    s.Get("/selk2/GooglePay/LoginIpAndPort.php", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(addressReply(m_config), "text/plain");
    });

    s.Get(R"(/selk2/MMpay/scene(\d{1,2})\.zip)", [this](const httplib::Request& req, httplib::Response& res) {
        const int room = std::stoi(req.matches[1].str());
        if (room < kFirstPackage || room > kLastPackage) {
            res.status = 404;
            return;
        }
        const auto path = std::filesystem::path(m_config.packagesDir) / ("scene" + std::to_string(room) + ".zip");
        std::error_code ec;
        const auto size = std::filesystem::file_size(path, ec);
        auto file = std::make_shared<std::ifstream>(path, std::ios::binary);
        if (ec || !*file) {
            m_log.line("%s error: room package %s is missing", requestLabel(req).c_str(), path.string().c_str());
            res.status = 404;
            return;
        }
        // Streamed in chunks: a package is never held whole in memory.
        res.set_content_provider(static_cast<std::size_t>(size), "application/zip",
                                 [file](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                     std::vector<char> buf(std::min(length, kChunk));
                                     file->seekg(static_cast<std::streamoff>(offset));
                                     file->read(buf.data(), static_cast<std::streamsize>(buf.size()));
                                     const auto got = static_cast<std::size_t>(file->gcount());
                                     if (got == 0) return false;
                                     return sink.write(buf.data(), got);
                                 });
    });

    s.Get(R"(/selk2/GooglePay/gailv([0-3])_5\.1\.php)", [this](const httplib::Request& req, httplib::Response& res) {
        const int tier = req.matches[1].str()[0] - '0';
        const auto path = std::filesystem::path(m_config.oddsDir) / oddsFileName(tier);
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::string why;
        if (!in || !validOdds(text.str(), why)) {
            m_log.line("%s error: odds file %s is unusable: %s", requestLabel(req).c_str(), path.string().c_str(),
                       in ? why.c_str() : "cannot read it");
            res.status = 500;
            return;
        }
        res.set_content(text.str(), "text/plain");
    });

    // The connectivity check posts a few bytes anywhere and only needs an answer.
    s.Post(".*", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });

    s.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        if (res.status >= 400) m_log.line("%s answered %d", requestLabel(req).c_str(), res.status);
    });
}

bool HttpServer::bind(const std::string& address, int port, int& bound, std::string& error) {
    if (port == 0) {
        bound = m_server->bind_to_any_port(address);
    } else {
        bound = m_server->bind_to_port(address, port) ? port : -1;
    }
    if (bound <= 0) {
        error = "cannot listen for http on " + address + ":" + std::to_string(port);
        return false;
    }
    return true;
}

void HttpServer::start() {
    m_finished = false;
    m_thread = std::thread([this] {
        m_server->listen_after_bind();
        m_finished = true;
    });
    // The listener's stop() does nothing until its accept loop has begun, so a stop that came
    // in between would wait for ever: start() returns only once the loop runs.
    for (int i = 0; i < 5000 && !m_server->is_running() && !m_finished; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void HttpServer::stop() {
    if (m_thread.joinable()) {
        // Asked again until the loop has ended, in case it had not yet begun.
        while (!m_finished) {
            m_server->stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        m_thread.join();
    } else if (m_server) {
        m_server->stop();
    }
}

}  // namespace server
