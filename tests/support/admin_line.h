#pragma once
// The operator's line protocol of the reference server (loopback only): "auth TOKEN", then
// one command per line, each answered by one line. The tests use it to make the server send
// the messages only an operator triggers (the second water).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <regex>
#include <string>

namespace e2e {

class AdminLine {
public:
    AdminLine(uint16_t port, const std::string& token) {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return;
        m_ok = command("auth " + token).rfind("ok", 0) == 0;
    }
    ~AdminLine() {
        if (m_fd >= 0) ::close(m_fd);
    }
    AdminLine(const AdminLine&) = delete;
    AdminLine& operator=(const AdminLine&) = delete;

    // True once connected and authenticated.
    bool ok() const { return m_ok; }

    // Sends one command; its answer line, or empty text when none came within 2 s.
    std::string command(const std::string& line) {
        const std::string text = line + "\n";
        for (size_t done = 0; done < text.size();) {
            const ssize_t n = ::send(m_fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return {};
            done += static_cast<size_t>(n);
        }
        std::string answer;
        for (;;) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 2000) != 1) return {};
            char c = 0;
            if (::recv(m_fd, &c, 1, 0) != 1) return {};
            if (c == '\n') return answer;
            answer += c;
        }
    }

    // A number of the server's record of `account` ("coins", "last_rank", ...), from `show`.
    std::optional<int64_t> accountField(const std::string& account, const std::string& field) {
        const std::string shown = command("show " + account);
        std::smatch m;
        if (!std::regex_search(shown, m, std::regex(" " + field + "=(-?[0-9]+)"))) return std::nullopt;
        return std::stoll(m[1]);
    }

private:
    int m_fd = -1;
    bool m_ok = false;
};

}  // namespace e2e
