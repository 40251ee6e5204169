/*
 * Tests the network with one small HTTP request whose reply is ignored.
 */
#include "net/connectivity.h"

#include "engine/base/log.h"
#include "net/http_client.h"

namespace net {

bool checkConnectivity(const NetSettings& settings) {
    HttpRequest request = smallRequest(settings, settings.connectivityCheckUrl);
    request.post = true;
    request.body = "R = 10";
    request.failOnHttpError = false;
    std::string error;
    // The callback drops the body; returning true lets the transfer go on.
    const bool ok = performHttp(request, [](const char*, size_t) { return true; }, &error);
    if (!ok) eng::log("net: connectivity check failed: %s", error.c_str());
    return ok;
}

}  // namespace net
