#include "net/http_client.h"

#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace net {
namespace {

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t writeBody(char* data, size_t size, size_t count, void* user) {
    const size_t n = size * count;
    if (n == 0) return 0;
    const auto& sink = *static_cast<const BodySink*>(user);
    // Returning fewer bytes than delivered makes libcurl abort with a write error.
    return sink(data, n) ? n : 0;
}

struct CurlDeleter {
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
};

}  // namespace

bool performHttp(const HttpRequest& request, const BodySink& sink, std::string* error) {
    initCurlOnce();
    std::unique_ptr<CURL, CurlDeleter> handle(curl_easy_init());
    if (!handle) {
        if (error) *error = "no request handle";
        return false;
    }
    CURL* h = handle.get();
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &writeBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, static_cast<const void*>(&sink));
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, request.connectTimeoutS);
    curl_easy_setopt(h, CURLOPT_TIMEOUT, request.timeoutS);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, request.lowSpeedBytesPerS);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, request.lowSpeedTimeS);
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
    curl_easy_setopt(h, CURLOPT_FAILONERROR, request.failOnHttpError ? 1L : 0L);
    if (request.post) {
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.c_str());
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
    }
    const CURLcode rc = curl_easy_perform(h);
    if (rc != CURLE_OK && error) *error = errorText[0] ? errorText : curl_easy_strerror(rc);
    return rc == CURLE_OK;
}

std::string serverUrl(const NetSettings& settings, std::string_view path) {
    std::string url = "http://";
    url += settings.serverHost;
    url += path;
    return url;
}

HttpRequest smallRequest(const NetSettings& settings, std::string url) {
    HttpRequest r;
    r.url = std::move(url);
    r.connectTimeoutS = settings.httpConnectTimeoutS;
    r.timeoutS = settings.httpRequestTimeoutS;
    return r;
}

}  // namespace net
