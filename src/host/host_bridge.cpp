/*
 * Carries orders out to the host at once and brings the host's callbacks in through a queue. A
 * callback wraps its effect in a function object and posts it under the lock; pump() later runs
 * the effects against the targets bound at that moment, not those bound when the callback came.
 */
#include "host/host_bridge.h"

#include "engine/base/log.h"
#include "engine/store/key_value_store.h"

namespace host {
namespace {

// The host's failure value for the device number.
constexpr const char* kNoDeviceNo = "-";

// Building a std::string from a null pointer is undefined, so null becomes an empty text here.
std::string textOf(const char* text) { return text ? std::string(text) : std::string(); }

}  // namespace

HostBridge& HostBridge::instance() {
    static HostBridge bridge;
    return bridge;
}

void startLoginWithType(int order) { HostBridge::instance().startLoginWithType(order); }

void HostBridge::setActivity(std::shared_ptr<HostActivity> activity) {
    m_activity = std::move(activity);
}

void HostBridge::setTargets(HostTargets targets) { m_targets = std::move(targets); }

void HostBridge::startLoginWithType(int order) {
    // The number is part of the log key, so each skipped order gets a line of its own, once.
    if (!m_activity || !m_activity->startLoginWithType(order))
        eng::logOnce("host:order:" + std::to_string(order),
                     "host: no host method for order %d; skipped", order);
}

void HostBridge::post(std::function<void(const HostTargets&)> effect) {
    std::lock_guard lock(m_mutex);
    m_queue.push_back(std::move(effect));
}

size_t HostBridge::pending() const {
    std::lock_guard lock(m_mutex);
    return m_queue.size();
}

void HostBridge::pump() {
    std::vector<std::function<void(const HostTargets&)>> ready;
    {
        std::lock_guard lock(m_mutex);
        // The swap empties the queue in one short step. The effects then run without the lock, so
        // one that posts again does not deadlock, and its callback waits for the next pump.
        ready.swap(m_queue);
    }
    for (auto& effect : ready) effect(m_targets);
}

// The texts of dengluSuc and qiehanSuc carry nothing the game uses.
void HostBridge::dengluSuc(const char* /*text*/) {
    post([](const HostTargets& to) {
        if (to.dengluCheng) *to.dengluCheng = 1;
    });
}

// This and dengluFail() queue nothing, so pending() does not change.
void HostBridge::qiehanSuc(const char* /*text*/) {}

void HostBridge::dengluFail() {}

void HostBridge::returnDeviceNo(const char* deviceNo) {
    // The text is copied now, because the caller's buffer may be gone by the time of the pump.
    post([no = textOf(deviceNo)](const HostTargets&) {
        if (no.empty() || no == kNoDeviceNo) return;  // keep the number stored before
        eng::KeyValueStore& store = eng::KeyValueStore::instance();
        store.setString("DeviceNo", no);
        store.flush();
    });
}

void HostBridge::ReturnYinYue(int on) {
    // Only the switches: music already playing goes on until a screen stops it.
    post([on](const HostTargets& to) {
        // Any non-zero value counts as on: -7 is stored as 1.
        unsigned char v = on != 0 ? 1 : 0;
        if (to.canPlayMusic) *to.canPlayMusic = v;
        if (to.canPlaySound) *to.canPlaySound = v;
        if (to.hall_bShengyinShow) *to.hall_bShengyinShow = v;
    });
}

void HostBridge::NoWifi(int value) {
    post([value](const HostTargets& to) {
        if (to.hasWifi) *to.hasWifi = value;
    });
}

}  // namespace host
