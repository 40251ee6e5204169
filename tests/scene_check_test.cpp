// The checks the tour of the game runs on every screen, each shown to fail on a small dump
// or output that holds the fault.

#include <gtest/gtest.h>

#include "support/scene_check.h"

namespace e2e {
namespace {

using nlohmann::json;

// A screen of four nodes: a backdrop at the origin on purpose, a placed button with its text,
// and whatever `extra` adds.
json screenWith(const json& extra) {
    // Indices 0 to 3 are taken here, so the nodes the cases add use 4 and name their parent by
    // index: 0 for the scene, 2 for the placed button. The Scene root is itself unplaced at (0,
    // 0), yet the screen without an extra node must give no fault, so the root has to stay exempt
    // from the placement check.
    json nodes = json::parse(R"([
      {"index": 0, "parent": -1, "class": "Scene", "box": {"x": 0, "y": 0, "width": 1024, "height": 768},
       "opacity": 255, "at": {"x": 0, "y": 0}, "placed": false},
      {"index": 1, "parent": 0, "class": "Sprite", "frame": "hall_bg.png", "box": {"x": 0, "y": 0, "width": 1024, "height": 768},
       "opacity": 255, "at": {"x": 0, "y": 0}, "placed": false},
      {"index": 2, "parent": 0, "class": "SpriteButton", "frame": "ok.png", "box": {"x": 400, "y": 100, "width": 200, "height": 60},
       "opacity": 255, "at": {"x": 500, "y": 130}, "placed": true},
      {"index": 3, "parent": 2, "class": "Label", "text": "OK", "box": {"x": 480, "y": 120, "width": 40, "height": 20},
       "opacity": 255, "at": {"x": 500, "y": 130}, "placed": true}
    ])");
    // A default json() is null and leaves the four nodes alone; without this test a null element
    // would be appended to the array.
    if (!extra.is_null()) nodes.push_back(extra);
    return json{{"frame", 10}, {"nodes", nodes}};
}

// The first two strings match the class and frame of node 1, the third says why the corner is
// right for it.
const std::vector<AtOriginOnPurpose> kBackdrop = {{"Sprite", "hall_bg.png", "fills the screen from its corner"}};

// Each case adds at most one node to the same faultless screen, so a reported fault belongs to
// that node. Several cases differ in a single property to pin down what decides: opacity 255 or 0
// for an empty label, 12 or 0 particles for an emitter, placed true or false for the coin sprite
// at (0, 0). The Fish at (0.2, -0.3) shows that the origin is met with some tolerance, and the
// sprite at (400, 100) that an unplaced child is fine when its placed parent carries it away from
// the corner.
TEST(SceneCheckTest, AnEmptyLabelAndANodeNeverPlacedAreFaultsAndNothingElse) {
    const struct {
        const char* what;
        json extra;
        // The full text of the fault, so a change to the wording or number format of the report
        // has to be made here too.
        const char* fault;  // nullptr: none
    } cases[] = {
        {"the screen as it should be", json(), nullptr},
        {"an empty label", json::parse(R"({"index": 4, "parent": 2, "class": "Label", "text": "",
            "box": {"x": 500, "y": 130, "width": 0, "height": 20}, "opacity": 255, "at": {"x": 500, "y": 130}, "placed": true})"),
         "an empty label: Label #4 (parent #2)"},
        {"empty digits", json::parse(R"({"index": 4, "parent": 2, "class": "CharMapLabel", "text": "",
            "box": {"x": 500, "y": 130, "width": 0, "height": 20}, "opacity": 255, "at": {"x": 500, "y": 130}, "placed": true})"),
         "an empty label: CharMapLabel #4 (parent #2)"},
        {"a hidden empty label", json::parse(R"({"index": 4, "parent": 2, "class": "Label", "text": "",
            "box": {"x": 500, "y": 130, "width": 0, "height": 20}, "opacity": 0, "at": {"x": 500, "y": 130}, "placed": true})"),
         nullptr},
        {"a sprite never placed", json::parse(R"({"index": 4, "parent": 0, "class": "Sprite", "frame": "coin.png",
            "box": {"x": -20, "y": -20, "width": 40, "height": 40}, "opacity": 255, "at": {"x": 0, "y": 0}, "placed": false})"),
         "never placed, at the origin: Sprite #4 frame coin.png (parent #0)"},
        {"a game sprite never placed", json::parse(R"({"index": 4, "parent": 0, "class": "Fish", "frame": "fish_3_1.png",
            "box": {"x": 0, "y": 0, "width": 40, "height": 40}, "opacity": 255, "at": {"x": 0.2, "y": -0.3}, "placed": false})"),
         "never placed, at the origin: Fish #4 frame fish_3_1.png (parent #0)"},
        {"a label never placed", json::parse(R"({"index": 4, "parent": 0, "class": "Label", "text": "Score",
            "box": {"x": -30, "y": -10, "width": 60, "height": 20}, "opacity": 255, "at": {"x": 0, "y": 0}, "placed": false})"),
         "never placed, at the origin: Label #4 (parent #0)"},
        {"a sprite placed at the origin", json::parse(R"({"index": 4, "parent": 0, "class": "Sprite", "frame": "coin.png",
            "box": {"x": -20, "y": -20, "width": 40, "height": 40}, "opacity": 255, "at": {"x": 0, "y": 0}, "placed": true})"),
         nullptr},
        {"a sprite never placed in a placed parent", json::parse(R"({"index": 4, "parent": 2, "class": "Sprite", "frame": "coin.png",
            "box": {"x": 380, "y": 80, "width": 40, "height": 40}, "opacity": 255, "at": {"x": 400, "y": 100}, "placed": false})"),
         nullptr},
        {"an emitter never placed, its particles at the corner", json::parse(R"({"index": 4, "parent": 0, "class": "ParticleSystem",
            "particles": 12, "texture": "particles/coin.png", "box": {"x": 0, "y": 0, "width": 0, "height": 0}, "opacity": 255,
            "at": {"x": 0, "y": 0}, "placed": false})"),
         "never placed, at the origin: ParticleSystem #4 (parent #0)"},
        {"an idle emitter never placed", json::parse(R"({"index": 4, "parent": 0, "class": "ParticleSystem",
            "particles": 0, "texture": "particles/coin.png", "box": {"x": 0, "y": 0, "width": 0, "height": 0}, "opacity": 255,
            "at": {"x": 0, "y": 0}, "placed": false})"),
         nullptr},
        {"an empty node never placed", json::parse(R"({"index": 4, "parent": 0, "class": "Node",
            "box": {"x": 0, "y": 0, "width": 0, "height": 0}, "opacity": 255, "at": {"x": 0, "y": 0}, "placed": false})"),
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> faults = sceneFaults(screenWith(c.extra), kBackdrop);
        if (!c.fault) {
            // The streamed part is evaluated only when the expectation fails, so front() is not
            // called on an empty list.
            EXPECT_TRUE(faults.empty()) << faults.front();
        } else {
            // Comparing the whole list also catches a second, unexpected fault for the same node.
            EXPECT_EQ(faults, std::vector<std::string>{c.fault});
        }
    }
    // Without its allowance the backdrop is a fault too.
    EXPECT_EQ(sceneFaults(screenWith(json()), {}),
              std::vector<std::string>{"never placed, at the origin: Sprite #1 frame hall_bg.png (parent #0)"});
}

// Boxes are given by their lower left corner with y growing upwards. The panel covers x 10 to 310
// and y 630 to 750. A box at y 565 with height 58 ends at 623, short of it; at y 572 it ends at
// exactly 630 and shares an edge but no area. The one at x 309 shares a strip one unit wide, which
// is enough.
TEST(SceneCheckTest, BoxesOverlapWhenTheyShareSomeArea) {
    const json panel = {{"x", 10}, {"y", 630}, {"width", 300}, {"height", 120}};
    const struct {
        json box;
        bool overlaps;
    } cases[] = {
        {{{"x", 12}, {"y", 700}, {"width", 77}, {"height", 58}}, true},   // inside its corner
        {{{"x", 12}, {"y", 565}, {"width", 77}, {"height", 58}}, false},  // below it
        {{{"x", 12}, {"y", 572}, {"width", 77}, {"height", 58}}, false},  // touching its edge
        {{{"x", 309}, {"y", 640}, {"width", 40}, {"height", 40}}, true},  // over its right edge
    };
    for (const auto& c : cases) {
        // Both argument orders are tried, since the answer must not depend on which box comes
        // first.
        EXPECT_EQ(overlap(c.box, panel), c.overlaps) << c.box.dump();
        EXPECT_EQ(overlap(panel, c.box), c.overlaps) << c.box.dump();
    }
    const json dump = screenWith(json());
    // The default 0 of value() differs from the expected 400, so a box lacking its x would fail
    // here.
    EXPECT_EQ(boxOfFrame(dump, "ok.png")->value("x", 0), 400);
    // A frame that no node shows gives an empty result, which callers must test before reading a
    // box from it.
    EXPECT_FALSE(boxOfFrame(dump, "none.png"));
}

// A line counts when it names a kind and a name after "missing", as in "missing text: hall_title",
// which becomes "text hall_title". A prefix such as "[12.5] " is skipped, while "nothing missing
// here" has no kind and colon and is passed over. The names come back in the order of the output.
TEST(SceneCheckTest, TheMissingNamesAreReadFromTheGamesOutput) {
    const std::string output =
        "hall: entering room 1\n"
        "missing frame: fish_99_1.png\n"
        "[12.5] missing text: hall_title\n"
        "missing sound: sound/bang.mp3\n"
        "nothing missing here\n";
    EXPECT_EQ(missingNames(output),
              (std::vector<std::string>{"frame fish_99_1.png", "text hall_title", "sound sound/bang.mp3"}));
    EXPECT_TRUE(missingNames("hall: entering room 1\n").empty());
}

}  // namespace
}  // namespace e2e
