#pragma once
// For the fishing scene and catch tests (header-only): the station's fixture (stand-in art,
// recorded sound, a small game table) with stand-in fish of a few kinds, a path store
// holding one still path in the middle of the screen, and a game server on loopback whose
// frames a test reads and writes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fishing/aquarium_test_support.h"
#include "fishing/game_data_xu.h"
#include "fishing/game_scene.h"
#include "fishing/locus_test_support.h"
#include "fishing/station_test_support.h"
#include "net/connections.h"
#include "net/loopback_test_support.h"
#include "net/wire.h"
#include "state/logo_state.h"

namespace scene_test {

using Bytes = std::vector<uint8_t>;

struct Received {
    uint8_t type = 0;
    Bytes payload;
};

// The game server's side of the loopback connection.
class ServerPeer {
public:
    uint16_t port() const { return m_peer.port(); }
    bool accept(int timeoutMs = 2000) { return m_peer.accept(timeoutMs); }
    void send(uint8_t type, const Bytes& payload) { m_peer.send(net::testing::frameBytes(type, payload)); }
    void sendRaw(const Bytes& bytes) { m_peer.send(bytes); }
    void close() { m_peer.closeClient(); }

    // Every frame that arrived within `timeoutMs` of quiet, in order.
    std::vector<Received> frames(int timeoutMs = 30) {
        for (;;) {
            const Bytes more = m_peer.receive(65536, timeoutMs);
            if (more.empty()) break;
            m_pending.insert(m_pending.end(), more.begin(), more.end());
        }
        std::vector<Received> out;
        size_t at = 0;
        while (m_pending.size() - at >= net::kFrameHeaderSize) {
            net::ByteReader r(m_pending.data() + at, m_pending.size() - at);
            const uint8_t type = r.u8();
            r.skip(3);
            const uint32_t length = r.be32();
            if (m_pending.size() - at < net::kFrameHeaderSize + length) break;
            const auto* p = m_pending.data() + at + net::kFrameHeaderSize;
            out.push_back({type, Bytes(p, p + length)});
            at += net::kFrameHeaderSize + length;
        }
        m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<long>(at));
        return out;
    }
    // The frames of one type among frames().
    std::vector<Received> framesOf(uint8_t type, int timeoutMs = 30) {
        std::vector<Received> out;
        for (Received& f : frames(timeoutMs))
            if (f.type == type) out.push_back(std::move(f));
        return out;
    }

private:
    net::testing::LoopbackPeer m_peer;
    Bytes m_pending;
};

template <class Fill>
Bytes payload(size_t n, Fill fill) {
    Bytes b(n, 0);
    net::ByteWriter w(b.data(), n);
    fill(w);
    return b;
}
inline Bytes creditPayload(int a, int b) {
    return payload(4, [&](net::ByteWriter& w) { w.be16(static_cast<uint32_t>(a)).be16(static_cast<uint32_t>(b)); });
}
// A login reply: every threshold `entry`, the water, rank 1 and the balances.
inline Bytes loginReplyPayload(int entry, int32_t water, int32_t coins, int32_t diamonds) {
    return payload(1216, [&](net::ByteWriter& w) {
        for (int i = 0; i < 600; ++i) w.be16(static_cast<uint32_t>(entry));
        w.be32(static_cast<uint32_t>(water)).be32(1).be32(static_cast<uint32_t>(coins)).be32(static_cast<uint32_t>(diamonds));
    });
}

class SceneTest : public test_support::StationTest {
protected:
    static constexpr int kStillKind = 5;
    // Where the still path holds its fish (480, 320 of the 960 x 640 field).
    inline static const eng::Vec2 kStill{512, 384};

    void SetUp() override {
        StationTest::SetUp();
        if (HasFatalFailure()) return;
        for (int kind : {0, 5, 9, 18, 19, 21, 45, 46}) test_support::addFishArt(kind, {60, 30}, true, 0);
        net::TcpClientSocket& socket = net::gameSocket();
        ASSERT_EQ(socket.ConnectServer("127.0.0.1", server.port()), 1);
        ASSERT_TRUE(server.accept());
        LogoState::gGIpStr = "127.0.0.1";
        LogoState::gGPortStr = std::to_string(server.port());
    }
    void TearDown() override {
        net::gameSocket().CloseSocket();
        StationTest::TearDown();
    }

    // Room 1's fish table: a box of 60 x 30 for every kind, which bullets hit. The caller
    // purges StaticData again when it is done.
    bool writeFishBoxes() {
        eng::Value table = eng::Value::dict();
        table.set("fish_frame_delay", "0.1");
        for (int k = 0; k < 30; ++k) {
            table.set("weight" + std::to_string(k), "60");
            table.set("height" + std::to_string(k), "30");
        }
        std::filesystem::create_directories(dirs.resources.file("BSscene"));
        const bool ok = eng::writePlist(dirs.resources.file("BSscene/BSscene2fishinfo.plist"), table);
        StaticData::purge();
        return ok;
    }

    // One still path of `kind` for the small-fish spawner (in both series: paths go in pairs).
    void loadStillPath(int kind = kStillKind, int count = 1, int samples = 4000) {
        std::string text;
        for (int i = 0; i < samples; ++i) text += "(480.0,320.0)0.0]";
        text += std::to_string(kind) + "|{" + std::to_string(count) + "," + std::to_string(count) + "}0.10E";
        ASSERT_TRUE(test_support::writeArchive(dirs.writable.file(GameDataXu::kArchiveName), {{"small/small0.txt", text}, {"small/resmall0.txt", text}}));
        paths.loadAllMaps();
    }

    // A fishing scene of hall room `room` + 1 in the running scene, its loop running.
    GameScene* addScene(int room = 0, int low = 1, int high = 4) {
        GameHallLayer::RoomType = room;
        GameHallLayer::sceneLowPao = low;
        GameHallLayer::sceneHighPao = high;
        eng::RefPtr<GameScene> s = GameScene::create(&paths);
        if (!s) return nullptr;
        scene->addChild(s);
        frames(31);  // the loop starts half a second in
        return s.get();
    }

    // The first live fish of the spawners (the still path's kind picks the small, medium or
    // large one).
    static Fish* firstFish(GameScene* g) {
        for (const auto& spawner : g->getSpawning()->getSpawners())
            for (const auto& [id, info] : spawner->getFishMap())
                if (info.fish->getCurFishState() == FishStateSwim) return info.fish.get();
        return nullptr;
    }
    // The first fish of the spawners in its catch effects, or null.
    static Fish* dyingFish(GameScene* g) {
        for (const auto& spawner : g->getSpawning()->getSpawners())
            for (const auto& [id, info] : spawner->getFishMap())
                if (info.fish->getCurFishState() == FishStateDying) return info.fish.get();
        return nullptr;
    }
    // Runs frames until a spawner has sent a fish (at most `most`).
    Fish* awaitFish(GameScene* g, int most = 400) {
        for (int i = 0; i < most; ++i) {
            if (Fish* f = firstFish(g)) return f;
            frames(1);
        }
        return nullptr;
    }

    ServerPeer server;
    GameDataXu paths;
};

}  // namespace scene_test
