#include "host/host_bridge.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/base/log.h"

namespace host {
namespace {

// Stand-ins for the screens' statics and the key-value store.
struct World {
    unsigned char dengluCheng = 0;
    unsigned char canPlayMusic = 1;
    unsigned char canPlaySound = 1;
    unsigned char hall_bShengyinShow = 1;
    int hasWifi = -1;
    std::vector<std::string> store;  // "DeviceNo=..." and "flush", in order

    HostTargets targets() {
        HostTargets t;
        t.dengluCheng = &dengluCheng;
        t.canPlayMusic = &canPlayMusic;
        t.canPlaySound = &canPlaySound;
        t.hall_bShengyinShow = &hall_bShengyinShow;
        t.hasWifi = &hasWifi;
        t.setStringForKey = [this](const std::string& k, const std::string& v) { store.push_back(k + "=" + v); };
        t.flush = [this] { store.push_back("flush"); };
        return t;
    }
    bool operator==(const World& o) const {
        return dengluCheng == o.dengluCheng && canPlayMusic == o.canPlayMusic &&
               canPlaySound == o.canPlaySound && hall_bShengyinShow == o.hall_bShengyinShow &&
               hasWifi == o.hasWifi && store == o.store;
    }
};

std::ostream& operator<<(std::ostream& os, const World& w) {
    os << "{denglu " << int(w.dengluCheng) << ", music " << int(w.canPlayMusic) << ", sound "
       << int(w.canPlaySound) << ", button " << int(w.hall_bShengyinShow) << ", wifi " << w.hasWifi
       << ", store [";
    for (const auto& s : w.store) os << s << ";";
    return os << "]}";
}

World with(std::function<void(World&)> change) {
    World w;
    change(w);
    return w;
}

TEST(HostBridge, EachCallbackHasItsEffectAtTheNextPump) {
    struct Case {
        const char* what;
        std::function<void(HostBridge&)> call;
        World after;
    };
    const Case cases[] = {
        {"dengluSuc", [](HostBridge& b) { b.dengluSuc("token"); }, with([](World& w) { w.dengluCheng = 1; })},
        {"dengluSuc without text", [](HostBridge& b) { b.dengluSuc(nullptr); }, with([](World& w) { w.dengluCheng = 1; })},
        {"qiehanSuc", [](HostBridge& b) { b.qiehanSuc("x"); }, World{}},
        {"dengluFail", [](HostBridge& b) { b.dengluFail(); }, World{}},
        {"returnDeviceNo", [](HostBridge& b) { b.returnDeviceNo("a1b2"); },
         with([](World& w) { w.store = {"DeviceNo=a1b2", "flush"}; })},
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
        World world;
        HostBridge bridge;
        bridge.setTargets(world.targets());
        c.call(bridge);
        EXPECT_EQ(world, World{}) << "nothing happens before the frame loop pumps";
        bridge.pump();
        EXPECT_EQ(world, c.after);
        EXPECT_EQ(bridge.pending(), 0u);
    }
}

TEST(HostBridge, CallbacksFromOtherThreadsWaitForTheMainThread) {
    World world;
    HostBridge bridge;
    bridge.setTargets(world.targets());
    std::thread hostThread([&] {
        for (int i = 0; i < 100; ++i) bridge.NoWifi(i);
    });
    hostThread.join();
    EXPECT_EQ(world.hasWifi, -1);
    EXPECT_EQ(bridge.pending(), 100u);
    bridge.pump();
    EXPECT_EQ(world.hasWifi, 99);
}

TEST(HostBridge, ACallbackArrivingDuringThePumpWaitsForTheNextFrame) {
    World world;
    HostBridge bridge;
    HostTargets t = world.targets();
    t.flush = [&] { bridge.NoWifi(0); };  // the host answers while the game flushes
    bridge.setTargets(t);
    bridge.returnDeviceNo("a1");
    bridge.pump();
    EXPECT_EQ(world.hasWifi, -1);
    EXPECT_EQ(bridge.pending(), 1u);
    bridge.pump();
    EXPECT_EQ(world.hasWifi, 0);
}

TEST(HostBridge, UnboundTargetsChangeNothing) {
    HostBridge bridge;
    bridge.dengluSuc("x");
    bridge.returnDeviceNo("a1");
    bridge.ReturnYinYue(0);
    bridge.NoWifi(0);
    bridge.pump();
    EXPECT_EQ(bridge.pending(), 0u);
}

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
    eng::resetLogOnce();
    eng::setLogToStderr(false);
    auto prev = eng::setLogSink([&](const std::string& l) { lines.push_back(l); });

    HostBridge bridge;
    bridge.startLoginWithType(kOrderLoggedIn);  // no host at all: skipped
    auto activity = std::make_shared<RecordingActivity>(true);
    bridge.setActivity(activity);
    bridge.startLoginWithType(kOrderLoggedIn);
    bridge.startLoginWithType(kOrderNetworkCheck);
    EXPECT_EQ(activity->orders, (std::vector<int>{34, 100}));

    auto without = std::make_shared<RecordingActivity>(false);
    bridge.setActivity(without);
    bridge.startLoginWithType(kOrderNetworkCheck);
    bridge.startLoginWithType(kOrderNetworkCheck);
    EXPECT_EQ(without->orders, (std::vector<int>{100, 100}));

    eng::setLogSink(prev);
    eng::setLogToStderr(true);
    EXPECT_EQ(lines.size(), 2u) << "one line per skipped order number";
}

}  // namespace
}  // namespace host
