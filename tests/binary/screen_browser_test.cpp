// The screen browser of the reefshot program: screens opened alone by name, headless, and
// checked through the scene dump as a player would see them.
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "binary/reefshot_run.h"

namespace {

using nlohmann::json;
using reefshot_run::RunResult;
namespace fs = std::filesystem;

// Each test drives the real binary: a helper writes a script, run() plays it, and the JSON the
// script dumped is read back. The lookups below work on that parsed dump alone, so one dump can
// answer many questions without another run.
class ScreenBrowserTest : public reefshot_run::ReefshotTest {
protected:
    // Opens `screen` (shell words) headless, waits `frames` and dumps the scene.
    json openAndDump(const std::string& screen, int frames, RunResult* result = nullptr) {
        const fs::path out = dir / "scene.json";
        // A test may call this several times in one folder. Without the removal, a run that wrote
        // no dump would leave the previous screen's scene to be parsed as its own.
        fs::remove(out);
        const std::string script =
            write("dump.script", "wait " + std::to_string(frames) + "\ndump " + out.string() + "\n");
        // The command goes through a shell, so quotes in `screen` group words: "waiting 'Entering
        // the hall'" hands the program one text argument, not three.
        RunResult r = run("--headless --screen " + screen + " --script " + script);
        // An EXPECT and not an ASSERT, because an ASSERT can only return from a void function. The
        // failure is recorded and the helper goes on.
        EXPECT_EQ(r.status, 0) << r.output;
        if (result) *result = r;
        std::ifstream in(out);
        // With no dump file the caller gets an object without "nodes", in which the lookups find
        // nothing instead of throwing.
        if (!in) return json::object();
        return json::parse(in);
    }

    // Copies of the matching nodes, in dump order, which callers comparing whole lists rely on.
    // Every node must carry "class", as it is read without a default.
    static std::vector<json> nodesOf(const json& dump, const std::string& cls) {
        std::vector<json> out;
        for (const json& n : dump.value("nodes", json::array()))
            if (n["class"] == cls) out.push_back(n);
        return out;
    }
    // A node without a "frame" reads as the empty string, so it cannot match a real picture name.
    static bool hasFrame(const json& dump, const std::string& frame) {
        for (const json& n : dump.value("nodes", json::array()))
            if (n.value("frame", "") == frame) return true;
        return false;
    }
    static bool hasText(const json& dump, const std::string& text) {
        for (const json& n : dump.value("nodes", json::array()))
            if (n.value("text", "") == text) return true;
        return false;
    }
};

TEST_F(ScreenBrowserTest, TheListNamesEveryScreen) {
    RunResult r = run("--screen list");
    EXPECT_EQ(r.status, 0) << r.output;
    // The two leading spaces tie the match to the indentation of the list, so a name inside a
    // longer word does not count.
    for (const char* name : {"gongxi KIND [TEXT]", "tishi", "waiting", "vipgongxi", "help", "encyclopedia", "broke",
                             "aquarium ROOM", "gallery", "lvup", "newcannon", "missionsuc", "mission"})
        EXPECT_NE(r.output.find(std::string("  ") + name), std::string::npos) << name << "\n" << r.output;
}

TEST_F(ScreenBrowserTest, ABadRequestIsRefusedWithTheReasonBeforeAnythingRuns) {
    // The script is a valid one, so the screen request is the only thing the program can object
    // to.
    const std::string script = write("s.script", "wait 1\n");
    // `says` is a part of the expected message. In the last case the word after --screen is
    // --script, which must not be taken as the screen's name.
    const struct {
        std::string args;
        const char* says;
    } cases[] = {
        {"--screen nosuch", "no screen 'nosuch'"},
        {"--screen gongxi", "gongxi: too few arguments (usage: gongxi KIND [TEXT])"},
        {"--screen gongxi two", "KIND must be a whole number, not 'two'"},
        {"--screen gongxi 2 a b", "gongxi: too many arguments"},
        {"--screen tishi 1 a b soon", "HALFSECONDS must be a whole number"},
        {"--screen aquarium 13", "ROOM is a hall room from 1 to 12, not '13'"},
        {"--screen help --gallery", "one screen at a time"},
        {"--screen", "--screen needs a value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        RunResult r = run("--headless " + c.args + " --script " + script);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("usage:"), std::string::npos) << r.output;
        // A run that starts leaves its coins in this file (the default-state test reads them
        // there), so its absence shows that the refusal came first. The cases share one folder: a
        // file left by one would fail the later ones too.
        EXPECT_FALSE(fs::exists(dir / "w" / "gameMoney.txt"));  // nothing ran
    }
}

TEST_F(ScreenBrowserTest, AMessageDialogShowsItsLinesOnItsPanelAndClosesByItself) {
    const fs::path open = dir / "open.json", later = dir / "later.json";
    // One run, two dumps: after 30 frames the dialog is up, and after 150, which is 2.5 s at 60
    // frames a second, it must have closed.
    const std::string script = write("s.script", "wait 30\ndump " + open.string() + "\nwait 120\ndump " +
                                                     later.string() + "\n");
    // Each # starts a new line of the message, so this text makes three labels.
    RunResult r = run("--headless --screen gongxi 2 'Saved#Well done#See you' --script " + script);
    // Stops here on failure, since parsing a dump that was never written would throw.
    ASSERT_EQ(r.status, 0) << r.output;
    json dump = json::parse(std::ifstream(open));

    const std::vector<json> dialogs = nodesOf(dump, "Gongxi");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]["touch"], "swallows");
    const std::vector<json> panels = nodesOf(dump, "NineSlice");
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0]["frame"], "bs_kuang.png");
    EXPECT_EQ(panels[0]["texture"], "common/commons1.png");  // named as the game names it
    // The panel spans x 312 to 712 and y 234 to 534, so its middle is at x 512, where each line is
    // expected to be centred.
    EXPECT_EQ(panels[0]["box"], (json{{"x", 312}, {"y", 234}, {"width", 400}, {"height", 300}}));
    EXPECT_TRUE(hasFrame(dump, "gongxi_title1.png"));
    const struct {
        const char* text;
        // Measured from the panel's lower edge, as y grows upwards: 0.6 gives 234 + 180 = 414,
        // 0.48 gives 378 and 0.36 gives 342, so the lines stand 36 units apart.
        float top;  // of the panel height
    } lines[] = {{"Saved", 0.6f}, {"Well done", 0.48f}, {"See you", 0.36f}};
    for (const auto& line : lines) {
        SCOPED_TRACE(line.text);
        // Without this flag a missing label would simply skip the checks in the loop and the test
        // would pass.
        bool found = false;
        for (const json& l : nodesOf(dump, "Label")) {
            if (l["text"] != line.text) continue;
            found = true;
            EXPECT_EQ(l["parent"], panels[0]["index"]);
            const float top = l["box"]["y"].get<float>() + l["box"]["height"].get<float>();
            EXPECT_NEAR(top, 234 + 300 * line.top, 0.05f);
            EXPECT_NEAR(l["box"]["x"].get<float>() + l["box"]["width"].get<float>() / 2, 512, 0.05f);
        }
        EXPECT_TRUE(found);
    }

    json closed = json::parse(std::ifstream(later));
    EXPECT_TRUE(nodesOf(closed, "Gongxi").empty());  // gone after its two seconds
    // The scene itself is still in the dump, so the dialog's absence above is not just that of an
    // empty dump.
    EXPECT_FALSE(nodesOf(closed, "Scene").empty());
}

TEST_F(ScreenBrowserTest, EveryDialogOpensWithItsPartsAndNothingLandsAtTheOrigin) {
    // `frames` is the wait before the dump, `frames_shown` the pictures that must be in it, and
    // `dialogs` the exact number of nodes of `dialogClass`. A case with no pictures still has to
    // pass the count and the checks on drawn nodes.
    const struct {
        std::string screen;
        int frames;
        std::vector<std::string> frames_shown;
        std::string dialogClass;
        size_t dialogs = 1;
    } cases[] = {
        {"gongxi 1 'Level up!'", 30, {"gongxi_chibang.png", "gongxizi.png"}, "Gongxi"},
        {"gongxi 3 @gamehall_exit", 30, {"gongxi_title1.png", "hall_menu_X.png"}, "Gongxi"},
        {"gongxi 4 'You won#500 coins'", 30, {"gongxi_chibang.png", "gongxizi.png"}, "Gongxi"},
        {"gongxi 99 'Text only'", 30, {}, "Gongxi"},
        {"tishi", 30, {"tishikq.png"}, "TiShi", 4},  // the four styles at once
        {"waiting", 30, {"loadingQQ.png", "loadingWZ.png"}, "Waiting"},
        {"vipgongxi", 100, {"vip_js_bg.png", "RankYuan1.png", "vip_gongxi.png", "VIP_dayR.png", "XR_qd.png"},
         "VIPgongxi"},
        {"help", 30, {"kefu_title.png", "hall_menu_X.png"}, "GameHelp"},
        {"encyclopedia", 30, {"yulei_title.png", "hall_menu_X.png"}, "FishBaiKe"},
        {"broke", 30, {}, "QiongShenLayer"},
        {"lvup", 40, {"lvupBG.png", "Lv.png", "mission_suc_jinbi.png", "mission_suc_zuanshi.png"}, "LvUp"},
        {"newcannon", 40, {"lvupBG.png", "Lv.png", "lvupjiesuo.png"}, "LvUp"},
        {"missionsuc", 40, {"mission_suc_BG.png", "mission_suc_zuanshi.png"}, "MissionSuc"},
        {"mission", 30, {"renwukuang1.png"}, "Mission"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        RunResult r;
        const json dump = openAndDump(c.screen, c.frames, &r);
        EXPECT_EQ(r.output.find("missing "), std::string::npos) << r.output;  // every picture found
        EXPECT_EQ(nodesOf(dump, c.dialogClass).size(), c.dialogs);
        for (const std::string& f : c.frames_shown) EXPECT_TRUE(hasFrame(dump, f)) << f;
        int drawn = 0;
        for (const json& n : dump.value("nodes", json::array())) {
            const std::string cls = n["class"];
            // Only nodes that put a picture or text on the screen are judged; plain containers may
            // well stand at the origin.
            if (cls != "Sprite" && cls != "Label" && cls != "NineSlice" && cls != "CharMapLabel") continue;
            const json& b = n["box"];
            if (b["width"] == 0 || b["height"] == 0) continue;
            ++drawn;
            // True when the box has the corner (0, 0) strictly inside it. A 100 by 40 picture
            // centred there spans -50 to 50 and -20 to 20 and is caught; one that merely starts at
            // 0 is not.
            const bool overOrigin = b["x"].get<float>() < 0 && b["y"].get<float>() < 0 &&
                                    b["x"].get<float>() + b["width"].get<float>() > 0 &&
                                    b["y"].get<float>() + b["height"].get<float>() > 0;
            EXPECT_FALSE(overOrigin) << n.dump();
        }
        // At least two visible nodes, so the origin check had something to look at.
        EXPECT_GT(drawn, 1);
    }
    // The words a player reads.
    const json tishi = openAndDump("tishi 2 Laser 'Level 8'", 30);
    EXPECT_TRUE(hasText(tishi, "Laser"));
    EXPECT_TRUE(hasText(tishi, "Level 8"));
    const json waiting = openAndDump("waiting 'Entering the hall'", 30);
    EXPECT_TRUE(hasText(waiting, "Entering the hall"));
    const json book = openAndDump("encyclopedia", 30);
    EXPECT_GE(nodesOf(book, "Label").size(), 24u);
    const json help = openAndDump("help", 30);
    EXPECT_EQ(nodesOf(help, "CharMapLabel").size(), 3u);
    // The level-up dialog: the level, the coins and the diamonds; the notice: the multiplier.
    auto digits = [&](const json& dump) {
        // Comparing the whole list fixes the number and the order of the digit labels as well as
        // their texts.
        std::vector<std::string> out;
        for (const json& n : nodesOf(dump, "CharMapLabel")) out.push_back(n.value("text", ""));
        return out;
    };
    EXPECT_EQ(digits(openAndDump("lvup", 40)), (std::vector<std::string>{"12", "50", "5"}));
    EXPECT_EQ(digits(openAndDump("newcannon", 40)), (std::vector<std::string>{"6", "50", "30"}));
    EXPECT_EQ(digits(openAndDump("missionsuc", 40)), (std::vector<std::string>{"30"}));
    // A fresh store gets the first mission of the day, its fish swimming in the panel.
    const json mission = openAndDump("mission", 30);
    EXPECT_TRUE(hasText(mission, "0/20"));
    EXPECT_TRUE(hasText(mission, "Reward: 30 diamonds"));
    bool fish = false;
    // rfind with position 0 can only match at the start, so this is a prefix test.
    for (const json& n : nodesOf(mission, "Sprite")) fish |= n.value("frame", "").rfind("fish_", 0) == 0;
    EXPECT_TRUE(fish) << "the target fish is shown";
    // Gone after 2.6 s.
    EXPECT_TRUE(nodesOf(openAndDump("missionsuc", 170), "MissionSuc").empty());
    // 2.6 s is 156 frames, so 170 leaves a small margin.
    EXPECT_TRUE(nodesOf(openAndDump("lvup", 170), "LvUp").empty());

    const json coins = openAndDump("gongxi 4 'You won'", 30);
    ASSERT_EQ(nodesOf(coins, "ParticleSystem").size(), 1u);
    EXPECT_GT(nodesOf(coins, "ParticleSystem")[0]["particles"].get<int>(), 0);
}

// Every room card shows its fish from the hall's own small copies, the centred one swimming,
// and nothing the hall shows comes from the two large boss sheets.
TEST_F(ScreenBrowserTest, TheHallCardsShowTheirFishWithoutTheBossSheets) {
    const struct {
        int room;
        int centredKind;
        std::vector<int> neighbourKinds;  // at rest on their first frame, like every card not centred
    } cases[] = {{1, 23, {25}}, {8, 38, {35, 39}}, {12, 45, {43}}};
    auto cardFrame = [](int kind, int frame) {
        return "hall_card_fish_" + std::to_string(kind) + "_" + std::to_string(frame) + ".png";
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("room " + std::to_string(c.room));
        RunResult r;
        const json dump = openAndDump("hall " + std::to_string(c.room) + " 4095", 60, &r);
        EXPECT_EQ(r.output.find("missing "), std::string::npos) << r.output;
        for (int kind : c.neighbourKinds) EXPECT_TRUE(hasFrame(dump, cardFrame(kind, 1))) << kind;
        int centred = 0;
        // Which frame the swimming fish shows at the dump is not fixed, so all five are tried and
        // exactly one must be present.
        for (int frame = 1; frame <= 5; ++frame) centred += hasFrame(dump, cardFrame(c.centredKind, frame));
        EXPECT_EQ(centred, 1) << "the centred card's fish shows one of its frames";
        for (const json& n : dump.value("nodes", json::array()))
            EXPECT_NE(n.value("frame", "").rfind("fish_", 0), 0u) << "a boss-sheet frame: " << n.dump();
    }
}

TEST_F(ScreenBrowserTest, TheDefaultStateKeepsWhatTheWritableDirectoryHolds) {
    // Save files hold the decimal text of their value, each character raised by 37.
    auto encoded = [](const std::string& digits) {
        std::string out;
        // '8' is 56 and becomes 93, a closing square bracket, so "88888" is stored as five of
        // them.
        for (char ch : digits) out += static_cast<char>(ch + 37);
        return out;
    };
    const fs::path coins = dir / "w" / "gameMoney.txt";
    // The first run finds no writable directory and creates the store with its default coins.
    openAndDump("waiting", 2);
    const std::vector<char> fresh = bytes(coins);
    EXPECT_EQ(std::string(fresh.begin(), fresh.end()), encoded("88888"));

    // The temporary stream closes at the end of the statement, so the new value is in the file
    // before the next run reads it.
    std::ofstream(coins, std::ios::binary | std::ios::trunc) << encoded("777");
    openAndDump("waiting", 2);
    const std::vector<char> kept = bytes(coins);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), encoded("777"));
}

TEST_F(ScreenBrowserTest, TheAquariumAndGalleryOptionsOpenTheSameScreensAsTheirEntries) {
    auto shoot = [&](const std::string& what, const std::string& tag) {
        // Each shot has its own files, so a run that draws nothing cannot pass with an earlier
        // picture.
        const fs::path shot = dir / (tag + ".png");
        const std::string script = write(tag + ".script", "wait 90\nscreenshot " + shot.string() + "\n");
        // The same seed for both runs of a pair: the pictures are compared byte by byte, so chance
        // must fall alike in both.
        RunResult r = run("--headless --seed 4 " + what + " --script " + script);
        EXPECT_EQ(r.status, 0) << r.output;
        return bytes(shot);
    };
    const std::vector<char> aquarium = shoot("--aquarium 2", "a1");
    // A missing picture reads as an empty vector, and two empty ones would compare equal.
    ASSERT_GT(aquarium.size(), 100u);
    EXPECT_EQ(aquarium, shoot("--screen aquarium 2", "a2"));
    const std::vector<char> gallery = shoot("--gallery", "g1");
    ASSERT_GT(gallery.size(), 100u);
    EXPECT_EQ(gallery, shoot("--screen gallery", "g2"));
    // Rules out that both options open one and the same screen.
    EXPECT_NE(aquarium, gallery);
}

}  // namespace
