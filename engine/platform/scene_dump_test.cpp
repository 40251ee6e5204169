/*
 * Checks the scene dump end to end: a headless runner plays a short script against a small
 * application, and the file it writes is parsed and compared. DumpApp builds a scene whose
 * positions, scale and opacity give results that can be worked out by hand. The fixture resets the
 * shared conductor around each test, and its run() returns the status and keeps the error text for
 * the assertions. One test goes through a good dump entry by entry, the other through three ways
 * for a dump line to fail.
 */
#include "engine/platform/scene_dump.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/event/event_listener.h"
#include "engine/resource/sprite_frame_cache.h"
#include "engine/resource/resource_test_support.h"
#include "engine/scene/application.h"
#include "engine/scene/conductor.h"
#include "engine/scene/scene.h"
#include "engine/ui/color_layer.h"
#include "engine/ui/label.h"
#include "engine/ui/menu.h"
#include "engine/ui/sprite.h"

namespace eng {
namespace {

using nlohmann::json;

// A small screen: a backdrop under everything, a half-faded panel scaled 2 that swallows
// touches with a sprite under it and a label over it, a hidden subtree, and a menu with an
// enabled and a disabled button.
class DumpApp : public Application {
public:
    bool onStart() override {
        Conductor& d = Conductor::instance();
        d.setDesignResolutionSize(1024, 768);
        // The frame and its picture have different names, so the test can tell the frame field
        // from the texture field.
        SpriteFrameCache::instance().addFrame("x.png", SpriteFrame::create("ui.png", Rect(0, 0, 10, 10)));
        RefPtr<Scene> scene = Scene::create();
        scene->addChild(ColorLayer::create({9, 9, 9, 255}), -5);

        RefPtr<Node> panel = Node::create();
        panel->setContentSize({50, 40});
        panel->setPosition(100, 100);
        // Scale and opacity are set on the panel alone, so its children show whether both are
        // handed down.
        panel->setScale(2);
        panel->setOpacity(128);
        panel->setTag(7);
        panel->setName("panel");
        auto touch = TouchListener::create();
        // The swallow flag is what should turn the panel's touch field from listens into swallows;
        // the scripts here send no touches.
        touch->setSwallowTouches(true);
        touch->onTouchBegan = [](const Touch&) { return true; };
        panel->addListener(touch);
        RefPtr<Sprite> mark = Sprite::createFromFrame("x.png");
        mark->setPosition(5, 5);
        // Negative z puts the sprite ahead of its panel in the dump, while the label with z 3
        // follows it.
        panel->addChild(mark, -1);
        panel->addChild(Label::createWithFont("42", "", 20), 3);
        scene->addChild(panel, 1);

        RefPtr<Node> hidden = Node::create();
        hidden->setVisible(false);
        // The label itself is visible, so only its parent can keep it out of the dump.
        hidden->addChild(Label::createWithFont("secret", "", 20));
        scene->addChild(hidden, 2);

        RefPtr<SpriteButton> on = SpriteButton::create(ColorLayer::create({1, 1, 1, 255}, 30, 30), nullptr);
        on->setPosition(600, 100);
        RefPtr<SpriteButton> off = SpriteButton::create(ColorLayer::create({1, 1, 1, 255}, 30, 30), nullptr);
        off->setPosition(700, 100);
        off->setEnabled(false);
        RefPtr<Menu> menu = Menu::create({on, off});
        menu->setPosition(0, 0);
        scene->addChild(menu, 3);
        // The scene starts running with the first frame, which is why the scripts wait before a
        // dump that should succeed.
        d.replaceScene(scene);
        return true;
    }
    void onBackground() override {}
    void onForeground() override {}
};

class SceneDumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The conductor is a singleton, so a scene or listener left by another test would
        // otherwise show up here.
        Conductor::instance().reset();
        setLogToStderr(false);
    }
    void TearDown() override {
        Conductor::instance().reset();
        // onStart() adds its frame to a shared cache, so it is taken out again for the tests that
        // follow.
        SpriteFrameCache::instance().removeAll();
        setLogToStderr(true);
    }
    int run(const std::string& script) {
        HeadlessRunner runner(app);
        int status = runner.runScript(script, "dump.txt");
        // Copied into the fixture because the runner is gone when run() returns.
        error = runner.lastError();
        return status;
    }
    json read(const std::string& path) {
        std::ifstream in(path);
        return json::parse(in);
    }
    DumpApp app;
    TempDir dir;
    std::string error;
};

TEST_F(SceneDumpTest, VisibleNodesInDrawOrderWithWhatAPlayerSees) {
    const std::string file = dir.file("scene.json");
    ASSERT_EQ(run("wait 3\ndump " + file + "\n"), kHeadlessOk) << error;
    const json dump = read(file);
    // The dump line comes after wait 3, so three frames have been run.
    EXPECT_EQ(dump["frame"], 3);
    EXPECT_EQ(dump["visible"]["width"], 1024);
    const json& nodes = dump["nodes"];

    std::vector<std::string> classes;
    for (const json& n : nodes) classes.push_back(n["class"]);
    // Each button is followed by the ColorLayer it was made with, so the two buttons are entries 6
    // and 8.
    EXPECT_EQ(classes, (std::vector<std::string>{"ColorLayer", "Scene", "Sprite", "Node", "Label", "Menu",
                                                 "SpriteButton", "ColorLayer", "SpriteButton", "ColorLayer"}));
    for (const json& n : nodes) {
        // A json array keeps its elements in a vector, so the pointer difference is the element's
        // position.
        EXPECT_EQ(n["index"], &n - &nodes[0]);
        const int parent = n["parent"];
        // Only the scene has no parent to compare its depth with.
        if (parent < 0) continue;
        EXPECT_EQ(n["depth"], nodes[static_cast<size_t>(parent)]["depth"].get<int>() + 1);
    }
    EXPECT_EQ(nodes[0]["parent"], 1);  // the backdrop is drawn before its scene
    EXPECT_EQ(nodes[2]["parent"], 3);  // the sprite under the panel, before it

    const json& mark = nodes[2];
    EXPECT_EQ(mark["frame"], "x.png");
    EXPECT_EQ(mark["texture"], "ui.png");
    EXPECT_EQ(mark["z"], -1);
    // The 10 by 10 sprite is centred on (5, 5), so it covers 0 to 10 in the panel; times 2 and
    // moved by 100, that is 100 to 120.
    EXPECT_EQ(mark["box"], (json{{"x", 100}, {"y", 100}, {"width", 20}, {"height", 20}}));  // scaled by its panel
    EXPECT_EQ(mark["opacity"], 128);
    // Placed at (5, 5) of its panel: its centre, in design units.
    EXPECT_EQ(mark["at"], (json{{"x", 110}, {"y", 110}}));
    EXPECT_EQ(mark["placed"], true);

    const json& panel = nodes[3];
    EXPECT_EQ(panel["tag"], 7);
    EXPECT_EQ(panel["name"], "panel");
    EXPECT_EQ(panel["touch"], "swallows");
    // The panel's 50 by 40 content doubled by its scale.
    EXPECT_EQ(panel["box"], (json{{"x", 100}, {"y", 100}, {"width", 100}, {"height", 80}}));

    const json& label = nodes[4];
    EXPECT_EQ(label["text"], "42");
    EXPECT_EQ(label["size"], 20);
    EXPECT_EQ(label["touch"], "none");
    // The label's own opacity is full, so the panel's 128 comes through: 128 * 255 / 255.
    EXPECT_EQ(label["opacity"], 128);
    // Never placed: its anchor sits on its panel's origin.
    EXPECT_EQ(label["placed"], false);
    EXPECT_EQ(label["at"], (json{{"x", 100}, {"y", 100}}));
    EXPECT_EQ(nodes[1]["placed"], false);  // the scene itself
    // value() supplies an empty string for entries that have no text field.
    for (const json& n : nodes) EXPECT_NE(n.value("text", ""), "secret");  // hidden with its parent

    EXPECT_EQ(nodes[5]["touch"], "swallows");  // the menu
    EXPECT_EQ(nodes[6]["touch"], "swallows");
    EXPECT_EQ(nodes[6]["enabled"], true);
    // The menu still swallows, so the none here comes from the disabled item alone.
    EXPECT_EQ(nodes[8]["touch"], "none");
    EXPECT_EQ(nodes[8]["enabled"], false);
}

TEST_F(SceneDumpTest, ABadDumpLineFailsTheRunAndSaysWhy) {
    // The missing file name is found while the script is checked, so the status is that of a bad
    // script and not of a failed run.
    EXPECT_EQ(run("dump\n"), kHeadlessBadScript);
    EXPECT_NE(error.find("line 1"), std::string::npos) << error;
    // Before the first frame nothing is shown yet.
    EXPECT_EQ(run("dump " + dir.file("early.json") + "\n"), kHeadlessFailed);
    EXPECT_NE(error.find("no scene is running"), std::string::npos) << error;
    const std::string plainFile = dir.write("plain", "not a folder");
    EXPECT_EQ(run("wait 1\ndump " + plainFile + "/x.json\n"), kHeadlessFailed);
    EXPECT_NE(error.find("line 2: cannot write"), std::string::npos) << error;
}

}  // namespace
}  // namespace eng
