#pragma once
// Where HTTP connections wait until their request has arrived whole: on one thread of its
// own, without blocking, so that slow or idle clients cost a descriptor and a few kilobytes
// but never one of the threads that answer requests.
//
// A connection is let in by the admission limits (per peer address, and in total, the
// quietest making room for a newcomer). Its request must be whole within the time-out and
// within the size limits, else it is answered 408, 431, 413 or 400 here and closed; a whole
// request is handed on with the connection, which then belongs to the taker until it calls
// finished().

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>

#include "server/admission.h"

namespace server {

class Log;

struct HttpGateLimits {
    std::size_t maxHead = 16 * 1024;
    std::size_t maxBody = 64 * 1024;
    std::size_t perAddress = 64;
    std::size_t connections = 256;  // waiting for their request, in total
    std::chrono::milliseconds timeout{10000};
};

class HttpGate {
public:
    struct Request {
        uint64_t id = 0;     // for finished()
        int fd = -1;         // the connection, now the taker's to close
        std::string peer;    // address
        int port = 0;
        std::string bytes;   // the whole request
    };
    using Take = std::function<void(Request)>;  // called on the gate's thread

    HttpGate(HttpGateLimits limits, Log& log, Take take);
    ~HttpGate();
    HttpGate(const HttpGate&) = delete;
    HttpGate& operator=(const HttpGate&) = delete;

    void start();
    // Closes every waiting connection and ends the thread.
    void stop();
    // A freshly accepted connection; from any thread. The gate owns `fd` from here on.
    void admit(int fd);
    // The taker has closed the connection of `id`; from any thread.
    void finished(uint64_t id);
    // Connections let in and not yet finished: waiting for their request or being answered.
    std::size_t open() const { return m_open.load(); }

private:
    class Waiting;
    void let(int fd);
    void drop(uint64_t id);

    HttpGateLimits m_limits;
    Log& m_log;
    Take m_take;
    asio::io_context m_io;
    Admission m_admission;
    uint64_t m_nextId = 1;
    std::unordered_map<uint64_t, std::shared_ptr<Waiting>> m_waiting;
    std::thread m_thread;
    std::atomic<std::size_t> m_open{0};
};

}  // namespace server
