/*
 * Keeps the connections on the one thread that runs m_io: admit(), finished() and stop() post
 * their work there, so the table of connections and the admission need no lock, and only the open
 * count is atomic. let() makes an object for an admitted descriptor, which feeds what it reads to
 * the request reader. It ends either in hand(), which gives descriptor and request to the taker,
 * or in close(), with or without an error answer before. Pending handlers hold a shared pointer,
 * so an object can outlive its table entry.
 */
#include "server/http_gate.h"

#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/write.hpp>

#include <array>

#include "server/http_request_reader.h"
#include "server/log.h"

namespace server {
namespace {

// After an error answer the client may still be sending: its bytes are read and dropped for
// a moment, so that closing does not reset the connection before the answer is read.
constexpr auto kLinger = std::chrono::seconds(1);
constexpr std::size_t kLingerBytes = 1 << 20;

// answer() is called with the four statuses listed; a new one needs its own case, or it goes out
// as "Error".
const char* reason(int status) {
    switch (status) {
    case 400: return "Bad Request";
    case 408: return "Request Timeout";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    default: return "Error";
    }
}

}  // namespace

// One connection with one timer and at most one read pending. m_answered switches the handlers of
// both from collecting the request to lingering, and m_closed makes handlers that run late return
// at once.
class HttpGate::Waiting : public std::enable_shared_from_this<Waiting> {
public:
    Waiting(HttpGate& gate, uint64_t id, asio::ip::tcp::socket socket, std::string peer, int port)
        : m_gate(gate),
          m_id(id),
          m_socket(std::move(socket)),
          m_timer(gate.m_io),
          m_reader(gate.m_limits.maxHead, gate.m_limits.maxBody),
          m_peer(std::move(peer)),
          m_port(port),
          m_label("http " + m_peer + ":" + std::to_string(port)) {}

    void start() {
        arm(m_gate.m_limits.timeout);
        read();
    }

    // The flag makes a second call do nothing. drop() erases the table's shared pointer, so a
    // caller must hold its own until this returns.
    void close() {
        if (m_closed) return;
        m_closed = true;
        asio::error_code ec;
        m_timer.cancel();
        m_socket.close(ec);
        m_gate.drop(m_id);
    }

    const std::string& label() const { return m_label; }

private:
    // Until the request is whole, the time-out; after an error answer, the linger.
    void arm(std::chrono::steady_clock::duration d) {
        // Setting a new expiry cancels the wait before it, whose handler then gets an error and
        // returns. That lets answer() replace the time-out with the linger on the same timer.
        m_timer.expires_after(d);
        m_timer.async_wait([self = shared_from_this()](asio::error_code ec) {
            if (ec || self->m_closed) return;
            if (self->m_answered) return self->close();
            const auto ms = self->m_gate.m_limits.timeout.count();
            // The tenths are cut, not rounded: 2550 ms gives 2 and 550 / 100 = 5, so "2.5 s".
            self->answer(408, "no whole request within " + std::to_string(ms / 1000) + "." +
                                  std::to_string(ms % 1000 / 100) + " s");
        });
    }

    void read() {
        m_socket.async_read_some(asio::buffer(m_buffer), [self = shared_from_this()](asio::error_code ec, std::size_t n) {
            if (self->m_closed) return;
            if (ec) {
                self->close();  // the client left before its request was whole
                return;
            }
            if (self->m_answered) {
                // A read still pending when the time-out was answered ends here: its bytes are
                // counted but not given to the reader.
                self->m_lingered += n;
                if (self->m_lingered > kLingerBytes) return self->close();
                return self->read();
            }
            self->m_gate.m_admission.touch(self->m_id);
            self->received(std::string_view(self->m_buffer.data(), n));
        });
    }

    void received(std::string_view bytes) {
        using State = HttpRequestReader::State;
        switch (m_reader.feed(bytes)) {
        case State::More:
            if (m_reader.wantsContinue() && !m_continued) {
                // wantsContinue() can stay true over many reads of the body, so the flag limits
                // this to one interim answer. The text is static because async_write does not copy
                // it and may finish after this call.
                m_continued = true;
                static const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
                asio::async_write(m_socket, asio::buffer(kContinue), [self = shared_from_this()](asio::error_code, std::size_t) {});
            }
            read();
            return;
        case State::Whole: return hand();
        case State::HeadTooLarge: return answer(431, m_reader.why());
        case State::BodyTooLarge: return answer(413, m_reader.why());
        case State::Bad: return answer(400, m_reader.why());
        }
    }

    // The request is whole: the connection goes to the taker, out of the gate's hands.
    void hand() {
        // Set before release(), which cancels pending work, so that no handler uses the socket
        // afterwards. The read handler that led here still holds the object when its table entry
        // is erased below.
        m_closed = true;
        m_timer.cancel();
        asio::error_code ec;
        Request r;
        r.id = m_id;
        r.fd = m_socket.release(ec);
        // Nothing reaches the taker in this case, so no finished() will follow and the place is
        // given back here.
        if (ec) {
            m_socket.close(ec);
            m_gate.drop(m_id);
            return;
        }
        r.peer = m_peer;
        r.port = m_port;
        // Bytes after the request are cut off: 300 bytes of request and 20 more are handed on as
        // 300.
        r.bytes = m_reader.bytes().substr(0, m_reader.wholeSize());
        m_gate.m_admission.prove(m_id);
        // Not drop(): the connection is still open, so it stays counted until finished().
        m_gate.m_waiting.erase(m_id);
        m_gate.m_take(std::move(r));
    }

    void answer(int status, const std::string& why) {
        m_answered = true;
        m_gate.m_log.line("%s answered %d: %s", m_label.c_str(), status, why.c_str());
        m_response = "HTTP/1.1 " + std::to_string(status) + " " + reason(status) +
                     "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        arm(kLinger);
        // m_response is a member because the buffer must live until the write ends. Only the
        // sending side is shut down then; the timer closes the rest.
        asio::async_write(m_socket, asio::buffer(m_response), [self = shared_from_this()](asio::error_code ec, std::size_t) {
            if (self->m_closed) return;
            if (ec) return self->close();
            asio::error_code ignored;
            self->m_socket.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
        });
        // The read that runs on drains what the client still sends until the timer ends it.
    }

    HttpGate& m_gate;
    uint64_t m_id;
    asio::ip::tcp::socket m_socket;
    asio::steady_timer m_timer;
    HttpRequestReader m_reader;
    std::string m_peer;
    int m_port;
    // Built from m_peer, since the constructor's argument has been moved from by then; m_peer must
    // stay declared above it.
    std::string m_label;
    std::array<char, 4096> m_buffer{};
    std::string m_response;
    bool m_continued = false;
    bool m_answered = false;
    bool m_closed = false;
    std::size_t m_lingered = 0;
};

HttpGate::HttpGate(HttpGateLimits limits, Log& log, Take take)
    : m_limits(limits), m_log(log), m_take(std::move(take)), m_admission({limits.perAddress, limits.connections}) {}

HttpGate::~HttpGate() {
    stop();
}

void HttpGate::start() {
    m_thread = std::thread([this] {
        // Without the guard run() would return as soon as no connection had work pending.
        auto work = asio::make_work_guard(m_io);
        m_io.run();
    });
}

void HttpGate::stop() {
    // A repeated call returns here. The gate's own thread must not call this, as the join would
    // wait for itself.
    if (!m_thread.joinable()) return;
    asio::post(m_io, [this] {
        // Copied first, because close() erases from m_waiting and would break a loop over it.
        std::vector<std::shared_ptr<Waiting>> all;
        for (auto& [id, w] : m_waiting) all.push_back(w);
        for (auto& w : all) w->close();
        m_io.stop();
    });
    m_thread.join();
}

void HttpGate::admit(int fd) {
    asio::post(m_io, [this, fd] { let(fd); });
}

void HttpGate::finished(uint64_t id) {
    asio::post(m_io, [this, id] {
        m_admission.forget(id);
        --m_open;
    });
}

void HttpGate::let(int fd) {
    asio::error_code ec;
    asio::ip::tcp::socket socket(m_io);
    socket.assign(asio::ip::tcp::v4(), fd, ec);
    // remote_endpoint() is skipped after a failed assign, as it would overwrite the error in ec.
    const auto remote = ec ? asio::ip::tcp::endpoint() : socket.remote_endpoint(ec);
    if (ec) {
        socket.close(ec);
        return;
    }
    const std::string peer = remote.address().to_string();
    const uint64_t id = m_nextId++;
    std::optional<uint64_t> evict;
    if (!m_admission.admit(id, peer, evict)) {
        m_log.line("http %s:%d refused: more than %zu connections from %s", peer.c_str(), int(remote.port()),
                   m_limits.perAddress, peer.c_str());
        socket.close(ec);
        return;
    }
    if (evict) {
        if (const auto victim = m_waiting.find(*evict); victim != m_waiting.end()) {
            // A copy of the pointer, since close() erases the entry that victim points to.
            const auto quiet = victim->second;
            m_log.line("%s closed: quiet longest of %zu connections waiting for their request, to make room",
                       quiet->label().c_str(), m_limits.connections);
            quiet->close();
        }
    }
    auto w = std::make_shared<Waiting>(*this, id, std::move(socket), peer, int(remote.port()));
    m_waiting.emplace(id, w);
    ++m_open;
    // Cannot move into the constructor: shared_from_this() needs the shared pointer made above.
    w->start();
}

void HttpGate::drop(uint64_t id) {
    m_admission.forget(id);
    // Counts down only if the entry was still there, so a repeated drop changes nothing.
    if (m_waiting.erase(id)) --m_open;
}

}  // namespace server
