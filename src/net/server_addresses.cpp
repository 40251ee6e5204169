#include "net/server_addresses.h"

#include <arpa/inet.h>

#include <charconv>

#include "engine/base/log.h"
#include "net/http_client.h"

namespace net {
namespace {

// A dotted IPv4 address is at most 15 characters; longer tokens only need to stay invalid.
constexpr size_t kMaxToken = 64;
// The answer is one short line; past this much a server is only keeping the client busy.
constexpr size_t kMaxAnswerBytes = 64 * 1024;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

}  // namespace

void ServerAddressParser::feed(std::string_view bytes) {
    for (char c : bytes) {
        if (c == ',') {
            closeAddress();
        } else if (c == 'H') {
            closePort(m_target.hallPort);
            m_gameState = true;
        } else if (c == 'G') {
            closePort(m_target.gamePort);
        } else if (isBlank(c)) {
            // A blank shuts the token until the next separator resets it, so "80 90H" gives port
            // 80.
            m_tokenEnded = true;
        } else if (!m_tokenEnded && m_token.size() < kMaxToken) {
            m_token.push_back(c);
        }
    }
}

void ServerAddressParser::closeAddress() {
    (m_gameState ? m_target.gameIp : m_target.hallIp) = m_token;
    m_token.clear();
    m_tokenEnded = false;
}

void ServerAddressParser::closePort(uint16_t& port) {
    unsigned value = 0;
    const char* begin = m_token.data();
    const char* end = begin + m_token.size();
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // The whole token must be a number: "80x" and 70000 are refused and leave the port as it was.
    // 0 passes here and is reported by unusableAddresses().
    if (ec == std::errc() && ptr == end && value <= 0xFFFF) {
        port = static_cast<uint16_t>(value);
    } else {
        eng::log("net: server address answer holds a port that is not a number: \"%.*s\"",
                 static_cast<int>(m_token.size()), m_token.c_str());
    }
    // Cleared after a refused port too, or its characters would run into the next address.
    m_token.clear();
    m_tokenEnded = false;
}

void parseServerAddresses(std::string_view text, ServerAddresses& target) {
    ServerAddressParser(target).feed(text);
}

std::optional<uint16_t> portFromText(std::string_view text) {
    unsigned value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Stricter than closePort(), as 0 is refused too. "65535" is accepted; "65536", "-1" and "80a"
    // are not.
    if (text.empty() || ec != std::errc() || ptr != end || value == 0 || value > 0xFFFF) return std::nullopt;
    return static_cast<uint16_t>(value);
}

std::string unusableAddresses(const ServerAddresses& a) {
    auto ipv4 = [](const std::string& text) {
        in_addr out{};
        // inet_pton takes only the dotted form, so a host name such as "localhost" is refused.
        return ::inet_pton(AF_INET, text.c_str(), &out) == 1;
    };
    // The hall server is checked before the game server and the first problem found is returned;
    // an empty text means none.
    if (a.hallIp.empty()) return "the answer names no hall server";
    if (!ipv4(a.hallIp)) return "the hall server's address \"" + a.hallIp + "\" is no IPv4 address";
    if (a.hallPort == 0) return "the answer gives the hall server no port";
    if (a.gameIp.empty()) return "the answer names no game server";
    if (!ipv4(a.gameIp)) return "the game server's address \"" + a.gameIp + "\" is no IPv4 address";
    if (a.gamePort == 0) return "the answer gives the game server no port";
    return "";
}

bool requestServerAddresses(const NetSettings& settings, ServerAddresses& target) {
    HttpRequest request = smallRequest(settings, serverUrl(settings, kServerAddressPath));
    request.followRedirects = true;
    ServerAddressParser parser(target);
    std::string error;
    size_t received = 0;
    const bool ok = performHttp(request, [&](const char* data, size_t size) {
        received += size;
        // The delivery that crosses the limit is dropped unparsed, and returning false ends the
        // transfer.
        if (received > kMaxAnswerBytes) return false;
        parser.feed(std::string_view(data, size));
        return true;
    }, &error);
    if (!ok && received > kMaxAnswerBytes) error = "the answer is longer than " + std::to_string(kMaxAnswerBytes) + " bytes";
    if (!ok) eng::log("net: server address request failed: %s", error.c_str());
    // True says only that the transfer succeeded, not that the answer held usable addresses.
    return ok;
}

}  // namespace net
