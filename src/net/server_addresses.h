#pragma once
// The server-address request made at start-up. Its answer is one line of four fields, each
// closed by its separator: hall address ",", hall port "H", game address ",", game port
// "G" (for example "1.2.3.4,8001H5.6.7.8,8100G").

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "net/net_settings.h"

namespace net {

inline constexpr std::string_view kServerAddressPath = "/selk2/GooglePay/LoginIpAndPort.php";

struct ServerAddresses {
    std::string hallIp;
    uint16_t hallPort = 0;
    std::string gameIp;
    uint16_t gamePort = 0;
};

// Parses the answer as it arrives, however libcurl splits it. Only fields that are closed
// by their separator change the target; the others keep their values. A white-space
// character ends a field's value early (the rest of the field is ignored). A port that is
// not a number from 0 to 65535 leaves that port unchanged.
class ServerAddressParser {
public:
    // `target` must outlive the parser.
    explicit ServerAddressParser(ServerAddresses& target) : m_target(target) {}
    void feed(std::string_view bytes);

private:
    void closeAddress();
    void closePort(uint16_t& port);

    ServerAddresses& m_target;
    std::string m_token;
    bool m_tokenEnded = false;  // a blank has been seen in this field
    bool m_gameState = false;   // after the hall port
};

// The whole answer at once.
void parseServerAddresses(std::string_view text, ServerAddresses& target);

// A port from 1 to 65535 written in decimal (as the start-up keeps the ports it learnt);
// nothing for any other text.
std::optional<uint16_t> portFromText(std::string_view text);

// What keeps the answer from being used to connect, for the player and the log: "" when
// both servers have a dotted IPv4 address and a port from 1 to 65535.
std::string unusableAddresses(const ServerAddresses& a);

// GET of the address path on the configured host (redirects followed). True when the
// transfer completed, whatever the answer held: the start-up screen then posts
// "loadIpFinish". False on a failed transfer (no handle, connect failure, time-out, HTTP
// error status, an answer longer than 64 KiB); `target` then holds what had been parsed before the failure.
bool requestServerAddresses(const NetSettings& settings, ServerAddresses& target);

}  // namespace net
