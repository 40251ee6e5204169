/*
 * Drives the bridge directly, without a game or a phone. Callbacks are compared through World, a
 * snapshot of everything they can change: it must be unchanged before the pump and match the
 * expected one after it. Further tests cover callbacks from a second thread, unbound targets, and
 * orders sent with no host, a willing host and one that refuses.
 */
#include "host/host_bridge.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <thread>

#include "engine/base/log.h"
#include "engine/resource/file_utils.h"
#include "engine/store/key_value_store.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// A writable folder of its own, so that the key-value store starts empty.
class HostBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("reefshot_bridge_" + std::to_string(getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a crashed run with the same process id may have left.
        fs::remove_all(m_dir);
        eng::FileUtils::instance().setWritableDir(m_dir.string());
    }
    void TearDown() override {
        // The store is a process-wide singleton, so it is closed here for the next test to start
        // on its own folder.
        eng::KeyValueStore::instance().close();
        fs::remove_all(m_dir);
    }
    fs::path m_dir;
};

// Stand-ins for the screens' statics, and what the store holds under "DeviceNo".
struct World {
    unsigned char dengluCheng = 0;
    unsigned char canPlayMusic = 1;
    unsigned char canPlaySound = 1;
    unsigned char hall_bShengyinShow = 1;
    // A start value that differs from both 0 and 1 makes either answer visible.
    int hasWifi = -1;
    // Must equal the text the table test puts in the store; otherwise the comparisons with World{}
    // fail.
    std::string deviceNo = "before";

    // The store's value is read now.
    World& sync() {
        // The device number has no pointer target, so it has to be fetched before a comparison.
        deviceNo = eng::KeyValueStore::instance().getString("DeviceNo");
        return *this;
    }

    // The pointers lead into this very object, so it must stay in place while a bridge uses them;
    // a copy would not see the changes.
    HostTargets targets() {
        HostTargets t;
        t.dengluCheng = &dengluCheng;
        t.canPlayMusic = &canPlayMusic;
        t.canPlaySound = &canPlaySound;
        t.hall_bShengyinShow = &hall_bShengyinShow;
        t.hasWifi = &hasWifi;
        return t;
    }
    bool operator==(const World& o) const {
        return dengluCheng == o.dengluCheng && canPlayMusic == o.canPlayMusic &&
               canPlaySound == o.canPlaySound && hall_bShengyinShow == o.hall_bShengyinShow &&
               hasWifi == o.hasWifi && deviceNo == o.deviceNo;
    }
};

// Used by the test library to print a failed comparison. The casts to int show the flags as
// numbers instead of raw characters.
std::ostream& operator<<(std::ostream& os, const World& w) {
    return os << "{denglu " << int(w.dengluCheng) << ", music " << int(w.canPlayMusic) << ", sound "
       << int(w.canPlaySound) << ", button " << int(w.hall_bShengyinShow) << ", wifi " << w.hasWifi
       << ", DeviceNo " << w.deviceNo << "}";
}

// Builds an expected state from the defaults, so a table row names only what its callback changes.
World with(std::function<void(World&)> change) {
    World w;
    change(w);
    return w;
}

TEST_F(HostBridgeTest, EachCallbackHasItsEffectAtTheNextPump) {
    struct Case {
        const char* what;
        std::function<void(HostBridge&)> call;
        World after;
    };
    // Rows that expect World{} must leave everything as it was. The row with 0 and then -7 ends
    // there too, since the second call turns all three switches back on.
    const Case cases[] = {
        {"dengluSuc", [](HostBridge& b) { b.dengluSuc("token"); }, with([](World& w) { w.dengluCheng = 1; })},
        {"dengluSuc without text", [](HostBridge& b) { b.dengluSuc(nullptr); }, with([](World& w) { w.dengluCheng = 1; })},
        {"qiehanSuc", [](HostBridge& b) { b.qiehanSuc("x"); }, World{}},
        {"dengluFail", [](HostBridge& b) { b.dengluFail(); }, World{}},
        {"returnDeviceNo", [](HostBridge& b) { b.returnDeviceNo("a1b2"); },
         with([](World& w) { w.deviceNo = "a1b2"; })},
        {"returnDeviceNo failure value", [](HostBridge& b) { b.returnDeviceNo("-"); }, World{}},
        {"returnDeviceNo empty", [](HostBridge& b) { b.returnDeviceNo(""); }, World{}},
        {"returnDeviceNo no text", [](HostBridge& b) { b.returnDeviceNo(nullptr); }, World{}},
        {"ReturnYinYue off", [](HostBridge& b) { b.ReturnYinYue(0); },
         with([](World& w) { w.canPlayMusic = w.canPlaySound = w.hall_bShengyinShow = 0; })},
        {"ReturnYinYue any non-zero is on", [](HostBridge& b) { b.ReturnYinYue(0); b.ReturnYinYue(-7); }, World{}},
        {"NoWifi 0", [](HostBridge& b) { b.NoWifi(0); }, with([](World& w) { w.hasWifi = 0; })},
        {"NoWifi 1", [](HostBridge& b) { b.NoWifi(1); }, with([](World& w) { w.hasWifi = 1; })},
        {"in order of arrival", [](HostBridge& b) { b.NoWifi(1); b.NoWifi(0); }, with([](World& w) { w.hasWifi = 0; })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The store outlives each round, so the number written by an earlier row is reset here.
        eng::KeyValueStore::instance().setString("DeviceNo", "before");
        World world;
        HostBridge bridge;
        bridge.setTargets(world.targets());
        c.call(bridge);
        // This also catches a callback that acts directly instead of queueing.
        EXPECT_EQ(world.sync(), World{}) << "nothing happens before the frame loop pumps";
        bridge.pump();
        EXPECT_EQ(world.sync(), c.after);
        EXPECT_EQ(bridge.pending(), 0u);
    }
}

TEST_F(HostBridgeTest, CallbacksFromOtherThreadsWaitForTheMainThread) {
    World world;
    HostBridge bridge;
    bridge.setTargets(world.targets());
    // The values differ from call to call, so the final one reveals the order in which the effects
    // ran.
    std::thread hostThread([&] {
        for (int i = 0; i < 100; ++i) bridge.NoWifi(i);
    });
    // After the join all 100 calls have been queued, which makes the exact count below certain.
    hostThread.join();
    EXPECT_EQ(world.hasWifi, -1);
    EXPECT_EQ(bridge.pending(), 100u);
    bridge.pump();
    // 99 is the last value posted; another result would mean a lost or reordered effect.
    EXPECT_EQ(world.hasWifi, 99);
}

TEST_F(HostBridgeTest, UnboundTargetsChangeNothingButTheStore) {
    // setTargets() is not called, so each target pointer is still null.
    HostBridge bridge;
    bridge.dengluSuc("x");
    bridge.returnDeviceNo("a1");
    bridge.ReturnYinYue(0);
    bridge.NoWifi(0);
    bridge.pump();
    EXPECT_EQ(bridge.pending(), 0u);
    // The device number needs no target and is stored all the same.
    EXPECT_EQ(eng::KeyValueStore::instance().getString("DeviceNo"), "a1");
}

// A host that notes each order and answers with a fixed result, true for "carried out" and false
// for "no such method".
class RecordingActivity : public HostActivity {
public:
    explicit RecordingActivity(bool hasMethod) : m_hasMethod(hasMethod) {}
    bool startLoginWithType(int order) override {
        orders.push_back(order);
        return m_hasMethod;
    }
    std::vector<int> orders;

private:
    bool m_hasMethod;
};

TEST(HostBridge, OrdersReachTheHostOrAreSkipped) {
    std::vector<std::string> lines;
    // Lines are logged once per key in the whole process, so keys used by earlier tests are
    // forgotten first.
    eng::resetLogOnce();
    eng::setLogToStderr(false);
    auto prev = eng::setLogSink([&](const std::string& l) { lines.push_back(l); });

    HostBridge bridge;
    bridge.startLoginWithType(kOrderLoggedIn);  // no host at all: skipped
    auto activity = std::make_shared<RecordingActivity>(true);
    bridge.setActivity(activity);
    bridge.startLoginWithType(kOrderLoggedIn);
    bridge.startLoginWithType(kOrderNetworkCheck);
    // Both constants are checked by value here, as the host knows orders only by number.
    EXPECT_EQ(activity->orders, (std::vector<int>{34, 100}));

    auto without = std::make_shared<RecordingActivity>(false);
    bridge.setActivity(without);
    bridge.startLoginWithType(kOrderNetworkCheck);
    bridge.startLoginWithType(kOrderNetworkCheck);
    // The second order still reaches the host; only its log line is held back.
    EXPECT_EQ(without->orders, (std::vector<int>{100, 100}));

    // The sink refers to the local `lines`, so it has to be replaced before this function ends.
    eng::setLogSink(prev);
    eng::setLogToStderr(true);
    // One line for order 34 sent without a host and one for order 100 refused twice; the two
    // accepted orders log nothing.
    EXPECT_EQ(lines.size(), 2u) << "one line per skipped order number";
}

}  // namespace
}  // namespace host
