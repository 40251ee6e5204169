// The server-address parser against any answer, delivered in two parts split by the first
// byte: no crash, and the split never changes the result.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/base/log.h"
#include "net/server_addresses.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (eng::setLogToStderr(false), true);
    (void)quiet;
    if (size < 1) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t cut = data[0] % (text.size() + 1);

    net::ServerAddresses whole;
    net::parseServerAddresses(text, whole);
    net::ServerAddresses split;
    net::ServerAddressParser parser(split);
    parser.feed(text.substr(0, cut));
    parser.feed(text.substr(cut));
    if (whole.hallIp != split.hallIp || whole.gameIp != split.gameIp ||
        whole.hallPort != split.hallPort || whole.gamePort != split.gamePort) {
        std::abort();
    }
    return 0;
}
