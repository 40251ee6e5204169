#pragma once
// For the cannon, bullet, net and station tests (header-only): a fresh Conductor with a
// running scene, fresh directories, a small game table, stand-in frames and animations for
// every picture the shooting code names, recorded sound, and the process-wide statics
// reset before and after each test.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/game_data.h"
#include "data/save_file.h"
#include "engine/audio/audio.h"
#include "engine/audio/recording_audio.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/resource/animation_cache.h"
#include "engine/resource/missing_names.h"
#include "engine/resource/plist.h"
#include "engine/resource/sprite_frame_cache.h"
#include "engine/resource/resource_test_support.h"
#include "engine/scene/conductor.h"
#include "engine/scene/scene.h"
#include "fishing/aquarium_test_support.h"
#include "fishing/cannon_layer.h"
#include "fishing/game_scene.h"
#include "fishing/station_services.h"
#include "hall/game_hall_layer.h"
#include "net/connections.h"
#include "net/loopback_test_support.h"
#include "state/game_statics.h"

namespace test_support {


struct FrameSize {
    const char* name;
    float w, h;
};

// Every frame the shooting code shows, at the size the product data draws it.
inline const std::vector<FrameSize>& standInFrames() {
    // Built once for the process and returned by reference, so SetUp doesn't copy the list for
    // each test.
    static const std::vector<FrameSize> frames = {
        {"paoone.png", 54, 96}, {"paotwo.png", 66, 100}, {"paothree.png", 78, 104}, {"paofour.png", 84, 110},
        {"paofive.png", 90, 116}, {"paosix.png", 96, 124}, {"paoonebg.png", 130, 76}, {"paofourbg.png", 138, 80},
        {"paofivebg.png", 144, 82}, {"paosixbg.png", 150, 86}, {"fanweipaoone.png", 84, 112},
        {"fanweipaoonebg.png", 140, 80}, {"fanweipaotwo.png", 92, 118}, {"fanweipaothree.png", 100, 124},
        {"jiguangone.png", 84, 112}, {"jiguangonebg.png", 140, 80}, {"jiguangtwo.png", 92, 118},
        {"jiguangtwobg.png", 144, 82}, {"jiguangthree.png", 100, 126}, {"jiguangthreebg.png", 150, 86},
        {"vippao.png", 100, 126}, {"vippaobg.png", 154, 88}, {"paoongfenshu.png", 78, 28},
        {"paofourfenshu.png", 78, 28}, {"paofivefenshu.png", 78, 28}, {"paosixfenshu.png", 78, 28},
        {"vippaonum.png", 78, 28}, {"fire1.png", 40, 56}, {"bullet_11kq.png", 26, 40}, {"bullet_22kq.png", 29, 44},
        {"bullet_33kq.png", 31, 48}, {"bullet_333kq.png", 34, 52}, {"bullet_344kq.png", 36, 56},
        {"bullet_355kq.png", 38, 58}, {"bullet_1.png", 18, 32}, {"bullet_2.png", 21, 36}, {"bullet_3.png", 23, 40},
        {"bullet_33.png", 26, 44}, {"bullet_34.png", 28, 48}, {"bullet_35.png", 30, 50}, {"bullet_4.png", 44, 44},
        {"bullet_5.png", 54, 54}, {"bullet_6.png", 70, 70}, {"bullet_7.png", 26, 180}, {"net_1.png", 92, 92},
        {"net2kq.png", 100, 100}, {"net_2.png", 100, 100}, {"net_3.png", 110, 110}, {"net_vip.png", 112, 112},
        {"net_4.png", 280, 280}, {"bgbase.png", 780, 72}, {"yubi.png", 44, 44}, {"diamond.png", 44, 44},
        {"Lv.png", 86, 40}, {"paoonejian.png", 52, 52}, {"paoonejia.png", 52, 52}, {"min.png", 96, 44},
        {"max.png", 96, 44}, {"jiesuo.png", 110, 44}, {"renwukuang.png", 200, 120}, {"renwujiesuo.png", 126, 29},
        {"tishikq.png", 230, 144}, {"chenghao1.png", 127, 35}, {"chenghao2.png", 123, 31},
        {"anim_a.png", 60, 60}, {"anim_b.png", 60, 60},
    };
    return frames;
}

inline const char* const kAnimations[] = {
    "paoTexiao", "fanweioneani", "jiguanganithree", "JiGuangFrameTwo", "JiGuangFrameThree",
    "bulletComb0", "bulletComb1", "bulletComb2", "bulletComb3",
};

// GoogleTest creates a new object for each test, so the directories and the sound recorder below
// are fresh each time; the singletons are not, which is why SetUp and TearDown both reset them.
class StationTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Conductor::instance().reset();
        // A fixed seed makes random angles, scales and offsets the same in each run.
        eng::Random::instance().seed(1234);
        // Messages that are logged once are remembered for the whole process; without this a test
        // could miss a warning that an earlier one had already caused.
        eng::resetLogOnce();
        eng::MissingNames::clear();
        eng::setLogToStderr(false);
        resetState();
        // The recorder takes the place of the current audio, which is kept so that TearDown can
        // put it back.
        m_previousAudio = eng::Audio::install(audio);
        for (const FrameSize& f : standInFrames())
            eng::SpriteFrameCache::instance().addFrame(f.name, eng::SpriteFrame::create("art.png", eng::Rect(0, 0, f.w, f.h)));
        for (const char* a : kAnimations)
            eng::AnimationCache::instance().add(a, eng::Animation::create({"anim_a.png", "anim_b.png"}, 0.05f));
        writeTable(baseTable());
        // The five emitter files that Weapon::init loads by name. Each needs just a texture and a
        // duration here.
        for (const char* file : {"particlefanwei1.plist", "particlefanwei2.plist", "particlefanwei3.plist",
                                 "fanwei02.plist", "oooo.plist"}) {
            eng::Value emitter = eng::Value::dict();
            emitter.set("texture", "anim_a.png");
            emitter.set("duration", 0.5);
            // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on
            // half a set of files.
            ASSERT_TRUE(eng::writePlist(dirs.resources.file(file), emitter));
        }

        eng::RefPtr<eng::Scene> s = eng::Scene::create();
        eng::Conductor::instance().replaceScene(s);
        // The Conductor takes up the new scene in its loop, so one frame must pass before the
        // running scene is asked for.
        frames(1);
        scene = eng::Conductor::instance().getRunningScene();
    }

    void TearDown() override {
        // Goes first, so that nodes released here still find the frames, the audio and the statics
        // that are cleared below.
        eng::Conductor::instance().reset();
        eng::SpriteFrameCache::instance().removeAll();
        eng::AnimationCache::instance().removeAll();
        eng::Audio::install(m_previousAudio);
        GameData::purge();
        resetState();
        eng::setLogToStderr(true);
    }

    static void resetState() {
        resetGameStatics();
        // Drops an unlock window or level dialog that a test has installed.
        station_services::reset();
    }

    // Bets 1, 2, 5, 10, ... as shipped; every next multiplier needs level 2 and 5 diamonds.
    static eng::Value baseTable() {
        // Keys count from 1 and the array from 0, so "bljs_rate_1" is 1 and "bljs_rate_20" is
        // 1000. Numbers are stored as strings.
        eng::Value t = eng::Value::dict();
        const int bets[20] = {1, 2, 5, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 150, 200, 300, 400, 500, 800, 1000};
        for (int i = 1; i <= 20; ++i) {
            t.set("bljs_rate_" + std::to_string(i), std::to_string(bets[i - 1]));
            t.set("bljs_dj_" + std::to_string(i), "2");
            t.set("bljs_zuanshi_" + std::to_string(i), "5");
        }
        t.set("jiesuopaoone", "Cannon locked");
        t.set("jiesuopaotwo", "Unlock it to fire");
        t.set("bulletmoreone", "Too many shots");
        t.set("bulletmoretwo", "Wait for your bullets");
        t.set("jiesuokuang_ttf1", "Unlock: %d diamonds");
        t.set("jiesuokuang_ttf2", "Next cannon: %d");
        t.set("shop_buy_libao_1", "All cannons are#unlocked");
        return t;
    }
    // Purging after the write makes GameData read the new file instead of going on with the old
    // table.
    void writeTable(const eng::Value& table) {
        ASSERT_TRUE(eng::writePlist(dirs.writable.file(GameData::kFileName), table));
        GameData::purge();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) eng::Conductor::instance().mainLoop(kFrame);
    }

    // Save files in one go: coins, diamonds, level, "gameMaxPao.txt".
    static void setPlayer(int coins, int diamonds, int level, int maxPao) {
        // Writes files only, so the tests call it before addStation, whose station then starts
        // from these values.
        data::writeSaveFile(data::kGameMoney, coins);
        data::writeSaveFile(data::kGameZuanshi, diamonds);
        data::writeSaveFile(data::kGamePlayerlv, level);
        data::writeSaveFile(data::kGameMaxPao, maxPao);
    }
    static int coins() { return data::readSaveFile(data::kGameMoney); }

    // A station in the running scene, for the room range [low, high] of sceneLowPao and
    // sceneHighPao.
    CannonLayer* addStation(int room = 0, int low = 1, int high = 20) {
        // The room and its range are statics and must be set before the station is created.
        GameHallLayer::RoomType = room;
        GameHallLayer::sceneLowPao = low;
        GameHallLayer::sceneHighPao = high;
        eng::RefPtr<CannonLayer> s = CannonLayer::create();
        scene->addChild(s);
        // The scene owns the station; the pointer is good until the station is removed or the
        // scene goes.
        return s.get();
    }

    std::vector<std::string> played() const { return audio->playedEffects(); }

    eng::ScopedFileDirs dirs;
    std::shared_ptr<eng::RecordingAudio> audio = std::make_shared<eng::RecordingAudio>();
    eng::Scene* scene = nullptr;

private:
    std::shared_ptr<eng::Audio> m_previousAudio;
};

// The station's tests that fire: the game connection to a local peer when a case needs it
// (without one every shot marks the link lost), closed after each case.
class FiringStationTest : public StationTest {
protected:
    void TearDown() override {
        // The connection is closed while the world it may report to still exists.
        net::gameSocket().CloseSocket();
        StationTest::TearDown();
    }
    void connect(net::testing::LoopbackPeer& peer) {
        // Connecting comes before accepting: the listening socket queues the connection, so one
        // thread can do both in turn.
        ASSERT_EQ(net::gameSocket().ConnectServer("127.0.0.1", peer.port()), 1);
        ASSERT_TRUE(peer.accept());
    }
    // Seat 4 is the player's own, after the robot seats 0 to 3.
    static int shots(CannonLayer* s) { return s->getWeapon()->getBulletCount(4); }
};

}  // namespace test_support
