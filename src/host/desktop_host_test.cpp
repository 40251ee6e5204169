/*
 * Runs the desktop host against a HostBridge, a scratch folder and the key-value store. The host's
 * answers reach the fixture's plain variables and the store only when the bridge is pumped, so the
 * tests pump before they look at a result. The number's file lies directly in the scratch folder,
 * while the store gets a subfolder of its own.
 */
#include "host/desktop_host.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <regex>

#include "engine/base/log.h"
#include "engine/resource/file_utils.h"
#include "engine/store/key_value_store.h"
#include "data/settings_keys.h"

namespace host {
namespace {

namespace fs = std::filesystem;

class DesktopHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep tests that run side by side out of each other's folders.
        m_dir = fs::temp_directory_path() / ("reefshot_host_" + std::to_string(getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        eng::FileUtils::instance().setWritableDir((m_dir / "writable").string());
        eng::setLogToStderr(false);
        // dengluCheng stays unbound, as nothing here reports a login.
        HostTargets t;
        t.canPlayMusic = &canPlayMusic;
        t.canPlaySound = &canPlaySound;
        t.hall_bShengyinShow = &hall_bShengyinShow;
        t.hasWifi = &hasWifi;
        bridge.setTargets(t);
    }
    void TearDown() override {
        // The store is closed before its folder is removed.
        eng::KeyValueStore::instance().close();
        eng::setLogToStderr(true);
        fs::remove_all(m_dir);
    }
    // Launches a host on the test's writable folder and runs one frame.
    void launch(const eng::Settings& settings) {
        // The host is gone when this function returns; the queued effects hold copies of their
        // values and no pointer to it.
        DesktopHost host(bridge, settings, m_dir);
        host.launch();
        bridge.pump();
    }

    fs::path m_dir;
    HostBridge bridge;
    unsigned char canPlayMusic = 1, canPlaySound = 1, hall_bShengyinShow = 1;
    // -1 means "not answered yet", as the host sends only 0 or 1.
    int hasWifi = -1;
    static std::string storedDeviceNo() { return eng::KeyValueStore::instance().getString("DeviceNo"); }
    static void forgetDeviceNo() { eng::KeyValueStore::instance().remove("DeviceNo"); }
};

TEST_F(DesktopHostTest, ReportsTheSameRandomDeviceNumberAtEveryLaunch) {
    eng::Settings settings;
    launch(settings);
    std::string first = storedDeviceNo();
    EXPECT_TRUE(std::regex_match(first, std::regex("[0-9a-f]{32}"))) << first;

    // Without this the second launch could pass on the value left in the store; now it must come
    // from the file.
    forgetDeviceNo();
    launch(settings);
    EXPECT_EQ(storedDeviceNo(), first) << "kept in the writable folder";

    std::ifstream machineId("/etc/machine-id");
    std::string raw;
    // The comparison is skipped where the machine has no such file.
    if (machineId >> raw) {
        EXPECT_NE(first, raw) << "never the raw machine id";
    }

    struct stat st {};
    ASSERT_EQ(::stat((m_dir / "device_id").c_str(), &st), 0);
    // The mask keeps the permission bits: read and write for the owner, nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A second installation draws its own number.
    fs::path other = m_dir / "other";
    fs::create_directories(other);
    EXPECT_NE(DesktopHost(bridge, settings, other).deviceNumber(), first);
}

TEST_F(DesktopHostTest, ADamagedNumberIsReplacedAndAnUnwritableFolderKeepsTheStoredOne) {
    // The text has the wrong length and characters, so it is discarded and a fresh number is
    // drawn.
    std::ofstream(m_dir / "device_id") << "not-a-number\n";
    eng::Settings settings;
    launch(settings);
    EXPECT_TRUE(std::regex_match(storedDeviceNo(), std::regex("[0-9a-f]{32}")));

    eng::KeyValueStore::instance().setString("DeviceNo", "before");
    // Neither level of this path exists, so the number cannot be written.
    DesktopHost nowhere(bridge, settings, m_dir / "missing" / "folder");
    EXPECT_EQ(nowhere.deviceNumber(), "-");
    nowhere.launch();
    bridge.pump();
    EXPECT_EQ(storedDeviceNo(), "before");
}

TEST_F(DesktopHostTest, SoundSwitchesAtLaunchComeFromTheSettings) {
    eng::Settings settings;
    settings.setBool(settings::kSoundOnAtLaunch.key, false);
    launch(settings);
    EXPECT_EQ(canPlayMusic, 0);
    EXPECT_EQ(canPlaySound, 0);
    EXPECT_EQ(hall_bShengyinShow, 0);

    // Goes through the same targets, which are all 0 by now, so each 1 proves a write.
    launch(eng::Settings{});  // default: on
    EXPECT_EQ(canPlayMusic, 1);
    EXPECT_EQ(canPlaySound, 1);
    EXPECT_EQ(hall_bShengyinShow, 1);
}

TEST_F(DesktopHostTest, TheNetworkCheckIsAnsweredFromTheSettings) {
    struct Case {
        const char* networkType;  // null: the key is absent
        int hasWifi;
    };
    // An absent key gives 1, so the setting defaults to "wifi"; "mobile" fails the exact
    // comparison and gives 0.
    for (const Case& c : {Case{nullptr, 1}, Case{"wifi", 1}, Case{"mobile", 0}, Case{"", 0}}) {
        SCOPED_TRACE(c.networkType ? c.networkType : "(absent)");
        eng::Settings settings;
        if (c.networkType) settings.setString(settings::kNetworkType.key, c.networkType);
        // A new host for each case, because the network kind is read only in the constructor.
        auto host = std::make_shared<DesktopHost>(bridge, settings, m_dir);
        bridge.setActivity(host);
        hasWifi = -1;
        bridge.startLoginWithType(kOrderNetworkCheck);
        EXPECT_EQ(hasWifi, -1) << "the answer arrives like a host callback, on the next frame";
        bridge.pump();
        EXPECT_EQ(hasWifi, c.hasWifi);

        bridge.startLoginWithType(kOrderLoggedIn);
        bridge.pump();
        EXPECT_EQ(hasWifi, c.hasWifi) << "order 34 answers nothing";
        EXPECT_EQ(bridge.pending(), 0u);
    }
}

}  // namespace
}  // namespace host
