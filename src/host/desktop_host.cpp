/*
 * Answers the game's orders from settings read once in the constructor, so later changes to the
 * settings do not reach a running host. Answers are handed to the bridge, which queues them; the
 * device number comes from a small file that is created when it is absent or damaged.
 */
#include "host/desktop_host.h"

#include <algorithm>
#include <cctype>
#include <random>

#include "engine/base/log.h"
#include "engine/resource/file_utils.h"
#include "data/settings_keys.h"

namespace host {
namespace {

constexpr const char* kIdFileName = "device_id";
constexpr size_t kIdDigits = 32;

// Upper-case digits are refused because newDeviceNumber() writes lower case only. The casts
// matter: the character tests are undefined for a negative char.
bool isDeviceNumber(const std::string& s) {
    return s.size() == kIdDigits && std::all_of(s.begin(), s.end(), [](char c) {
               return std::isxdigit(static_cast<unsigned char>(c)) != 0 &&
                      !std::isupper(static_cast<unsigned char>(c));
           });
}

std::string newDeviceNumber() {
    std::random_device source;  // the system's entropy source, not a seeded generator
    std::string out;
    static constexpr char kHex[] = "0123456789abcdef";
    while (out.size() < kIdDigits) {
        unsigned v = source();
        // Takes the lowest four bits first: 0x1234abcd adds "dcba4321". Eight digits a draw make
        // 32 in four draws.
        for (int i = 0; i < 8 && out.size() < kIdDigits; ++i, v >>= 4) out += kHex[v & 0xf];
    }
    return out;
}

}  // namespace

DesktopHost::DesktopHost(HostBridge& bridge, const eng::Settings& settings,
                         std::filesystem::path writableDir)
    : m_bridge(bridge),
      m_onWifi(settings.get(settings::kNetworkType) == "wifi"),
      m_soundOn(settings.get(settings::kSoundOnAtLaunch)),
      m_idFile(std::move(writableDir) / kIdFileName) {}

void DesktopHost::launch() {
    m_bridge.returnDeviceNo(deviceNumber().c_str());
    m_bridge.ReturnYinYue(m_soundOn ? 1 : 0);
}

bool DesktopHost::startLoginWithType(int order) {
    if (order == kOrderNetworkCheck) m_bridge.NoWifi(m_onWifi ? 1 : 0);
    return true;
}

std::string DesktopHost::deviceNumber() {
    eng::FileUtils& files = eng::FileUtils::instance();
    if (auto kept = files.readText(m_idFile.string())) {
        // Trailing white space is dropped first, since a final newline would make the length 33
        // and fail the check.
        std::string id = *kept;
        while (!id.empty() && std::isspace(static_cast<unsigned char>(id.back()))) id.pop_back();
        if (isDeviceNumber(id)) return id;
        eng::log("host: %s is damaged; drawing a new device number", m_idFile.c_str());
    }
    std::string id = newDeviceNumber();
    if (!files.writeFileAtomic(m_idFile.string(), std::string_view(id), 0600)) {
        eng::log("host: cannot keep a device number in %s", m_idFile.c_str());
        // The bridge ignores "-", so an earlier stored number survives.
        return "-";
    }
    return id;
}

}  // namespace host
