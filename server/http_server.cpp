/*
 * Answers HTTP requests with cpp-httplib, but splits its work over several threads. The listener's
 * thread accepts and passes each socket to the gate; the gate's thread calls take() with a whole
 * request, which queues it in one of two pools; a worker replays the bytes through httplib's
 * parser, writes the answer, closes the descriptor and reports the id back. m_mutex guards the
 * queues, the set of descriptors being served and the stopping flag. bind() must succeed before
 * start(), and stop() ends the stages in the order in which requests pass through them.
 */
#include "server/http_server.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "server/log.h"
#include "server/odds_files.h"

namespace server {
namespace {

constexpr std::size_t kChunk = 64 * 1024;
// Limits each wait for room in the socket, not the whole answer: a client that keeps reading
// slowly is not cut off.
constexpr int kWriteTimeoutMs = 60000;
constexpr int kSmallThreads = 2;  // small answers fit the socket's buffer: they never wait
// Both ends are included, so scene4.zip to scene12.zip can be served.
constexpr int kFirstPackage = 4;
constexpr int kLastPackage = 12;

std::string requestLabel(const httplib::Request& req) {
    return "http " + req.remote_addr + ":" + std::to_string(req.remote_port) + " " + req.method + " " +
           printable(req.path, 120);
}

// Runs each accepted connection at once on the listener's thread: it only hands the
// connection to the gate.
class HandOver : public httplib::TaskQueue {
public:
    // Nothing outlives this call, which is why shutdown() has no work to wait for.
    void enqueue(std::function<void()> fn) override { fn(); }
    void shutdown() override {}
};

// One whole request, read from memory; the answer is written to the connection.
class RequestStream : public httplib::Stream {
public:
    // Keeps a reference, so the request must outlive the stream.
    explicit RequestStream(HttpGate::Request& r) : m_r(r) {}

    bool is_readable() const override { return m_pos < m_r.bytes.size(); }
    bool is_writable() const override { return waitWritable(); }
    // Returns 0 once all bytes are read, which the parser takes as the end of the stream; it never
    // waits for the client.
    ssize_t read(char* ptr, size_t size) override {
        const size_t n = std::min(size, m_r.bytes.size() - m_pos);
        std::memcpy(ptr, m_r.bytes.data() + m_pos, n);
        m_pos += n;
        return ssize_t(n);
    }
    // Sends everything or returns -1, since send() may take only a part. MSG_NOSIGNAL turns a
    // write to a connection the client has closed into an error instead of a signal that would end
    // the process.
    ssize_t write(const char* ptr, size_t size) override {
        size_t done = 0;
        while (done < size) {
            const ssize_t n = ::send(m_r.fd, ptr + done, size - done, MSG_NOSIGNAL);
            if (n > 0) {
                done += size_t(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && errno == EAGAIN) {
                // The socket's buffer is full: wait until the client has taken some of it, then go
                // on from `done`.
                if (!waitWritable()) return -1;
            } else {
                return -1;
            }
        }
        return ssize_t(size);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = m_r.peer;
        port = m_r.port;
    }
    // Handles IPv4 only; if the lookup fails, ip and port keep the values they came with.
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_in a{};
        socklen_t len = sizeof a;
        char text[INET_ADDRSTRLEN] = {};
        if (::getsockname(m_r.fd, reinterpret_cast<sockaddr*>(&a), &len) == 0 &&
            ::inet_ntop(AF_INET, &a.sin_addr, text, sizeof text)) {
            ip = text;
            port = ntohs(a.sin_port);
        }
    }
    socket_t socket() const override { return m_r.fd; }

private:
    bool waitWritable() const {
        pollfd p{m_r.fd, POLLOUT, 0};
        // A time-out (0) and a failure (-1) both count as not writable. The check for a hang-up
        // matters at stop: shutting the descriptor down wakes a worker that waits here, and its
        // write fails.
        return ::poll(&p, 1, kWriteTimeoutMs) > 0 && (p.revents & (POLLERR | POLLHUP)) == 0;
    }

    HttpGate::Request& m_r;
    size_t m_pos = 0;
};

}  // namespace

// Joins both ends of httplib: its accept loop comes out at process_and_close_socket(), and a
// worker comes back in through answer(), which may run on several threads at once.
class HttpServer::Listener : public httplib::Server {
public:
    explicit Listener(HttpGate& gate) : m_gate(gate) {
        new_task_queue = [] { return new HandOver; };
    }
    void answer(RequestStream& stream) {
        bool closed = false;
        // The `true` asks for the connection to be closed after this answer, in keeping with one
        // request for each connection.
        process_request(stream, true, closed, nullptr);
    }

private:
    bool process_and_close_socket(socket_t sock) override {
        // Despite the method's name nothing is closed here, because the gate now owns the socket.
        m_gate.admit(sock);
        return true;
    }

    HttpGate& m_gate;
};

// The gate is declared before m_server, as the listener keeps a reference to it. The limits are
// read from m_config, since `config` has already been moved from.
HttpServer::HttpServer(HttpConfig config, Log& log)
    : m_config(std::move(config)),
      m_log(log),
      m_gate(m_config.limits, log, [this](HttpGate::Request r) { take(std::move(r)); }),
      m_server(std::make_unique<Listener>(m_gate)) {
    routes();
}

HttpServer::~HttpServer() {
    stop();
}

// The handlers run on the threads of both pools, possibly at the same time, so whatever they share
// must bear that; each request opens its own file.
void HttpServer::routes() {
    httplib::Server& s = *m_server;
    // The gate has checked the sizes already; this only says so again.
    s.set_payload_max_length(m_config.limits.maxBody);

    s.Get("/selk2/GooglePay/LoginIpAndPort.php", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(addressReply(m_config.address()), "text/plain");
    });

    s.Get(R"(/selk2/MMpay/scene(\d{1,2})\.zip)", [this](const httplib::Request& req, httplib::Response& res) {
        // The name is rebuilt from the number, so "scene04.zip" gives room 4 and opens scene4.zip,
        // while "scene3.zip" gets a 404.
        const int room = std::stoi(req.matches[1].str());
        if (room < kFirstPackage || room > kLastPackage) {
            res.status = 404;
            return;
        }
        const auto path = std::filesystem::path(m_config.packagesDir) / ("scene" + std::to_string(room) + ".zip");
        std::error_code ec;
        const auto size = std::filesystem::file_size(path, ec);
        // Shared because the provider below runs after this handler has returned, and because a
        // std::function must be copyable, which a stream is not.
        auto file = std::make_shared<std::ifstream>(path, std::ios::binary);
        if (ec || !*file) {
            m_log.line("%s error: room package %s is missing", requestLabel(req).c_str(), path.string().c_str());
            res.status = 404;
            return;
        }
        // Streamed in chunks: a package is never held whole in memory.
        res.set_content_provider(static_cast<std::size_t>(size), "application/zip",
                                 [file](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                     // A package of 150000 bytes goes out as 65536, 65536 and
                                     // 18928. If the file has become shorter than the announced
                                     // size, nothing is read at its end and `false` breaks off the
                                     // answer.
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
        // Read anew for each request, so a changed file takes effect without a restart.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::string why;
        // `in` fails here only if the file could not be opened; validOdds() is then skipped and
        // leaves `why` empty, hence the fixed text in the log line.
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
    // httplib reports a failed bind to any port as -1, the value the other branch sets as well.
    if (bound <= 0) {
        error = "cannot listen for http on " + address + ":" + std::to_string(port);
        return false;
    }
    return true;
}

void HttpServer::start() {
    m_gate.start();
    for (int i = 0; i < m_config.packageThreads; ++i) m_packages.threads.emplace_back([this] { work(m_packages); });
    for (int i = 0; i < kSmallThreads; ++i) m_small.threads.emplace_back([this] { work(m_small); });
    m_finished = false;
    m_thread = std::thread([this] {
        m_server->listen_after_bind();
        m_finished = true;
    });
    // The listener's stop() does nothing until its accept loop has begun, so a stop that came
    // in between would wait for ever: start() returns only once the loop runs.
    for (int i = 0; i < 5000 && !m_server->is_running() && !m_finished; ++i) {
        // At most 5000 rounds of at least 1 ms; m_finished ends the wait early if listening has
        // already come to an end.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void HttpServer::take(HttpGate::Request request) {
    // Looks only at the first bytes, without parsing: "GET /selk2/MMpay/scene5.zip" goes to the
    // package threads, a POST to the same path to the small ones.
    Pool& pool = request.bytes.rfind("GET /selk2/MMpay/", 0) == 0 ? m_packages : m_small;
    {
        std::lock_guard lock(m_mutex);
        pool.requests.push_back(std::move(request));
    }
    pool.ready.notify_one();
}

void HttpServer::work(Pool& pool) {
    while (true) {
        HttpGate::Request r;
        {
            std::unique_lock lock(m_mutex);
            pool.ready.wait(lock, [&] { return m_stopping || !pool.requests.empty(); });
            // Checked before the queue, so a stopping worker takes no more requests; stop() closes
            // those left over.
            if (m_stopping) return;
            r = std::move(pool.requests.front());
            pool.requests.pop_front();
            // Done under the same lock as the removal from the queue, so stop() finds a request in
            // one place or the other, never in between.
            m_serving.insert(r.fd);
        }
        RequestStream stream(r);
        m_server->answer(stream);
        {
            std::lock_guard lock(m_mutex);
            // Must come before the close: the system may reuse the number at once, and stop()
            // would then shut down a different connection.
            m_serving.erase(r.fd);
        }
        ::shutdown(r.fd, SHUT_RDWR);
        ::close(r.fd);
        m_gate.finished(r.id);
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
    // Before the queues are emptied: once the gate's thread has ended, no take() can add a request
    // that nobody would close.
    m_gate.stop();
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        // Answers still being written end now.
        for (int fd : m_serving) ::shutdown(fd, SHUT_RDWR);
        // Requests still queued have no worker, so they are closed here; those being served are
        // only shut down above, as their worker closes them.
        for (Pool* pool : {&m_packages, &m_small}) {
            for (auto& r : pool->requests) ::close(r.fd);
            pool->requests.clear();
        }
    }
    // The mutex is free again here, because the workers need it to see m_stopping and to leave
    // m_serving before they can be joined.
    for (Pool* pool : {&m_packages, &m_small}) {
        pool->ready.notify_all();
        for (auto& t : pool->threads) t.join();
        pool->threads.clear();
    }
}

}  // namespace server
