#pragma once
// The host of the desktop build. It answers the game's orders the way the phone host
// does, from settings: at launch it reports a device number and the sound switches, and
// it answers the network check with the configured network kind. Its callbacks go
// through a HostBridge, so they take effect on the main thread like any host's.

#include <filesystem>
#include <string>

#include "engine/platform/settings.h"
#include "host/host_bridge.h"

namespace host {

class DesktopHost : public HostActivity {
public:
    // `bridge` must outlive the host. The device number is kept in `writableDir`.
    DesktopHost(HostBridge& bridge, const eng::Settings& settings,
                std::filesystem::path writableDir);

    // At launch: reports the device number (returnDeviceNo) and the sound switches
    // (ReturnYinYue).
    void launch();

    // 100 (network check): answers NoWifi with 1 when the configured network kind is
    // "wifi", else 0. 34 (logged in) needs nothing on the desktop. Every order is known.
    bool startLoginWithType(int order) override;

    // This installation's device number: 32 hex digits drawn at random once and kept in
    // the writable directory (nothing is derived from the machine). "-" when it cannot be
    // kept, so that the number stored before stays.
    std::string deviceNumber();

private:
    HostBridge& m_bridge;
    bool m_onWifi;
    bool m_soundOn;
    std::filesystem::path m_idFile;
};

}  // namespace host
