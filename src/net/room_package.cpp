/*
 * Streams a room's package over HTTP into a ".part" file and renames it once everything is on
 * disk. The steps depend on their order: the transfer, then the close that flushes the last bytes,
 * then the rename. A failure after the file is opened ends in one log line and the removal of the
 * partial file.
 */
#include "net/room_package.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "engine/base/log.h"
#include "net/http_client.h"

namespace net {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

std::optional<std::string> roomPackagePath(int room) {
    if (room < kFirstPackageRoom || room > kLastPackageRoom) return std::nullopt;
    return "/selk2/MMpay/" + roomPackageFileName(room);
}

std::string roomPackageFileName(int room) { return "scene" + std::to_string(room) + ".zip"; }

bool downloadRoomPackage(const NetSettings& settings, int room, const std::string& writableDir, int* fileError) {
    int ignored = 0;
    // Gives the code below one variable to write to, whether or not the caller passed a pointer.
    int& writeError = fileError ? *fileError : ignored;
    writeError = 0;
    const std::optional<std::string> path = roomPackagePath(room);
    if (!path) return false;
    const std::filesystem::path target = std::filesystem::path(writableDir) / roomPackageFileName(room);
    std::filesystem::path partial = target;
    partial += ".part";

    // Mode "wb" empties a partial file left by an earlier run, so a download starts from the first
    // byte.
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(partial.c_str(), "wb"));
    if (!file) {
        writeError = errno;
        eng::log("net: cannot write %s (%s)", partial.c_str(), std::strerror(writeError));
        return false;
    }
    HttpRequest request;
    request.url = serverUrl(settings, *path);
    request.connectTimeoutS = settings.httpConnectTimeoutS;
    request.timeoutS = settings.downloadTimeoutS;
    request.lowSpeedBytesPerS = settings.downloadLowSpeedBytesPerS;
    request.lowSpeedTimeS = settings.downloadLowSpeedTimeS;
    std::string error;
    long long received = 0;
    bool tooLarge = false;
    bool ok = performHttp(request, [&](const char* data, size_t size) {
        received += static_cast<long long>(size);
        // Tested before the write, so the piece that crosses the cap never reaches the disk. A cap
        // of 0 or below turns the test off.
        if (settings.downloadMaxBytes > 0 && received > settings.downloadMaxBytes) {
            tooLarge = true;
            return false;
        }
        if (std::fwrite(data, 1, size, file.get()) == size) return true;
        writeError = errno;
        return false;
    }, &error);
    // Stopping from the callback makes the transfer fail as well, so the real cause replaces the
    // transfer's own message.
    if (writeError != 0) error = std::string("could not write the file: ") + std::strerror(writeError);
    if (tooLarge) error = "the package is larger than " + std::to_string(settings.downloadMaxBytes) + " bytes";
    // A full disk may only show when the last bytes are flushed.
    if (std::fclose(file.release()) != 0 && ok) {
        ok = false;
        writeError = errno;
        error = std::string("could not finish writing the file: ") + std::strerror(writeError);
    }
    std::error_code ec;
    if (ok) {
        // Both names lie in the same directory, and the rename replaces an earlier package in one
        // step.
        std::filesystem::rename(partial, target, ec);
        if (!ec) return true;
        writeError = ec.value();
        error = ec.message();
    }
    eng::log("net: download of room %d package failed: %s", room, error.c_str());
    // This call overwrites ec, which is why the rename's error was copied out before.
    std::filesystem::remove(partial, ec);
    return false;
}

}  // namespace net
