#pragma once
// The bridge to the host that runs the game: one outgoing call that takes an order
// number, and the host's callbacks. The host may call back from any thread; the callbacks
// are queued and take effect on the main thread, in the order they came, when the frame
// loop calls pump().

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace host {

// Orders the game sends.
inline constexpr int kOrderLoggedIn = 34;      // the login reply has been stored
inline constexpr int kOrderNetworkCheck = 100;  // about to download a room package

// The host's side of the bridge.
class HostActivity {
public:
    virtual ~HostActivity() = default;
    // Carries out `order`. False when the host has no such method: the order is skipped.
    virtual bool startLoginWithType(int order) = 0;
};

// Where the callbacks' effects land: the process-wide values of the screens, bound once
// at launch. The pointers observe statics, which outlive the bridge; a null target makes
// its callback change nothing. The device number goes to the key-value store.
struct HostTargets {
    unsigned char* dengluCheng = nullptr;         // GameBeginState::dengluCheng
    unsigned char* canPlayMusic = nullptr;        // GameBeginState::canPlayMusic
    unsigned char* canPlaySound = nullptr;        // GameBeginState::canPlaySound
    unsigned char* hall_bShengyinShow = nullptr;  // GameHallState::hall_bShengyinShow
    int* hasWifi = nullptr;                       // LoadResState::hasWifi
};

class HostBridge {
public:
    HostBridge() = default;
    HostBridge(const HostBridge&) = delete;
    HostBridge& operator=(const HostBridge&) = delete;

    // The process-wide bridge.
    static HostBridge& instance();

    // Main thread, at launch.
    void setActivity(std::shared_ptr<HostActivity> activity);
    void setTargets(HostTargets targets);

    // Sends `order` to the host; without a host, or when the host has no such method, the
    // order is skipped (logged once) and the game goes on.
    void startLoginWithType(int order);

    // The host's callbacks; any thread. A null or empty text is "no text".
    void dengluSuc(const char* text);
    void qiehanSuc(const char* text);
    void dengluFail();
    void returnDeviceNo(const char* deviceNo);
    void ReturnYinYue(int on);
    void NoWifi(int value);

    // Main thread, once per frame: applies the callbacks queued so far. Callbacks that
    // arrive while it runs wait for the next frame.
    void pump();
    // Callbacks waiting for pump().
    size_t pending() const;

private:
    void post(std::function<void(const HostTargets&)> effect);

    std::shared_ptr<HostActivity> m_activity;
    HostTargets m_targets;
    mutable std::mutex m_mutex;  // guards m_queue only
    std::vector<std::function<void(const HostTargets&)>> m_queue;
};

// The host's outgoing method as the screens call it: HostBridge::instance().
void startLoginWithType(int order);

}  // namespace host
