#include "net/http_client.h"

#include <curl/curl.h>
#include <chrono>
#include <memory>
#include <mutex>

#include "engine/platform/blocking_wait.h"
#include "engine/platform/session_tape.h"
#include "net/wire_tape.h"

namespace net {
namespace {

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t writeBody(char* data, size_t size, size_t count, void* user) {
    const size_t n = size * count;
    // An empty delivery is answered with its own size, 0, which is no error, and the sink is not
    // bothered with it.
    if (n == 0) return 0;
    const auto& sink = *static_cast<const BodySink*>(user);
    // Returning fewer bytes than delivered makes libcurl abort with a write error.
    return sink(data, n) ? n : 0;
}

// libcurl calls this whenever it runs the transfer; the window keeps answering from here.
int whileTransferring(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    eng::BlockingWait::whileBlocked();
    // Any other value would make libcurl abort the transfer.
    return 0;
}

struct CurlDeleter {
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
};

struct CurlMultiDeleter {
    void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};

// What curl_easy_perform does, with the waits between runs of the transfer bounded by
// BlockingWait::slice: left to itself libcurl sleeps up to a second at a time while a server
// thinks, and calls the progress function only when it wakes.
CURLcode performPaced(CURL* h, std::string* error) {
    std::unique_ptr<CURLM, CurlMultiDeleter> multi(curl_multi_init());
    if (!multi || curl_multi_add_handle(multi.get(), h) != CURLM_OK) {
        if (error) *error = "no request handle";
        return CURLE_FAILED_INIT;
    }
    CURLMcode mc = CURLM_OK;
    int running = 1;
    while (mc == CURLM_OK) {
        mc = curl_multi_perform(multi.get(), &running);
        // No running transfer means finished, not successful; the result is waiting in the message
        // queue read below.
        if (mc != CURLM_OK || running == 0) break;
        // Wakes early for traffic and for libcurl's own time-outs.
        const auto wait = eng::BlockingWait::slice(std::chrono::milliseconds(1000));
        mc = curl_multi_poll(multi.get(), nullptr, 0, static_cast<int>(wait.count()), nullptr);
    }
    // Stays a failure unless a completion message for this handle replaces it.
    CURLcode rc = CURLE_FAILED_INIT;
    if (mc != CURLM_OK) {
        if (error) *error = curl_multi_strerror(mc);
    } else {
        int queued = 0;
        while (CURLMsg* m = curl_multi_info_read(multi.get(), &queued)) {
            if (m->msg == CURLMSG_DONE && m->easy_handle == h) rc = m->data.result;
        }
    }
    // The result was copied out first, because a queued message does not survive the removal. The
    // caller still owns the easy handle and cleans it up after the multi handle is gone.
    curl_multi_remove_handle(multi.get(), h);
    return rc;
}

}  // namespace

// The request itself, through libcurl; performHttp adds the session tape.
static bool performLive(const HttpRequest& request, const BodySink& sink, std::string* error);

bool performHttp(const HttpRequest& request, const BodySink& sink, std::string* error) {
    if (!httpTaped()) return performLive(request, sink, error);
    if (eng::SessionTape::instance().replaying()) {
        std::optional<TapedAnswer> answer = replayHttp(request.url);
        if (!answer) {
            if (error) *error = "not in the replay";
            return false;
        }
        // The recorded answer, delivered as one piece.
        const bool taken = answer->body.empty() || sink(answer->body.data(), answer->body.size());
        if (!answer->ok && error) *error = answer->error;
        return answer->ok && taken;
    }
    TapedAnswer answer;
    const BodySink keep = [&](const char* data, size_t size) {
        if (!sink(data, size)) return false;
        answer.body.append(data, size);
        return true;
    };
    answer.ok = performLive(request, keep, &answer.error);
    if (error) *error = answer.error;
    recordHttp(request.url, answer);
    return answer.ok;
}

bool performLive(const HttpRequest& request, const BodySink& sink, std::string* error) {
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
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, kMaxRedirects);
    // A redirect chosen by the server may not lead to files or other schemes on this machine.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FAILONERROR, request.failOnHttpError ? 1L : 0L);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &whileTransferring);
    if (request.post) {
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.c_str());
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
    }
    std::string multiError;
    const CURLcode rc = performPaced(h, &multiError);
    if (rc != CURLE_OK && error) {
        *error = errorText[0] ? errorText : !multiError.empty() ? multiError : curl_easy_strerror(rc);
    }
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
