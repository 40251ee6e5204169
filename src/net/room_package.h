#pragma once
// Downloading a room's package ("scene<room>.zip", rooms 4 to 12) into the writable
// directory. The body goes to a temporary file beside the package and is renamed into
// place only when the transfer completed, so a failed download never leaves a half
// package under the real name (an earlier complete package stays as it was).

#include <optional>
#include <string>

#include "net/net_settings.h"

namespace net {

inline constexpr int kFirstPackageRoom = 4;
inline constexpr int kLastPackageRoom = 12;

// "/selk2/MMpay/scene<room>.zip", or nothing for a room without a package.
std::optional<std::string> roomPackagePath(int room);
// "scene<room>.zip".
std::string roomPackageFileName(int room);

// True when the package now lies complete at `writableDir`/scene<room>.zip. A room without
// a package fails without network traffic. A download is cut off when it stays below the
// settings' low-speed limit for their low-speed time, when it runs past their download
// time-out, and when it grows past their size cap. When writing the file failed, `fileError`
// (if given) gets its errno, else 0.
bool downloadRoomPackage(const NetSettings& settings, int room, const std::string& writableDir,
                         int* fileError = nullptr);

}  // namespace net
