#pragma once
// For the dialog tests (header-only): a fresh Conductor with a running 1024 x 768 scene,
// fresh directories with a small configuration table, stand-in frames of the size the
// dialogs' buttons need, counting hall links, frame stepping by seconds and fingers.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "data/game_data.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/event/event_dispatcher.h"
#include "engine/resource/animation_cache.h"
#include "engine/resource/missing_names.h"
#include "engine/resource/plist.h"
#include "engine/resource/sprite_frame_cache.h"
#include "engine/resource/resource_test_support.h"
#include "engine/scene/conductor.h"
#include "engine/scene/scene.h"
#include "engine/ui/menu_item.h"
#include "engine/ui/sprite.h"
#include "hall/game_hall_layer.h"
#include "hall/hall_links.h"

namespace test_support {

inline constexpr float kFrame = 1.0f / 60;

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Conductor::instance().reset();
        eng::Random::instance().seed(77);
        eng::resetLogOnce();
        eng::MissingNames::clear();
        eng::setLogToStderr(false);
        GameData::purge();
        eng::SpriteFrameCache::instance().removeAll();
        eng::AnimationCache::instance().removeAll();
        GameHallLayer::exitIsCun = 0;
        GameHallLayer::RoomType = 0;
        writeTable(eng::Value::dict({{"wait_word", "Please wait"},
                                     {"qiongshen_shop", "Out of coins"},
                                     {"help_callUs", "Hotline:#E-mail:#Opens:#Closes:"},
                                     {"help_callUs1", "5550142#help@reef.test#0900#2100"},
                                     {"help_callUs2", "Thanks#Have fun"}}));
        // Buttons need a size to be touched; the pictures themselves may stay missing.
        for (const char* name : {"hall_menu_X.png", "hall_menu_X_d.png", "XR_qd.png", "XR_qd_d.png"})
            addFrame(name, {60, 60});
        addFrame("vip_js_bg.png", {540, 480});

        HallLinks& links = hallLinks();
        links.buttonSound = [this] { ++clicks; };
        links.playSound = [this](const std::string& name) { sounds.push_back(name); };
        links.startCoinShower = [this] { ++coinShowers; };

        eng::RefPtr<eng::Scene> s = eng::Scene::create();
        eng::Conductor::instance().replaceScene(s);
        frames(1);
        scene = eng::Conductor::instance().getRunningScene();
    }

    void TearDown() override {
        eng::Conductor::instance().reset();
        hallLinks() = HallLinks{};
        GameData::purge();
        eng::SpriteFrameCache::instance().removeAll();
        eng::AnimationCache::instance().removeAll();
        GameHallLayer::exitIsCun = 0;
        GameHallLayer::RoomType = 0;
        eng::setLogToStderr(true);
    }

    // Replaces the configuration table.
    void writeTable(const eng::Value& table) {
        ASSERT_TRUE(eng::writePlist(dirs.writable.file(GameData::kFileName), table));
        GameData::purge();
    }

    static void addFrame(const std::string& name, eng::Size size) {
        eng::SpriteFrameCache::instance().addFrame(
            name, eng::SpriteFrame::create("ui.png", eng::Rect(0, 0, size.width, size.height)));
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) eng::Conductor::instance().mainLoop(kFrame);
    }
    // Steps the frames of `s` seconds (rounded to whole frames).
    void seconds(float s) { frames(static_cast<int>(std::lround(s * 60))); }
    // Frames until `done`, asked before each frame and not again once it said yes, with a
    // moment between frames for a loopback peer to answer. False after `maxFrames`.
    template <class Done>
    bool framesUntil(Done done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            frames(1);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return false;
    }

    eng::EventDispatcher& events() { return eng::Conductor::instance().events(); }
    void tap(eng::Vec2 p) {
        events().dispatchTouch(eng::TouchPhase::Began, 0, p);
        events().dispatchTouch(eng::TouchPhase::Ended, 0, p);
    }
    // The centre of `node` on the screen.
    static eng::Vec2 centreOf(const eng::Node* node) {
        const eng::Size s = node->getContentSize();
        return node->convertToWorldSpace({s.width / 2, s.height / 2});
    }
    // Records every touch that reaches the scene itself (under every dialog).
    void listenOnScene() {
        auto l = eng::TouchListener::create();
        l->onTouchBegan = [this](const eng::Touch&) {
            ++sceneTouches;
            return true;
        };
        scene->addListener(l);
    }
    static bool inScene(const eng::Node* node) {
        for (const eng::Node* p = node; p; p = p->getParent())
            if (p == eng::Conductor::instance().getRunningScene()) return true;
        return false;
    }

    // Every sprite-frame name shown under `node` (sprites of shown subtrees).
    static std::vector<std::string> framesUnder(const eng::Node* node) {
        std::vector<std::string> out;
        std::function<void(const eng::Node*)> walk = [&](const eng::Node* n) {
            if (!n->isVisible()) return;
            if (auto* s = dynamic_cast<const eng::Sprite*>(n); s && !s->getSpriteFrameName().empty())
                out.push_back(s->getSpriteFrameName());
            for (const auto& c : n->getChildren()) walk(c.get());
        };
        walk(node);
        return out;
    }
    // The first menu item under `node`, in draw order (null when none).
    static eng::MenuItem* firstButton(const eng::Node* node) {
        for (const auto& c : node->getChildren()) {
            if (auto* item = dynamic_cast<eng::MenuItem*>(c.get())) return item;
            if (eng::MenuItem* inner = firstButton(c.get())) return inner;
        }
        return nullptr;
    }
    // The button under `node` whose picture is the frame `frame` (null when none).
    static eng::MenuItem* buttonShowing(const eng::Node* node, const std::string& frame) {
        for (const auto& c : node->getChildren()) {
            if (auto* b = dynamic_cast<eng::SpriteButton*>(c.get())) {
                auto* pic = dynamic_cast<const eng::Sprite*>(b->getNormalImage());
                if (pic && pic->getSpriteFrameName() == frame) return b;
            }
            if (eng::MenuItem* inner = buttonShowing(c.get(), frame)) return inner;
        }
        return nullptr;
    }
    static bool shows(const eng::Node* node, const std::string& frame) {
        for (const std::string& f : framesUnder(node))
            if (f == frame) return true;
        return false;
    }

    eng::ScopedFileDirs dirs;
    eng::Scene* scene = nullptr;
    int clicks = 0;
    int coinShowers = 0;
    int sceneTouches = 0;
    std::vector<std::string> sounds;
};

}  // namespace test_support
