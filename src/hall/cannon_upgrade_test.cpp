#include "hall/cannon_upgrade.h"

#include <gtest/gtest.h>

#include "data/save_file.h"
#include "hall/game_hall_layer.h"
#include "hall/gongxi.h"
#include "hall/unlock_test_support.h"
#include "net/hall_messages.h"
#include "state/game_statics.h"

namespace {

using cannon_grades::Cannon;
using test_support::ServerPeer;

// Keeps the table as a member so that a test can alter it and write it again before opening the
// page.
class CannonUpgradeTest : public test_support::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        resetGameStatics();
        eng::Value::Dict d;
        // Index 0 is a filler, as grades start at 1. Going from grade 1 to 3 costs 150 + 200 =
        // 350.
        const int prices[6] = {0, 100, 150, 200, 300, 400};
        for (int g = 1; g <= 5; ++g) {
            const std::string n = std::to_string(g);
            // Durations run from 10 to 18 here and from 8 to 16 in the next line, so a test can
            // tell which cannon's were read. Range, power and price have one set of keys each.
            d["fwp_time_" + n] = std::to_string(8 + 2 * g);
            d["jgp_time_" + n] = std::to_string(6 + 2 * g);
            d["fwp_fanwei_" + n] = std::to_string(80 + 20 * g);
            d["fwp_weili_" + n] = std::to_string(40 + 12 * g);
            d["fwp_zuanshi_" + n] = std::to_string(prices[g]);
        }
        d["gamehall_level_low"] = "Requires level %d.";
        // Each text equals its key, so a test can name the notice it expects by key.
        for (const char* key : {"gamehall_zuanshi_low", "gamehall_jiesuo_chenggong", "shengji_duanwang"}) d[key] = key;
        table = d;
        writeTable(eng::Value(table));
    }
    void TearDown() override {
        resetGameStatics();
        DialogTest::TearDown();
    }

    // Call this before open(): the stored grades are read once, during init().
    void player(int scope, int laser, int level, int diamonds) {
        data::writeSaveFile(data::kTypeJiGuang, scope);
        data::writeSaveFile(data::kTypeFanWei, laser);
        data::writeSaveFile(data::kGamePlayerlv, level);
        data::writeSaveFile(data::kGameZuanshi, diamonds);
    }
    // The member keeps the page alive even after it has been taken out of the scene. A second call
    // replaces it.
    CannonUpgrade* open() {
        page = CannonUpgrade::create();
        scene->addChild(page);
        frames(1);
        return page.get();
    }
    // Gives the first line of each notice on the page, in child order; one without lines is passed
    // over.
    std::vector<std::string> notices() const {
        std::vector<std::string> out;
        for (const auto& c : page->getChildren())
            if (auto* g = dynamic_cast<const Gongxi*>(c.get()); g && !g->getLines().empty())
                out.push_back(g->getLines().front()->getString());
        return out;
    }

    eng::Value::Dict table;
    eng::RefPtr<CannonUpgrade> page;
    // Whether the running scene is a newly built hall.
    static bool hallRunning() {
        eng::Scene* s = eng::Conductor::instance().getRunningScene();
        // Looks only at the scene's direct children, which is where a hall layer is expected.
        for (const auto& c : s->getChildren())
            if (dynamic_cast<GameHallLayer*>(c.get())) return true;
        return false;
    }
};

TEST_F(CannonUpgradeTest, AFreshPlayerIsOfferedGradeOneOfEachCannon) {
    player(0, 0, 3, 0);
    CannonUpgrade* p = open();
    EXPECT_TRUE(p->isScopeShown());
    EXPECT_EQ(p->getShownGrade(), 1);
    EXPECT_EQ(p->getPrice(), 100);
    EXPECT_EQ(p->getNeedLevel(), 3);
    EXPECT_TRUE(p->isUpgradeOffered());
    EXPECT_FALSE(p->isDoneMarkShown());
    EXPECT_EQ(p->getPriceFigure()->getString(), "100");
    EXPECT_TRUE(p->getGradeFrame(1)->isVisible());
    EXPECT_FALSE(p->getGradeFrame(2)->isVisible());
    EXPECT_EQ(p->getFigure(0)->getString(), "10");
    // Grade 1 lasts 8 + 2 = 10 and grade 5 lasts 18, hence the fraction.
    EXPECT_FLOAT_EQ(p->getBar(0)->getValue(), 10.0f / 18);
    p->laserCannonSwitch();
    EXPECT_FALSE(p->isScopeShown());
    EXPECT_EQ(p->getShownGrade(), 1);
    EXPECT_EQ(p->getNeedLevel(), 4);
    EXPECT_EQ(p->getFigure(0)->getString(), "8");  // the laser's own duration
}

// Covers the page's opening state from no grade to the top one. Grade 5 appears twice: on sale
// when 4 is stored, reached when 5 is. The player has no diamonds, which shows that an offer does
// not depend on the balance.
TEST_F(CannonUpgradeTest, TheStoredGradeDecidesWhatTheTabShows) {
    struct Case {
        int stored;
        int shown;
        bool offered, topCaption;
        const char* picture;
    };
    const Case cases[] = {
        {0, 1, true, false, "scope1.png"}, {2, 3, true, false, "scope2.png"}, {3, 4, true, false, "scope2.png"},
        {4, 5, true, true, "scope3.png"},  {5, 5, false, true, "scope3.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        player(c.stored, 0, 40, 0);
        CannonUpgrade* p = open();
        EXPECT_EQ(p->getShownGrade(), c.shown);
        EXPECT_EQ(p->isUpgradeOffered(), c.offered);
        EXPECT_EQ(p->isDoneMarkShown(), !c.offered);
        EXPECT_EQ(p->isTopCaptionShown(), c.topCaption);
        EXPECT_EQ(p->getCannonPicture()->getSpriteFrameName(), c.picture);
        // Takes the old page away so that the next case starts with a scene holding only its own.
        page->removeFromParent();
    }
}

TEST_F(CannonUpgradeTest, AGradeAtOrBelowTheStoredOneShowsItsFiguresAsReached) {
    player(3, 0, 40, 0);
    CannonUpgrade* p = open();
    // Button 1 carries tag 1 and so selects grade 2, whose range is 80 + 2 * 20 = 120.
    tap(centreOf(p->getGradeButton(1)));  // grade 2
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(p->getShownGrade(), 2);
    EXPECT_EQ(p->getFigure(1)->getString(), "120");
    EXPECT_FALSE(p->isUpgradeOffered());
    EXPECT_TRUE(p->isDoneMarkShown());
}

// Jumps from grade 1 to 3 with exactly enough level and diamonds, so a check that refused equality
// would fail here.
TEST_F(CannonUpgradeTest, SeveralGradesAreBoughtInOneStepAndTheHallIsTold) {
    ServerPeer hall(net::hallSocket());
    player(1, 0, 5, 350);
    CannonUpgrade* p = open();
    p->cannonLevelSelect(p->getGradeButton(2));  // grade 3
    EXPECT_EQ(p->getPrice(), 350);
    EXPECT_EQ(p->getNeedLevel(), 5);
    p->upgradeCannon(nullptr);
    EXPECT_EQ(data::readSaveFile(data::kTypeJiGuang), 3);
    EXPECT_EQ(data::readSaveFile(data::kTypeFanWei), 0);
    EXPECT_EQ(data::readSaveFile(data::kGameZuanshi), 0);  // exactly the price
    EXPECT_EQ(CannonUpgrade::zuanshiLabel->getString(), "0");
    const ServerPeer::Received m = hall.next();
    EXPECT_EQ(m.type, net::hall::kCannonUpgrade);
    // Two big-endian 32-bit numbers: the price, 1 * 256 + 94 = 350, then 1 for the scope cannon.
    EXPECT_EQ(m.payload, (std::vector<uint8_t>{0, 0, 1, 94, 0, 0, 0, 1}));
    EXPECT_EQ(notices(), std::vector<std::string>{"gamehall_jiesuo_chenggong"});
    EXPECT_EQ(sounds, std::vector<std::string>{"music/jiesuo.mp3"});
    // The next grade is offered at once.
    EXPECT_EQ(p->getShownGrade(), 4);
    // Only the step from 3 to 4 is charged now, and it is offered although no diamonds are left.
    EXPECT_EQ(p->getPrice(), 300);
    EXPECT_TRUE(p->isUpgradeOffered());
}

// The scope cannon's stored 2 must survive, and the message must end in 2, the laser's number,
// after a price of 100.
TEST_F(CannonUpgradeTest, TheLaserUpgradeWritesItsOwnFile) {
    ServerPeer hall(net::hallSocket());
    player(2, 0, 4, 500);
    CannonUpgrade* p = open();
    p->laserCannonSwitch();
    p->upgradeCannon(nullptr);
    EXPECT_EQ(data::readSaveFile(data::kTypeFanWei), 1);
    EXPECT_EQ(data::readSaveFile(data::kTypeJiGuang), 2);
    EXPECT_EQ(data::readSaveFile(data::kGameZuanshi), 400);
    EXPECT_EQ(hall.next().payload, (std::vector<uint8_t>{0, 0, 0, 100, 0, 0, 0, 2}));
}

// The first two cases miss by exactly one, the third only lacks the connection. Each must leave
// grade and diamonds untouched and show just its own notice.
TEST_F(CannonUpgradeTest, RefusalsChangeNothing) {
    struct Case {
        const char* name;
        int level, diamonds;
        bool connected;
        const char* notice;
    };
    const Case cases[] = {
        {"one level short", 4, 1000, true, "Requires level 5."},
        {"one diamond short", 5, 349, true, "gamehall_zuanshi_low"},
        {"the hall connection closed", 5, 1000, false, "shengji_duanwang"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a peer the hall socket has no connection, which is what the last case needs.
        std::optional<ServerPeer> hall;
        if (c.connected) hall.emplace(net::hallSocket());
        player(1, 0, c.level, c.diamonds);
        CannonUpgrade* p = open();
        // From grade 1 this asks for 350 diamonds and level 5, the limits the cases are built
        // around.
        p->change(3);
        p->upgradeCannon(nullptr);
        EXPECT_EQ(data::readSaveFile(data::kTypeJiGuang), 1);
        EXPECT_EQ(data::readSaveFile(data::kGameZuanshi), c.diamonds);
        EXPECT_EQ(notices(), std::vector<std::string>{c.notice});
        if (hall) {
            EXPECT_TRUE(hall->quiet());
        }
        page->removeFromParent();
    }
}

// Level and diamonds are ample, so only the missing price of grade 2 can stop the sale. The done
// mark must stay hidden too, since the grade has not been reached.
TEST_F(CannonUpgradeTest, AZeroTopFigureShowsAnEmptyBarAndAnUnpricedGradeIsNotForSale) {
    table["fwp_weili_5"] = "0";
    table.erase("fwp_zuanshi_2");
    writeTable(eng::Value(table));
    ServerPeer hall(net::hallSocket());
    player(1, 0, 40, 1000);
    CannonUpgrade* p = open();
    EXPECT_EQ(p->getShownGrade(), 2);
    EXPECT_FLOAT_EQ(p->getBar(2)->getValue(), 0.0f);
    EXPECT_FALSE(p->isUpgradeOffered());
    EXPECT_FALSE(p->isDoneMarkShown());
    p->upgradeCannon(nullptr);
    EXPECT_EQ(data::readSaveFile(data::kTypeJiGuang), 1);
    EXPECT_EQ(data::readSaveFile(data::kGameZuanshi), 1000);
    EXPECT_TRUE(hall.quiet());
}

TEST_F(CannonUpgradeTest, TheBackKeyAndTheBackButtonOpenANewHall) {
    player(0, 0, 3, 0);
    open();
    // Another key must do nothing. The false marks a release, which is what the page listens for.
    events().dispatchKey(eng::KeyCode::Menu, false);
    frames(1);
    EXPECT_FALSE(hallRunning());
    events().dispatchKey(eng::KeyCode::Back, false);
    frames(1);
    EXPECT_TRUE(hallRunning());
    // An empty scene replaces the first hall; otherwise the last check would pass without exit()
    // doing anything.
    eng::Conductor::instance().replaceScene(eng::Scene::create());
    frames(1);
    page->exit();
    frames(1);
    EXPECT_TRUE(hallRunning());
}

}  // namespace
