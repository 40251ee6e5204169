#pragma once
// Network settings. The application fills one of these from the settings file at launch;
// the defaults point at the local reference server.

#include <string>

namespace net {

struct NetSettings {
    // Host and port of the HTTP endpoints (address request, room packages, odds files).
    std::string serverHost = "127.0.0.1:8080";
    // Host and port of a second address endpoint, asked when the first does not answer
    // (at start-up, and when the server process in use has gone away). Empty: none.
    std::string secondServerHost;
    // Target of the connectivity check before a match (a full URL).
    std::string connectivityCheckUrl = "http://127.0.0.1:8080/";

    // Longest wait for a TCP connect to the hall or game server.
    int tcpConnectTimeoutMs = 5000;

    // Every HTTP request blocks the frame loop, so each one is bounded.
    long httpConnectTimeoutS = 5;
    // Whole-transfer limit of the small requests (addresses, odds file, connectivity check).
    long httpRequestTimeoutS = 30;
    // A download is aborted when it stays below this many bytes per second...
    long downloadLowSpeedBytesPerS = 1024;
    // ...for this many seconds. A slow but moving download is never cut off.
    long downloadLowSpeedTimeS = 20;
    // Whole-transfer limit of a download, in real time whatever the frame rate: a trickle
    // just above the low-speed limit would otherwise never end. 0 means none.
    long downloadTimeoutS = 600;
    // A download that grows past this many bytes is given up (a shipped package is a few
    // megabytes; a server could send any amount).
    long long downloadMaxBytes = 64ll << 20;
    // How long the start-up waits for the hall server's next answer before it asks the
    // player what to do (a server that refuses a login answers with silence).
    double hallAnswerTimeoutS = 10;
};

// The settings in force for the process-wide connections and the screens' requests.
// Main thread only.
const NetSettings& currentSettings();
// Installs `settings` and applies the connect time-out to both process-wide connections.
void applySettings(const NetSettings& settings);

}  // namespace net
