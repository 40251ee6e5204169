/*
 * Tests the registry's rules and the staged scene. The helper entry() makes complete entries,
 * which the tests add, spoil in one respect or pass to checkArgs directly. Refused adds are
 * followed by lookups and a listing, so a refusal that still changed the map would show.
 */
#include "engine/platform/screen_registry.h"

#include <gtest/gtest.h>

#include "engine/scene/conductor.h"

namespace eng {
namespace {

// The check reads a[0] without a size test, which holds because the test that runs it gives
// minArgs 1, and checkArgs refuses an empty list before calling it.
ScreenEntry entry(const std::string& name, int minArgs, int maxArgs) {
    ScreenEntry e;
    e.name = name;
    e.usage = name + " A [B]";
    e.summary = "the " + name;
    e.minArgs = minArgs;
    e.maxArgs = maxArgs;
    e.check = [](const ScreenArgs& a) -> std::string { return a[0] == "bad" ? "A cannot be bad" : ""; };
    e.build = [](const ScreenArgs&) { return Scene::create(); };
    return e;
}

TEST(ScreenRegistry, NamesAreUniqueAndEveryEntryBuildsSomething) {
    ScreenRegistry r;
    EXPECT_TRUE(r.add(entry("pearl", 1, 2)));
    // The second pearl asks for 0 arguments, so the minArgs of 1 read below shows that the first
    // entry was kept.
    EXPECT_FALSE(r.add(entry("pearl", 0, 0)));
    EXPECT_FALSE(r.add(entry("", 0, 0)));
    ScreenEntry noBuild = entry("shell", 0, 0);
    noBuild.build = nullptr;
    EXPECT_FALSE(r.add(noBuild));
    EXPECT_TRUE(r.add(entry("anchor", 1, 1)));
    EXPECT_EQ(r.find("shell"), nullptr);
    ASSERT_NE(r.find("pearl"), nullptr);
    EXPECT_EQ(r.find("pearl")->minArgs, 1);
    ASSERT_EQ(r.entries().size(), 2u);
    EXPECT_EQ(r.entries()[0]->name, "anchor");  // by name
    EXPECT_EQ(r.listing(), "  anchor A [B]   the anchor\n  pearl A [B]    the pearl\n");
}

TEST(ScreenRegistry, ArgumentsAreCheckedBeforeAnythingIsBuilt) {
    const ScreenEntry e = entry("pearl", 1, 2);
    const struct {
        ScreenArgs args;
        const char* says;  // "" when accepted
    } cases[] = {
        {{"a"}, ""},
        {{"a", "b"}, ""},
        {{}, "pearl: too few arguments (usage: pearl A [B])"},
        {{"a", "b", "c"}, "pearl: too many arguments (usage: pearl A [B])"},
        {{"bad"}, "pearl: A cannot be bad (usage: pearl A [B])"},
    };
    for (const auto& c : cases) EXPECT_EQ(ScreenRegistry::checkArgs(e, c.args), c.says);
}

TEST(ScreenRegistry, TheStageShowsTheScreenOverABackdropWithItsCaption) {
    Conductor::instance().reset();
    RefPtr<Node> content = Node::create();
    RefPtr<Scene> scene = stageScene(content, "pearl 1", 5);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(content->getParent(), scene.get());
    EXPECT_EQ(content->getLocalZOrder(), 5);
    // Backdrop, caption and content; an empty caption would leave two.
    ASSERT_EQ(scene->getChildrenCount(), 3);
    EXPECT_LT(scene->getChildren()[0]->getLocalZOrder(), 0);  // under every screen
    EXPECT_EQ(stageScene(nullptr, "none"), nullptr);
    Conductor::instance().reset();
}

}  // namespace
}  // namespace eng
