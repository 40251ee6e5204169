#pragma once
// One synchronous HTTP request through libcurl, bounded by time-outs so that a stalled
// server cannot freeze the frame loop for long. While it waits it calls
// eng::BlockingWait::whileBlocked() at least every BlockingWait::slice, so that a window
// keeps answering. Main thread only.

#include <functional>
#include <string>
#include <string_view>

#include "net/net_settings.h"

namespace net {

struct HttpRequest {
    std::string url;
    bool post = false;
    std::string body;             // the POST body
    bool followRedirects = false; // at most kMaxRedirects, and only to http or https
    bool failOnHttpError = true;  // a status of 400 or more counts as a failed transfer
    long connectTimeoutS = 5;
    long timeoutS = 0;            // whole transfer; 0 = none
    long lowSpeedBytesPerS = 0;   // abort when slower than this...
    long lowSpeedTimeS = 0;       // ...for this long; 0 = never
};

// A server that sends a client round in redirects would otherwise be asked without end.
constexpr long kMaxRedirects = 5;

// Receives the body as it arrives; returning false aborts the transfer (a failure).
using BodySink = std::function<bool(const char* data, size_t size)>;

// True when the transfer completed. On failure `error` (if given) says why, for the log.
bool performHttp(const HttpRequest& request, const BodySink& sink, std::string* error = nullptr);

// "http://" + the configured server host + `path`.
std::string serverUrl(const NetSettings& settings, std::string_view path);

// A small request (addresses, odds file, connectivity check) with the settings' limits.
HttpRequest smallRequest(const NetSettings& settings, std::string url);

}  // namespace net
